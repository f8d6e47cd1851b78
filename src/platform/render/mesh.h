// A triangle mesh as the game builds it: positions, normals, vertex colours, texture
// coordinates and indices. It lives on the CPU; the renderer uploads it on first use and
// again whenever its version moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace tramvolta::platform {

struct Mesh : Resource {
  // One entry a vertex in each list; a missing normal, colour or coordinate list (empty)
  // reads as up, white and (0, 0).
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Colour> colours;
  std::vector<Vector2> uvs;
  // Three a triangle. A front face winds counter-clockwise as the viewer sees it.
  std::vector<std::uint32_t> indices;

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  // Call after changing the lists of a mesh that has already been drawn.
  void MarkChanged() { ++version_; }
  std::uint64_t Version() const { return version_; }

  // Empty when the mesh can be drawn; otherwise what is wrong with it.
  std::string Problem() const;

 private:
  std::uint64_t version_ = 0;
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace tramvolta::platform
