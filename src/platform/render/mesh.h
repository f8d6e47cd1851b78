// A triangle mesh as the game builds it: positions, normals, vertex colours, texture
// coordinates and indices. It lives on the CPU; the renderer uploads it on first use and
// again whenever its version moves on. A shelf lets meshes of the same geometry be one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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

  // A mesh nobody changes once it is made (a model made from a description) gives up its
  // lists when the renderer has its GPU copy: with a software renderer that copy sits in
  // the game's own memory, so keeping both would hold each model twice. Only the renderer
  // that took the copy can draw it afterwards.
  bool releaseOnUpload = false;
  // A plainer copy for farther away (its small parts left out), which the renderer draws
  // instead beyond its share of the detail distance of the scene's settings; it may have a
  // plainer one still. None for a mesh always drawn whole.
  std::shared_ptr<Mesh> distant;
  float distantShare = 1;

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  // Call after changing the lists of a mesh that has already been drawn.
  void MarkChanged() { ++version_; }
  std::uint64_t Version() const { return version_; }

  // Empty when the mesh can be drawn; otherwise what is wrong with it.
  std::string Problem() const;

  // Gives back the room its lists grew into and empties a normal, colour or coordinate list
  // that only holds what an empty one reads as. A mesh made from a description is kept for
  // as long as its scenes, so the slack would be held all that time; it draws the same.
  void Compact();
  // Empties and frees the lists; the version stays, so a GPU copy already made stays valid.
  void Release();

 private:
  std::uint64_t version_ = 0;
};

using MeshRef = std::shared_ptr<Mesh>;

// The meshes made so far, so that a model written out in several files (a hero in each of
// its poses) is one mesh with one GPU copy rather than one a file. It keeps none alive, and
// knows each by a fingerprint of its lists taken when it came, since a mesh may give up its
// lists later.
class MeshShelf {
 public:
  // A living mesh that came before with the same name, lists and release flag as `mesh`, or
  // else `mesh`, now on the shelf.
  MeshRef Share(MeshRef mesh);
  // How many meshes are on the shelf and still alive.
  std::size_t Count() const;

 private:
  struct Print {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::size_t vertices = 0;
    std::size_t indices = 0;
    bool release = false;
    std::string name;
    bool operator==(const Print&) const = default;
  };
  struct Kept {
    Print print;
    std::weak_ptr<Mesh> mesh;
  };
  static Print PrintOf(const Mesh& mesh);
  std::unordered_multimap<std::uint64_t, Kept> meshes_;
};

}  // namespace tramvolta::platform
