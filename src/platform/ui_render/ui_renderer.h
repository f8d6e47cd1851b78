// Draws the user interface over the 3D frame: the user interface's draw list, in its order,
// through the renderer's 2D pass. Images are their fill geometry over the sprite's picture;
// texts are laid out by the text service and drawn from its glyph atlas; masks clip both, and
// an element wholly outside its mask is skipped (not laid out, no glyphs rasterised).
//
// Three ways of counting meet here. The user interface counts screen pixels from the
// bottom-left corner with y up, the 2D pass from the top-left corner with y down, and the text
// service from the top-left corner of the label's box with y down. So an interface point
// (x, y) is (x, screenHeight − y) on the 2D pass, a rectangle's top edge is y + height, and a
// label's box begins at (x, screenHeight − (y + height)).
//
// A label's layout is kept from frame to frame and made again only when something it depends
// on changes: the string, font, size, colour, alignment, wrap, line spacing, the size of its
// rectangle, the language, or the glyph atlas's epoch. A rectangle that only moves moves the
// kept quads.
//
// The mesh effects on an image's or a label's object (platform/ui/mesh_effect.h) change its
// vertices each time they are built for a Draw.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/text/text_layout.h"

namespace tramvolta::platform {

class DrawList2D;
class Renderer;
class Text;
class TextSystem;
class UserInterface;

class UiRenderer {
 public:
  UiRenderer(UserInterface& ui, TextSystem& text);
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // The language of the interface's texts as a BCP 47 tag ("en", "ar", "ja", "zh-Hans"): it
  // chooses the fallback fonts for characters a label's font lacks, and the font of a label
  // that has none.
  void SetLanguage(std::string language) { language_ = std::move(language); }
  const std::string& Language() const { return language_; }

  // Adds this frame's interface to the renderer's 2D list (laid out for the renderer's
  // surface); the renderer's next Draw shows it over the world.
  void Draw(Renderer& renderer);
  // The same into any 2D list, for a screen `screenHeight` pixels high.
  void Draw(DrawList2D& list, float screenHeight);

  // The layout of a label as it was last drawn; null when the last Draw did not draw it.
  const TextLayout* LayoutOf(const Text& label) const;
  // How many labels the last Draw had to lay out anew.
  int LayoutsMadeLastDraw() const { return layoutsMade_; }

 private:
  struct KeptLayout {
    std::string text;
    TextStyle style;
    TextLayout layout;
    std::uint64_t drawn = 0;  // the Draw that last used it
  };

  KeptLayout& LayoutFor(const Text& label, const TextStyle& style);
  void Relayout(KeptLayout& kept);
  void ReportOnce(const std::string& problem);

  UserInterface& ui_;
  TextSystem& text_;
  std::string language_ = "en";
  // By label; a label that is gone is dropped at the end of the first Draw without it, and a
  // new one at the same address is compared like any changed label.
  std::unordered_map<const Text*, KeptLayout> layouts_;
  std::uint64_t draws_ = 0;
  int layoutsMade_ = 0;
  std::set<std::string> reported_;
};

}  // namespace tramvolta::platform
