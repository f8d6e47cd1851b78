#include "platform/ui_render/ui_renderer.h"

#include <cmath>
#include <optional>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/draw_list_2d.h"
#include "platform/render/renderer.h"
#include "platform/text/text_system.h"
#include "platform/ui/image.h"
#include "platform/ui/mesh_effect.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"

namespace tramvolta::platform {

namespace {

LineAlignment LineAlignmentOf(HorizontalAlignment alignment) {
  switch (alignment) {
    case HorizontalAlignment::center:
      return LineAlignment::center;
    case HorizontalAlignment::right:
      return LineAlignment::right;
    case HorizontalAlignment::left:
      break;
  }
  return LineAlignment::left;
}

BlockAlignment BlockAlignmentOf(VerticalAlignment alignment) {
  switch (alignment) {
    case VerticalAlignment::middle:
      return BlockAlignment::middle;
    case VerticalAlignment::bottom:
      return BlockAlignment::bottom;
    case VerticalAlignment::top:
      break;
  }
  return BlockAlignment::top;
}

bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.font.file == b.font.file && a.font.faceIndex == b.font.faceIndex &&
         a.language == b.language && a.size == b.size && a.lineSpacing == b.lineSpacing &&
         a.colour == b.colour && a.richText == b.richText && a.horizontal == b.horizontal &&
         a.vertical == b.vertical && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight &&
         a.wrap == b.wrap;
}

// An interface rectangle (bottom-left, y up) as the 2D pass counts it (top-left, y down).
Rectangle Flipped(const Rectangle& r, float screenHeight) {
  return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

void DrawImage(DrawList2D& list, const Image& image, const Rectangle& rect, float screenHeight) {
  // A clear image (a touch area's target) only takes presses.
  if (!(image.colour.a > 0)) return;
  FillGeometry geometry = image.Geometry(rect);
  if (geometry.Empty()) return;
  ApplyMeshEffects(image.Object(), geometry.vertices);
  std::vector<Vertex2D> vertices;
  vertices.reserve(geometry.vertices.size());
  for (const UiVertex& v : geometry.vertices) {
    // The texture coordinates count from the picture's top row already.
    vertices.push_back({{v.position.x, screenHeight - v.position.y}, v.uv, v.colour});
  }
  const std::vector<std::uint32_t> indices(geometry.indices.begin(), geometry.indices.end());
  const Sprite* sprite = image.sprite.get();
  const Texture2D texture =
      sprite != nullptr && sprite->picture ? Texture2D::Of(*sprite->picture) : Texture2D{};
  list.Triangles(vertices, indices, texture);
}

// A label whose object carries mesh effects: its glyph quads as interface vertices (four
// each, from the top-left corner, counter-clockwise), changed by the effects, then drawn.
void DrawLabelWithEffects(DrawList2D& list, const Text& label, const TextLayout& layout,
                          const GlyphAtlas& atlas, float left, float top, float screenHeight) {
  std::vector<UiVertex> vertices;
  vertices.reserve(layout.quads.size() * 4);
  for (const GlyphQuad& q : layout.quads) {
    const float x0 = left + q.x0, x1 = left + q.x1;
    const float y0 = screenHeight - (top + q.y0), y1 = screenHeight - (top + q.y1);
    vertices.push_back({{x0, y0}, {q.u0, q.v0}, q.colour});
    vertices.push_back({{x0, y1}, {q.u0, q.v1}, q.colour});
    vertices.push_back({{x1, y1}, {q.u1, q.v1}, q.colour});
    vertices.push_back({{x1, y0}, {q.u1, q.v0}, q.colour});
  }
  ApplyMeshEffects(label.Object(), vertices);
  if (vertices.size() != layout.quads.size() * 4) return;  // an effect that drops vertices
  static constexpr std::uint32_t kQuadIndices[] = {0, 1, 2, 0, 2, 3};
  for (std::size_t i = 0; i < layout.quads.size(); ++i) {
    const GlyphQuad& q = layout.quads[i];
    if (q.page < 0 || q.page >= atlas.PageCount()) continue;
    const Texture2D page = Texture2D::Of(atlas.Page(q.page), atlas.PageVersion(q.page));
    Vertex2D corners[4];
    for (int c = 0; c < 4; ++c) {
      const UiVertex& v = vertices[i * 4 + static_cast<std::size_t>(c)];
      const Colour tint = q.colourGlyph ? Colour{1, 1, 1, v.colour.a} : v.colour;
      corners[c] = {{v.position.x, screenHeight - v.position.y}, v.uv, tint};
    }
    list.Triangles(corners, kQuadIndices, page);
  }
}

// An element under a mask that lies wholly outside it, as most rows of a long scroll list do,
// is neither laid out nor drawn. Along each axis its box is first grown by its own size to
// both sides, so that text spilling out of a box near the mask still shows; along an axis where
// the box has no size, nothing tells how far its text spills, and it is never outside.
bool MaskedAway(const DrawItem& item) {
  if (!item.clip) return false;
  auto apart = [](float start, float size, float clipStart, float clipSize) {
    if (!(size > 0)) return false;
    return start + 2 * size <= clipStart || start - size >= clipStart + clipSize;
  };
  const Rectangle& r = item.screenRect;
  const Rectangle& c = *item.clip;
  return apart(r.x, r.width, c.x, c.width) || apart(r.y, r.height, c.y, c.height);
}

void DrawLabel(DrawList2D& list, const Text& label, const TextLayout& layout,
               const GlyphAtlas& atlas, const Rectangle& rect, float screenHeight) {
  // Glyphs sit on whole pixels of the box; a box on whole pixels keeps them sharp.
  const float left = std::round(rect.x);
  const float top = std::round(screenHeight - (rect.y + rect.height));
  if (HasMeshEffect(label.Object())) {
    DrawLabelWithEffects(list, label, layout, atlas, left, top, screenHeight);
    return;
  }
  for (const GlyphQuad& q : layout.quads) {
    if (q.page < 0 || q.page >= atlas.PageCount()) continue;
    const Texture2D page = Texture2D::Of(atlas.Page(q.page), atlas.PageVersion(q.page));
    // A colour glyph keeps its own colours and takes only the fade.
    const Colour tint = q.colourGlyph ? Colour{1, 1, 1, q.colour.a} : q.colour;
    list.Quad({left + q.x0, top + q.y0, q.x1 - q.x0, q.y1 - q.y0},
              {q.u0, q.v0, q.u1 - q.u0, q.v1 - q.v0}, page, tint);
  }
}

}  // namespace

UiRenderer::UiRenderer(UserInterface& ui, TextSystem& text) : ui_(ui), text_(text) {}

void UiRenderer::Draw(Renderer& renderer) {
  const Vector2 surface{static_cast<float>(renderer.ScreenWidth()),
                        static_cast<float>(renderer.ScreenHeight())};
  // The interface is laid out for the surface it is drawn on (a minimised window has none).
  if (surface.x > 0 && surface.y > 0 && !(ui_.ScreenSize() == surface)) ui_.SetScreenSize(surface);
  Draw(renderer.List2D(), surface.y);
}

void UiRenderer::Draw(DrawList2D& list, float screenHeight) {
  ++draws_;
  layoutsMade_ = 0;
  const std::vector<DrawItem>& items = ui_.DrawList();

  // Every label is laid out before anything is drawn: a layout may add glyphs to an atlas
  // page, and the quads should all name the page's final version of this frame.
  std::vector<const TextLayout*> layouts(items.size(), nullptr);
  std::vector<KeptLayout*> kept(items.size(), nullptr);
  const std::uint64_t epochBefore = text_.Atlas().Epoch();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Text* label = items[i].text;
    if (label == nullptr || !(label->colour.a > 0) || label->text.empty()) continue;
    if (MaskedAway(items[i])) continue;
    TextStyle style;
    if (label->font) style.font = *label->font;
    style.language = language_;
    style.size = static_cast<float>(label->fontSize) * items[i].canvas->Scale();
    style.lineSpacing = label->lineSpacing;
    style.colour = label->colour;
    style.richText = label->richText;
    style.horizontal = LineAlignmentOf(label->alignment.horizontal);
    style.vertical = BlockAlignmentOf(label->alignment.vertical);
    style.boxWidth = items[i].screenRect.width;
    style.boxHeight = items[i].screenRect.height;
    style.wrap = label->wrap;
    kept[i] = &LayoutFor(*label, style);
  }
  // A full atlas starts over in the middle of the frame; the layouts made before that point at
  // glyphs that are gone. One more round lays them out on the new atlas.
  if (text_.Atlas().Epoch() != epochBefore) {
    for (KeptLayout* k : kept) {
      if (k != nullptr && k->layout.atlasEpoch != text_.Atlas().Epoch()) Relayout(*k);
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (kept[i] == nullptr) continue;
    const TextLayout& layout = kept[i]->layout;
    if (!layout.Ok()) {
      ReportOnce("a text label cannot be drawn: " + layout.error);
    } else if (layout.atlasEpoch != text_.Atlas().Epoch()) {
      ReportOnce("the glyph atlas is too small for the texts of one frame; some are left out");
    } else {
      layouts[i] = &layout;
    }
  }

  std::optional<Rectangle> clip;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (item.clip != clip) {
      clip = item.clip;
      if (clip) {
        list.SetClip(Flipped(*clip, screenHeight));
      } else {
        list.ClearClip();
      }
    }
    if (item.image != nullptr) {
      if (!MaskedAway(item)) DrawImage(list, *item.image, item.screenRect, screenHeight);
    } else if (layouts[i] != nullptr) {
      DrawLabel(list, *item.text, *layouts[i], text_.Atlas(), item.screenRect, screenHeight);
    }
  }
  if (clip) list.ClearClip();

  std::erase_if(layouts_, [this](const auto& entry) { return entry.second.drawn != draws_; });
}

const TextLayout* UiRenderer::LayoutOf(const Text& label) const {
  auto it = layouts_.find(&label);
  return it != layouts_.end() && it->second.drawn == draws_ ? &it->second.layout : nullptr;
}

UiRenderer::KeptLayout& UiRenderer::LayoutFor(const Text& label, const TextStyle& style) {
  auto [it, added] = layouts_.try_emplace(&label);
  KeptLayout& kept = it->second;
  kept.drawn = draws_;
  if (added || kept.text != label.text || !SameStyle(kept.style, style) ||
      kept.layout.atlasEpoch != text_.Atlas().Epoch()) {
    kept.text = label.text;
    kept.style = style;
    Relayout(kept);
  }
  return kept;
}

void UiRenderer::Relayout(KeptLayout& kept) {
  kept.layout = text_.Layout(kept.text, kept.style);
  ++layoutsMade_;
}

void UiRenderer::ReportOnce(const std::string& problem) {
  if (reported_.insert(problem).second) Log::Warning(problem);
}

}  // namespace tramvolta::platform
