// The immediate 2D drawing of a frame: textured, coloured quads and triangles in screen
// pixels (origin at the top-left, y down), kept in call order and merged into as few
// batches as the order allows. The renderer draws the list over the frame's 3D picture and
// empties it. The user interface and text go through here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/render/render_target.h"

namespace tramvolta::platform {

// What a 2D draw samples. A picture is uploaded on first use and kept by its address: give
// a new version when its pixels change in place (a growing glyph atlas), as a change of
// size or of its pixel storage is noticed anyway. No picture and no target: plain colour.
struct Texture2D {
  const Picture* picture = nullptr;
  std::uint64_t version = 0;
  const RenderTarget* target = nullptr;  // a camera's off-screen picture

  static Texture2D Of(const Picture& picture, std::uint64_t version = 0) {
    return {&picture, version, nullptr};
  }
  static Texture2D Of(const RenderTarget& target) { return {nullptr, 0, &target}; }
  friend bool operator==(const Texture2D&, const Texture2D&) = default;
};

struct Vertex2D {
  Vector2 position;  // screen pixels
  Vector2 uv;        // 0..1 across the texture from its top-left corner
  Colour colour{1, 1, 1, 1};
};

class DrawList2D {
 public:
  // What reaches the GPU: 8-bit colours.
  struct PackedVertex {
    float x, y, u, v;
    std::uint8_t rgba[4];
  };
  struct Batch {
    Texture2D texture;
    bool clipped = false;
    Rectangle clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  // uv is a rectangle of the texture in 0..1 from its top-left corner.
  void Quad(const Rectangle& screen, const Rectangle& uv, const Texture2D& texture,
            const Colour& colour);
  // Corner colours from the top-left, clockwise: for gradients.
  void GradientQuad(const Rectangle& screen, const Rectangle& uv, const Texture2D& texture,
                    const std::array<Colour, 4>& corners);
  // Any 2D mesh (a radial fill, a rounded panel); indices count from its first vertex.
  // Triangles with an index outside `vertices` are left out.
  void Triangles(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                 const Texture2D& texture);
  // Later draws show only inside `area` until ClearClip (scroll views).
  void SetClip(const Rectangle& area);
  void ClearClip();
  void Clear();

  const std::vector<PackedVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  const std::vector<Batch>& Batches() const { return batches_; }
  bool Empty() const { return indices_.empty(); }

 private:
  Batch& BatchFor(const Texture2D& texture);

  std::vector<PackedVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Batch> batches_;
  bool clipped_ = false;
  Rectangle clip_;
};

}  // namespace tramvolta::platform
