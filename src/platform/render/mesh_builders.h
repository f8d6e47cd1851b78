// Builders of the low-poly primitives that the game's art is made of, each with one vertex
// colour. Every primitive is centred on the origin; round ones stand along y. Parts are
// combined into one model with AppendMesh or CombineParts, so that a model draws in one call.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "platform/core/math.h"
#include "platform/render/matrix.h"
#include "platform/render/mesh.h"

namespace tramvolta::platform {

inline constexpr Colour kWhite{1, 1, 1, 1};

// Flat faces, four vertices each, so that every face has its own normal.
Mesh MakeBox(const Vector3& size, const Colour& colour = kWhite);
// A box with its edges and corners cut off by `bevel` (at most half the smallest side).
Mesh MakeBevelledBox(const Vector3& size, float bevel, const Colour& colour = kWhite);
// Smooth side, flat caps; at least 3 segments.
Mesh MakeCylinder(float radius, float height, int segments, const Colour& colour = kWhite);
// Its tip points up (+y); a flat base below.
Mesh MakeCone(float radius, float height, int segments, const Colour& colour = kWhite);
// At least 2 rings (from pole to pole) and 3 segments (around).
Mesh MakeSphere(float radius, int rings, int segments, const Colour& colour = kWhite);
// Lies flat and faces up, divided into a grid (at least 1 × 1).
Mesh MakePlane(float width, float depth, int divisionsX, int divisionsZ,
               const Colour& colour = kWhite);
// Stands upright in the x-y plane and faces −z, towards a camera that looks along +z.
Mesh MakeQuad(float width, float height, const Colour& colour = kWhite);
// A thin slab (a window pane, a sign) as only its two broad faces, across its thinnest side:
// its rim is too thin to be seen, and the face laid against a wall is dropped when it is
// combined with the wall (CombineParts).
Mesh MakePanel(const Vector3& size, const Colour& colour = kWhite);

// One primitive of a model made of parts, and where it sits in the model.
struct MeshPart {
  Mesh mesh;
  Matrix4 placement = Matrix4::Identity();
  // The size of the box the part fills, centred on its origin, when it is a closed box (not
  // rotated by a mirror): whatever of another part lies inside it, or flat against it and
  // facing in, can never be seen.
  std::optional<Vector3> solid;
};
// The parts joined into one mesh, without the triangles that lie inside a solid part or flat
// against it, facing in, and without the vertices only those used. Parts whose largest side
// face (of their bounding box) is smaller than `smallestFace` are left out, and hide nothing.
Mesh CombineParts(std::span<const MeshPart> parts, float smallestFace = 0);
// A model's distant versions, drawn instead of it farther away where its small parts would
// be a few pixels each: beyond half the detail distance without the parts whose largest side
// face is under 1 square unit (sills, posts, wires), beyond the whole of it also without
// those under 2.5 (windows, sleepers, rails). The first is returned, holding the next as its
// own `distant`; a level that would spare too little is left out. Each takes the name of the
// whole with " (distant)" and its release flag.
struct DetailLevel {
  float smallestFace;  // parts with a smaller largest face are left out
  float share;         // of the detail distance, beyond which the level is drawn
};
inline constexpr DetailLevel kDetailLevels[] = {{1.0f, 0.5f}, {2.5f, 1.0f}};
std::shared_ptr<Mesh> DistantVersions(std::span<const MeshPart> parts, const Mesh& whole);

// Adds `part`, placed by `placement`, to `into`.
void AppendMesh(Mesh& into, const Mesh& part, const Matrix4& placement = Matrix4::Identity());
// Gives every vertex the same colour.
void PaintMesh(Mesh& mesh, const Colour& colour);

}  // namespace tramvolta::platform
