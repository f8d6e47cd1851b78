#include "platform/render/mesh_builders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace tramvolta::platform {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kMaximumSegments = 256;

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Normalised(const Vector3& v) {
  float len = v.Length();
  return len > 0 ? v * (1.0f / len) : Vector3{0, 1, 0};
}

std::uint32_t AddVertex(Mesh& mesh, const Vector3& position, const Vector3& normal,
                        const Colour& colour, const Vector2& uv) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal);
  mesh.colours.push_back(colour);
  mesh.uvs.push_back(uv);
  return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// Adds a triangle wound so that its front faces the way its vertices' normals point: the
// builders then only say which vertices form a face, never in which order.
void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vector3& pa = mesh.positions[a];
  Vector3 face = Cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
  Vector3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
  // Counter-clockwise on screen in a frame with x right, y up and z ahead is a face whose
  // right-handed cross product points away from the viewer, against its normal.
  if (Dot(face, normal) > 0) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Four vertices in order around a flat face.
void AddQuad(Mesh& mesh, const Vector3 (&corners)[4], const Vector3& normal, const Colour& colour) {
  static constexpr Vector2 kUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::uint32_t first = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t v = AddVertex(mesh, corners[i], normal, colour, kUvs[i]);
    if (i == 0) first = v;
  }
  AddTriangle(mesh, first, first + 1, first + 2);
  AddTriangle(mesh, first, first + 2, first + 3);
}

int Segments(int segments) {
  return std::clamp(segments, 3, kMaximumSegments);
}

float Component(const Vector3& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
// The two axes other than `axis`, in the order x, y, z.
int FirstOther(int axis) {
  return axis == 0 ? 1 : 0;
}
int SecondOther(int axis) {
  return axis == 2 ? 1 : 2;
}
Vector3 WithComponents(int axis, float onAxis, float u, float v) {
  float c[3];
  c[axis] = onAxis;
  c[FirstOther(axis)] = u;
  c[SecondOther(axis)] = v;
  return {c[0], c[1], c[2]};
}

}  // namespace

Mesh MakeBox(const Vector3& size, const Colour& colour) {
  Mesh mesh;
  Vector3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      float hu = Component(h, FirstOther(axis));
      float hv = Component(h, SecondOther(axis));
      float on = sign * Component(h, axis);
      Vector3 corners[4] = {WithComponents(axis, on, -hu, -hv), WithComponents(axis, on, hu, -hv),
                            WithComponents(axis, on, hu, hv), WithComponents(axis, on, -hu, hv)};
      AddQuad(mesh, corners, WithComponents(axis, sign, 0, 0), colour);
    }
  }
  return mesh;
}

Mesh MakeBevelledBox(const Vector3& size, float bevel, const Colour& colour) {
  Vector3 h = size * 0.5f;
  float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}));
  // A bevel of nothing is a plain box: the cut faces would have no area.
  if (b <= 0) return MakeBox(size, colour);
  Vector3 inner = h - Vector3{b, b, b};
  // The point where face `axis` meets the corner with signs s: on the face, the other two
  // coordinates pulled in by the bevel.
  auto point = [&](int axis, const float(&s)[3]) {
    float c[3] = {s[0] * inner.x, s[1] * inner.y, s[2] * inner.z};
    c[axis] = s[axis] * Component(h, axis);
    return Vector3{c[0], c[1], c[2]};
  };
  Mesh mesh;
  // The six faces, shrunk by the bevel.
  for (int axis = 0; axis < 3; ++axis) {
    int u = FirstOther(axis);
    int v = SecondOther(axis);
    for (float sign : {-1.0f, 1.0f}) {
      Vector3 corners[4];
      const float loop[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int i = 0; i < 4; ++i) {
        float s[3];
        s[axis] = sign;
        s[u] = loop[i][0];
        s[v] = loop[i][1];
        corners[i] = point(axis, s);
      }
      AddQuad(mesh, corners, WithComponents(axis, sign, 0, 0), colour);
    }
  }
  // The twelve edge strips, each between two faces, running along the third axis.
  for (int a = 0; a < 3; ++a) {
    for (int c = a + 1; c < 3; ++c) {
      int along = 3 - a - c;
      for (float sa : {-1.0f, 1.0f}) {
        for (float sc : {-1.0f, 1.0f}) {
          float s[3];
          s[a] = sa;
          s[c] = sc;
          Vector3 corners[4];
          s[along] = -1;
          corners[0] = point(a, s);
          s[along] = 1;
          corners[1] = point(a, s);
          corners[2] = point(c, s);
          s[along] = -1;
          corners[3] = point(c, s);
          Vector3 normal = Normalised(WithComponents(a, sa, 0, 0) + WithComponents(c, sc, 0, 0));
          AddQuad(mesh, corners, normal, colour);
        }
      }
    }
  }
  // The eight corner triangles.
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        const float s[3] = {sx, sy, sz};
        Vector3 normal = Normalised({sx, sy, sz});
        std::uint32_t first = AddVertex(mesh, point(0, s), normal, colour, {0, 0});
        AddVertex(mesh, point(1, s), normal, colour, {1, 0});
        AddVertex(mesh, point(2, s), normal, colour, {0, 1});
        AddTriangle(mesh, first, first + 1, first + 2);
      }
    }
  }
  return mesh;
}

Mesh MakeCylinder(float radius, float height, int segments, const Colour& colour) {
  const int n = Segments(segments);
  const float top = height * 0.5f;
  Mesh mesh;
  // The side: a ring at the bottom and one at the top, with the seam doubled for the
  // texture coordinates.
  for (int i = 0; i <= n; ++i) {
    float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
    Vector3 out{std::cos(angle), 0, std::sin(angle)};
    float u = static_cast<float>(i) / static_cast<float>(n);
    AddVertex(mesh, Vector3{out.x * radius, -top, out.z * radius}, out, colour, {u, 0});
    AddVertex(mesh, Vector3{out.x * radius, top, out.z * radius}, out, colour, {u, 1});
  }
  for (int i = 0; i < n; ++i) {
    auto v = static_cast<std::uint32_t>(i * 2);
    AddTriangle(mesh, v, v + 2, v + 1);
    AddTriangle(mesh, v + 1, v + 2, v + 3);
  }
  // The caps: a fan around a centre each.
  for (float sign : {-1.0f, 1.0f}) {
    Vector3 normal{0, sign, 0};
    std::uint32_t centre = AddVertex(mesh, {0, sign * top, 0}, normal, colour, {0.5f, 0.5f});
    for (int i = 0; i < n; ++i) {
      float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
      float cx = std::cos(angle), cz = std::sin(angle);
      AddVertex(mesh, {cx * radius, sign * top, cz * radius}, normal, colour,
                {0.5f + 0.5f * cx, 0.5f + 0.5f * cz});
    }
    for (int i = 0; i < n; ++i) {
      AddTriangle(mesh, centre, centre + 1 + static_cast<std::uint32_t>(i),
                  centre + 1 + static_cast<std::uint32_t>((i + 1) % n));
    }
  }
  return mesh;
}

Mesh MakeCone(float radius, float height, int segments, const Colour& colour) {
  const int n = Segments(segments);
  const float half = height * 0.5f;
  // The side leans back by the slope, so its normals tilt up by radius over height.
  const float slant = std::sqrt(radius * radius + height * height);
  const float up = slant > 0 ? radius / slant : 0;
  const float outward = slant > 0 ? height / slant : 1;
  Mesh mesh;
  for (int i = 0; i < n; ++i) {
    float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
    float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(n);
    float mid = (a0 + a1) * 0.5f;
    // Each side triangle has its own tip vertex, so that the tip's normal points the way of
    // its own face instead of straight up.
    std::uint32_t tip =
        AddVertex(mesh, {0, half, 0}, {std::cos(mid) * outward, up, std::sin(mid) * outward},
                  colour, {0.5f, 1});
    std::uint32_t b0 = AddVertex(mesh, {std::cos(a0) * radius, -half, std::sin(a0) * radius},
                                 {std::cos(a0) * outward, up, std::sin(a0) * outward}, colour,
                                 {static_cast<float>(i) / static_cast<float>(n), 0});
    std::uint32_t b1 = AddVertex(mesh, {std::cos(a1) * radius, -half, std::sin(a1) * radius},
                                 {std::cos(a1) * outward, up, std::sin(a1) * outward}, colour,
                                 {static_cast<float>(i + 1) / static_cast<float>(n), 0});
    AddTriangle(mesh, tip, b0, b1);
  }
  std::uint32_t centre = AddVertex(mesh, {0, -half, 0}, {0, -1, 0}, colour, {0.5f, 0.5f});
  for (int i = 0; i < n; ++i) {
    float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
    AddVertex(mesh, {std::cos(angle) * radius, -half, std::sin(angle) * radius}, {0, -1, 0}, colour,
              {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
  }
  for (int i = 0; i < n; ++i) {
    AddTriangle(mesh, centre, centre + 1 + static_cast<std::uint32_t>(i),
                centre + 1 + static_cast<std::uint32_t>((i + 1) % n));
  }
  return mesh;
}

Mesh MakeSphere(float radius, int rings, int segments, const Colour& colour) {
  const int r = std::clamp(rings, 2, kMaximumSegments);
  const int n = Segments(segments);
  Mesh mesh;
  for (int ring = 0; ring <= r; ++ring) {
    float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(r);
    for (int i = 0; i <= n; ++i) {
      float azimuth = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
      Vector3 out{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                  std::sin(polar) * std::sin(azimuth)};
      AddVertex(mesh, out * radius, out, colour,
                {static_cast<float>(i) / static_cast<float>(n),
                 1.0f - static_cast<float>(ring) / static_cast<float>(r)});
    }
  }
  const auto row = static_cast<std::uint32_t>(n + 1);
  for (int ring = 0; ring < r; ++ring) {
    for (int i = 0; i < n; ++i) {
      std::uint32_t a = static_cast<std::uint32_t>(ring) * row + static_cast<std::uint32_t>(i);
      std::uint32_t below = a + row;
      // At the poles one side of the quad has shrunk to a point: one triangle is enough.
      if (ring != 0) AddTriangle(mesh, a, a + 1, below);
      if (ring != r - 1) AddTriangle(mesh, a + 1, below + 1, below);
    }
  }
  return mesh;
}

Mesh MakePlane(float width, float depth, int divisionsX, int divisionsZ, const Colour& colour) {
  const int nx = std::clamp(divisionsX, 1, kMaximumSegments);
  const int nz = std::clamp(divisionsZ, 1, kMaximumSegments);
  Mesh mesh;
  for (int z = 0; z <= nz; ++z) {
    for (int x = 0; x <= nx; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(nx);
      float v = static_cast<float>(z) / static_cast<float>(nz);
      AddVertex(mesh, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, colour, {u, v});
    }
  }
  const auto row = static_cast<std::uint32_t>(nx + 1);
  for (int z = 0; z < nz; ++z) {
    for (int x = 0; x < nx; ++x) {
      std::uint32_t a = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
      AddTriangle(mesh, a, a + 1, a + row + 1);
      AddTriangle(mesh, a, a + row + 1, a + row);
    }
  }
  return mesh;
}

Mesh MakeQuad(float width, float height, const Colour& colour) {
  Mesh mesh;
  float hw = width * 0.5f, hh = height * 0.5f;
  Vector3 corners[4] = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
  AddQuad(mesh, corners, {0, 0, -1}, colour);
  return mesh;
}

Mesh MakePanel(const Vector3& size, const Colour& colour) {
  Mesh mesh;
  Vector3 h = size * 0.5f;
  int thin = 0;
  for (int axis = 1; axis < 3; ++axis) {
    if (Component(h, axis) < Component(h, thin)) thin = axis;
  }
  float hu = Component(h, FirstOther(thin));
  float hv = Component(h, SecondOther(thin));
  for (float sign : {-1.0f, 1.0f}) {
    float on = sign * Component(h, thin);
    Vector3 corners[4] = {WithComponents(thin, on, -hu, -hv), WithComponents(thin, on, hu, -hv),
                          WithComponents(thin, on, hu, hv), WithComponents(thin, on, -hu, hv)};
    AddQuad(mesh, corners, WithComponents(thin, sign, 0, 0), colour);
  }
  return mesh;
}

namespace {

// How far a point may stray outside a solid and still count as on it: the art is placed to
// a hundredth of a unit, and float placements wander by far less.
constexpr float kOnSurface = 1e-3f;
// A hidden face is tested a little way along its normal, farther than kOnSurface, so that a
// face lying on a solid's surface and facing out (which shows) is told from one laid
// against it facing in (which does not).
constexpr float kProbe = 1e-2f;
// A distant version is kept only when it draws at most this share of the whole's vertices.
constexpr float kDistantWorthIt = 0.6f;

struct Solid {
  Vector3 centre;
  Vector3 axes[3];
  Vector3 half;
  Vector3 low, high;  // its bounds in the model, to skip the parts it cannot touch

  bool Holds(const Vector3& p) const {
    Vector3 d = p - centre;
    for (int a = 0; a < 3; ++a) {
      if (std::abs(Dot(d, axes[a])) > Component(half, a) + kOnSurface) return false;
    }
    return true;
  }
};

Solid SolidOf(const Vector3& size, const Matrix4& placement) {
  Solid s;
  s.centre = placement.TransformPoint({0, 0, 0});
  s.half = size * 0.5f;
  s.low = s.high = s.centre;
  for (int a = 0; a < 3; ++a) {
    s.axes[a] = Normalised(placement.TransformDirection(WithComponents(a, 1, 0, 0)));
  }
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        Vector3 corner = placement.TransformPoint({sx * s.half.x, sy * s.half.y, sz * s.half.z});
        s.low = Lowest(s.low, corner);
        s.high = Highest(s.high, corner);
      }
    }
  }
  return s;
}

bool Overlap(const Vector3& lowA, const Vector3& highA, const Vector3& lowB, const Vector3& highB) {
  for (int a = 0; a < 3; ++a) {
    if (Component(lowA, a) > Component(highB, a) + kOnSurface ||
        Component(lowB, a) > Component(highA, a) + kOnSurface)
      return false;
  }
  return true;
}

// The largest face of the part's bounding box in its own space.
float LargestFace(const Mesh& mesh) {
  if (mesh.positions.empty()) return 0;
  Vector3 low = mesh.positions.front(), high = low;
  for (const Vector3& p : mesh.positions) {
    low = Lowest(low, p);
    high = Highest(high, p);
  }
  Vector3 e = high - low;
  return std::max({e.x * e.y, e.y * e.z, e.x * e.z});
}

}  // namespace

Mesh CombineParts(std::span<const MeshPart> parts, float smallestFace) {
  std::vector<bool> kept(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    kept[i] = smallestFace <= 0 || LargestFace(parts[i].mesh) >= smallestFace;
  }
  std::vector<std::pair<std::size_t, Solid>> solids;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (kept[i] && parts[i].solid)
      solids.emplace_back(i, SolidOf(*parts[i].solid, parts[i].placement));
  }
  Mesh into;
  Mesh placed;
  std::vector<const Solid*> near;
  std::vector<std::uint32_t> remap;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!kept[i]) continue;
    placed = {};
    AppendMesh(placed, parts[i].mesh, parts[i].placement);
    if (placed.positions.empty()) continue;
    Vector3 low = placed.positions.front(), high = low;
    for (const Vector3& p : placed.positions) {
      low = Lowest(low, p);
      high = Highest(high, p);
    }
    near.clear();
    for (const auto& [owner, solid] : solids) {
      if (owner != i && Overlap(low, high, solid.low, solid.high)) near.push_back(&solid);
    }
    // A triangle is hidden by a solid that holds its three corners (a box is convex, so the
    // whole of it) and the point a little way out from its middle along its normal.
    auto hidden = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
      const Vector3& pa = placed.positions[a];
      const Vector3& pb = placed.positions[b];
      const Vector3& pc = placed.positions[c];
      Vector3 n = placed.normals[a] + placed.normals[b] + placed.normals[c];
      if (Dot(n, n) <= 0) return false;
      Vector3 probe = (pa + pb + pc) * (1.0f / 3.0f) + Normalised(n) * kProbe;
      return std::any_of(near.begin(), near.end(), [&](const Solid* s) {
        return s->Holds(pa) && s->Holds(pb) && s->Holds(pc) && s->Holds(probe);
      });
    };
    remap.assign(placed.positions.size(), std::numeric_limits<std::uint32_t>::max());
    for (std::size_t t = 0; t + 2 < placed.indices.size(); t += 3) {
      const std::uint32_t corner[3] = {placed.indices[t], placed.indices[t + 1],
                                       placed.indices[t + 2]};
      if (!near.empty() && hidden(corner[0], corner[1], corner[2])) continue;
      for (std::uint32_t v : corner) {
        if (remap[v] == std::numeric_limits<std::uint32_t>::max()) {
          remap[v] = AddVertex(into, placed.positions[v], placed.normals[v], placed.colours[v],
                               placed.uvs[v]);
        }
        into.indices.push_back(remap[v]);
      }
    }
  }
  into.MarkChanged();
  return into;
}

std::shared_ptr<Mesh> DistantVersions(std::span<const MeshPart> parts, const Mesh& whole) {
  std::shared_ptr<Mesh> first;
  Mesh* last = nullptr;
  std::size_t vertices = whole.VertexCount();
  for (const DetailLevel& level : kDetailLevels) {
    Mesh plainer = CombineParts(parts, level.smallestFace);
    if (plainer.indices.empty()) break;
    if (static_cast<float>(plainer.VertexCount()) > kDistantWorthIt * static_cast<float>(vertices))
      continue;
    vertices = plainer.VertexCount();
    auto kept = std::make_shared<Mesh>(std::move(plainer));
    kept->name = whole.name + " (distant)";
    kept->releaseOnUpload = whole.releaseOnUpload;
    kept->distantShare = level.share;
    kept->Compact();
    Mesh* next = kept.get();
    (last != nullptr ? last->distant : first) = std::move(kept);
    last = next;
  }
  return first;
}

void AppendMesh(Mesh& into, const Mesh& part, const Matrix4& placement) {
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  const std::array<float, 9> nm = placement.NormalMatrix();
  // Lists of `into` that were left empty (defaults) must be filled before they get company.
  auto pad = [&](auto& list, auto value) {
    if (list.size() < base) list.resize(base, value);
  };
  pad(into.normals, Vector3{0, 1, 0});
  pad(into.colours, kWhite);
  pad(into.uvs, Vector2{});
  for (std::size_t i = 0; i < part.positions.size(); ++i) {
    into.positions.push_back(placement.TransformPoint(part.positions[i]));
    Vector3 n = i < part.normals.size() ? part.normals[i] : Vector3{0, 1, 0};
    into.normals.push_back(Normalised({nm[0] * n.x + nm[3] * n.y + nm[6] * n.z,
                                       nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
                                       nm[2] * n.x + nm[5] * n.y + nm[8] * n.z}));
    into.colours.push_back(i < part.colours.size() ? part.colours[i] : kWhite);
    into.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vector2{});
  }
  // A mirroring placement turns every face inside out; swap two corners to keep them facing out.
  const bool mirrored = [&] {
    float a = placement.At(0, 0), b = placement.At(0, 1), c = placement.At(0, 2);
    float d = placement.At(1, 0), e = placement.At(1, 1), f = placement.At(1, 2);
    float g = placement.At(2, 0), h = placement.At(2, 1), k = placement.At(2, 2);
    return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g) < 0;
  }();
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    std::uint32_t a = base + part.indices[i];
    std::uint32_t b = base + part.indices[i + 1];
    std::uint32_t c = base + part.indices[i + 2];
    if (mirrored) std::swap(b, c);
    into.indices.insert(into.indices.end(), {a, b, c});
  }
  into.MarkChanged();
}

void PaintMesh(Mesh& mesh, const Colour& colour) {
  mesh.colours.assign(mesh.positions.size(), colour);
  mesh.MarkChanged();
}

}  // namespace tramvolta::platform
