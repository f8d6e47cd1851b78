#include "platform/render/mesh.h"

namespace tramvolta::platform {

std::string Mesh::Problem() const {
  const std::size_t n = positions.size();
  auto sized = [n](std::size_t count) { return count == 0 || count == n; };
  if (!sized(normals.size()))
    return "it has " + std::to_string(normals.size()) + " normals for " + std::to_string(n) +
           " vertices";
  if (!sized(colours.size()))
    return "it has " + std::to_string(colours.size()) + " colours for " + std::to_string(n) +
           " vertices";
  if (!sized(uvs.size()))
    return "it has " + std::to_string(uvs.size()) + " texture coordinates for " +
           std::to_string(n) + " vertices";
  if (indices.size() % 3 != 0)
    return std::to_string(indices.size()) + " indices do not make whole triangles";
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= n) {
      return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
             " but there are " + std::to_string(n) + " vertices";
    }
  }
  return {};
}

}  // namespace tramvolta::platform
