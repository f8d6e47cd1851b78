// Checks, compaction and sharing of meshes.
#include "platform/render/mesh.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace tramvolta::platform {

// The first failed check is returned and the rest are skipped, so a mesh with several faults
// reports one at a time. A mesh with no vertices and no other entries passes.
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
    // Valid indices run from 0 to n - 1: with 4 vertices, 3 passes and 4 is refused.
    if (indices[i] >= n) {
      return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
             " but there are " + std::to_string(n) + " vertices";
    }
  }
  return {};
}

void Mesh::Compact() {
  auto fit = [](auto& list, const auto& fallback) {
    if (std::all_of(list.begin(), list.end(), [&](const auto& v) { return v == fallback; }))
      list.clear();
    // This has to follow the clear, which empties a list but keeps its capacity.
    list.shrink_to_fit();
  };
  positions.shrink_to_fit();
  // These three fallbacks must match what AppendMesh fills in for an empty list, or a compacted
  // part would change its look when combined.
  fit(normals, Vector3{0, 1, 0});
  fit(colours, Colour{1, 1, 1, 1});
  fit(uvs, Vector2{});
  indices.shrink_to_fit();
}

void Mesh::Release() {
  positions = {};
  normals = {};
  colours = {};
  uvs = {};
  indices = {};
}

namespace {

// Two unrelated 64-bit hashes over every list (FNV-1a and the standard library's), so that
// two different meshes share a print only by a chance too small to meet.
struct TwoHashes {
  std::uint64_t fnv = 14695981039346656037u;
  std::uint64_t standard = 0;
  template <class T>
  void Add(const std::vector<T>& list) {
    std::string_view bytes(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(T));
    for (unsigned char c : bytes)
      fnv = (fnv ^ c) * 1099511628211u;
    // The FNV hash runs on from list to list without marking where one ends. This one is taken per
    // list, with the length added, and the factor 31 makes the order of the lists count.
    standard = standard * 31 + std::hash<std::string_view>{}(bytes) + list.size();
  }
};

}  // namespace

MeshShelf::Print MeshShelf::PrintOf(const Mesh& mesh) {
  TwoHashes h;
  h.Add(mesh.positions);
  h.Add(mesh.normals);
  h.Add(mesh.colours);
  h.Add(mesh.uvs);
  h.Add(mesh.indices);
  return {h.fnv,    h.standard, mesh.positions.size(), mesh.indices.size(), mesh.releaseOnUpload,
          mesh.name};
}

MeshRef MeshShelf::Share(MeshRef mesh) {
  if (mesh == nullptr) return mesh;
  Print print = PrintOf(*mesh);
  auto [first, last] = meshes_.equal_range(print.first);
  for (auto it = first; it != last;) {
    // The lock holds the mesh alive through the comparison and the return.
    MeshRef kept = it->second.mesh.lock();
    if (kept == nullptr) {
      // Dead entries are dropped only under the key being looked up; others stay until their own
      // key comes up.
      it = meshes_.erase(it);
      continue;
    }
    if (kept == mesh || it->second.print == print) return kept;
    ++it;
  }
  // Read before the move, as the order in which emplace's arguments are evaluated is unspecified.
  const std::uint64_t key = print.first;
  meshes_.emplace(key, Kept{std::move(print), mesh});
  return mesh;
}

std::size_t MeshShelf::Count() const {
  // Entries of dead meshes may still be in the map, so its size would count too many.
  return static_cast<std::size_t>(
      std::count_if(meshes_.begin(), meshes_.end(),
                    [](const auto& entry) { return !entry.second.mesh.expired(); }));
}

}  // namespace tramvolta::platform
