/*
 * Collects 2D quads and triangles into one vertex and one index array, cut into batches that share
 * a texture and clip. Each drawing call first gets its batch from BatchFor, then appends vertices
 * and indices, so a batch's indices stay contiguous. The clip is state that applies to later calls
 * until it is changed or cleared.
 */
#include "platform/render/draw_list_2d.h"

#include <algorithm>
#include <cmath>

namespace tramvolta::platform {

namespace {
std::uint8_t Byte(float channel) {
  if (!(channel > 0)) return 0;  // NaN too
  // Capping at 1 before scaling keeps the result within a byte; 0.5 gives 127.5, which rounds to
  // 128.
  return static_cast<std::uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

DrawList2D::PackedVertex Pack(const Vector2& p, const Vector2& uv, const Colour& c) {
  return {p.x, p.y, uv.x, uv.y, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
}
}  // namespace

DrawList2D::Batch& DrawList2D::BatchFor(const Texture2D& texture) {
  if (!batches_.empty()) {
    Batch& last = batches_.back();
    // Only the last batch may be extended, since joining an earlier one would change the drawing
    // order. The rectangles matter only when clipping is on.
    if (last.texture == texture && last.clipped == clipped_ && (!clipped_ || last.clip == clip_)) {
      return last;
    }
  }
  Batch batch;
  batch.texture = texture;
  batch.clipped = clipped_;
  batch.clip = clip_;
  batch.firstIndex = static_cast<std::uint32_t>(indices_.size());
  batches_.push_back(batch);
  return batches_.back();
}

void DrawList2D::Quad(const Rectangle& screen, const Rectangle& uv, const Texture2D& texture,
                      const Colour& colour) {
  GradientQuad(screen, uv, texture, {colour, colour, colour, colour});
}

void DrawList2D::GradientQuad(const Rectangle& screen, const Rectangle& uv,
                              const Texture2D& texture, const std::array<Colour, 4>& corners) {
  Batch& batch = BatchFor(texture);
  // Taken before the vertices are appended, so indices count from this quad's first corner: a
  // second quad has base 4 and adds 4, 5, 6 and 4, 6, 7.
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const float x0 = screen.x, y0 = screen.y;
  const float x1 = screen.x + screen.width, y1 = screen.y + screen.height;
  const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  vertices_.push_back(Pack({x0, y0}, {u0, v0}, corners[0]));
  vertices_.push_back(Pack({x1, y0}, {u1, v0}, corners[1]));
  vertices_.push_back(Pack({x1, y1}, {u1, v1}, corners[2]));
  vertices_.push_back(Pack({x0, y1}, {u0, v1}, corners[3]));
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  batch.indexCount += 6;
}

void DrawList2D::Triangles(std::span<const Vertex2D> vertices,
                           std::span<const std::uint32_t> indices, const Texture2D& texture) {
  Batch& batch = BatchFor(texture);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  for (const Vertex2D& v : vertices)
    vertices_.push_back(Pack(v.position, v.uv, v.colour));
  // One or two leftover indices are ignored: seven indices make two triangles.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    // Checked before base is added, as a larger index could otherwise land on another call's
    // vertices. Only the faulty triangle is dropped.
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
        indices[i + 2] >= vertices.size()) {
      continue;
    }
    indices_.insert(indices_.end(),
                    {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
    batch.indexCount += 3;
  }
}

void DrawList2D::SetClip(const Rectangle& area) {
  clipped_ = true;
  clip_ = area;
}

void DrawList2D::ClearClip() {
  clipped_ = false;
  clip_ = {};
}

void DrawList2D::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  // Without this the last clip would carry over into the next list.
  ClearClip();
}

}  // namespace tramvolta::platform
