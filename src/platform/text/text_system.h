// The text service: turns a string into positioned, coloured glyph quads over a glyph atlas.
// FriBidi orders each paragraph, HarfBuzz shapes each run, FreeType rasterises glyphs into the
// atlas, fontconfig finds the installed fonts. The app owns one TextSystem; it is not thread
// safe, and the same input always gives the same layout and the same atlas.
//
//   TextSystem text;
//   TextStyle style;
//   style.font = text.Fonts().FontForLanguage("ar").value_or(Font{});  // none: the default
//   style.size = 24, style.boxWidth = 440, style.horizontal = LineAlignment::right;
//   TextLayout layout = text.Layout("<color=orange>5000</color> ...", style);
//   // draw layout.quads with text.Atlas().Page(quad.page) as the texture
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/text/font_discovery.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"

namespace tramvolta::platform {

struct TextSystemSettings {
  GlyphAtlasSettings atlas;
  // Where fonts are looked for; empty for the system's fonts (see FontDiscovery).
  std::vector<std::filesystem::path> fontFolders;
};

class TextSystem {
 public:
  explicit TextSystem(const TextSystemSettings& settings = {});
  ~TextSystem();
  TextSystem(const TextSystem&) = delete;
  TextSystem& operator=(const TextSystem&) = delete;

  // Lays the text out in the style's box and puts every glyph it needs into the atlas. Never
  // fails for bad text (broken UTF-8 shows as U+FFFD); without any usable font the layout is
  // empty and says why in `error`.
  TextLayout Layout(std::string_view text, const TextStyle& style);
  // The lines and the size Layout would give, without quads and without touching the atlas
  // (for sizing boxes to their text).
  TextLayout Measure(std::string_view text, const TextStyle& style);

  FontDiscovery& Fonts();
  const GlyphAtlas& Atlas() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tramvolta::platform
