// Builders of the low-poly primitives that the game's art is made of, each with one vertex
// colour. Every primitive is centred on the origin; round ones stand along y. Parts are
// combined into one model with AppendMesh, so that a model draws in one call.
#pragma once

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

// Adds `part`, placed by `placement`, to `into`.
void AppendMesh(Mesh& into, const Mesh& part, const Matrix4& placement = Matrix4::Identity());
// Gives every vertex the same colour.
void PaintMesh(Mesh& mesh, const Colour& colour);

}  // namespace tramvolta::platform
