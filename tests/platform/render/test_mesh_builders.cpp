// The primitive builders, without a GPU: counts, closed and outward-facing surfaces, unit
// normals and colours; and the compaction and sharing of finished meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/mesh_builders.h"

namespace tramvolta::platform {
namespace {

constexpr Colour kRed{1, 0, 0, 1};

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

struct BuilderCase {
  std::string name;
  std::function<Mesh()> build;
  std::size_t vertices;
  std::size_t triangles;
  bool closed;  // encloses a volume around the origin
};

void PrintTo(const BuilderCase& c, std::ostream* os) {
  *os << c.name;
}

class MeshBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilderTest, CountsNormalsColoursAndWinding) {
  const BuilderCase& c = GetParam();
  Mesh mesh = c.build();
  EXPECT_EQ(mesh.Problem(), "");
  EXPECT_EQ(mesh.VertexCount(), c.vertices);
  EXPECT_EQ(mesh.TriangleCount(), c.triangles);
  ASSERT_EQ(mesh.normals.size(), mesh.VertexCount());
  ASSERT_EQ(mesh.colours.size(), mesh.VertexCount());
  ASSERT_EQ(mesh.uvs.size(), mesh.VertexCount());
  for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
    EXPECT_NEAR(mesh.normals[i].Length(), 1.0f, 1e-4f) << "vertex " << i;
    EXPECT_EQ(mesh.colours[i], kRed) << "vertex " << i;
  }
  // Each triangle is counter-clockwise seen from the side its normals point to (x right,
  // y up, looking along +z): its right-handed cross product points against the normals.
  // On a closed primitive around the origin, the normals point away from it.
  float signedVolume = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vector3& a = mesh.positions[mesh.indices[t]];
    const Vector3& b = mesh.positions[mesh.indices[t + 1]];
    const Vector3& d = mesh.positions[mesh.indices[t + 2]];
    Vector3 face = Cross(b - a, d - a);
    if (face.Length() < 1e-6f) continue;
    Vector3 normal = mesh.normals[mesh.indices[t]];
    EXPECT_LT(Dot(face, normal), 0) << "triangle " << t / 3;
    signedVolume += Dot(a, Cross(b, d));
    if (c.closed) {
      Vector3 middle = (a + b + d) * (1.0f / 3.0f);
      EXPECT_GT(Dot(middle, face * -1.0f), 0) << "triangle " << t / 3 << " faces inwards";
    }
  }
  // Wound against the normals everywhere, a closed surface's volume comes out negative.
  if (c.closed) {
    EXPECT_LT(signedVolume, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshBuilderTest,
    ::testing::Values(
        BuilderCase{"box",
                    [] {
                      return MakeBox({2, 1, 3}, kRed);
                    },
                    24, 12, true},
        // 6 faces + 12 edges as quads, 8 corners as triangles.
        BuilderCase{"bevelled box",
                    [] {
                      return MakeBevelledBox({2, 1, 3}, 0.2f, kRed);
                    },
                    96, 44, true},
        BuilderCase{"bevelled box without bevel",
                    [] {
                      return MakeBevelledBox({1, 1, 1}, 0, kRed);
                    },
                    24, 12, true},
        // Side rings with a doubled seam, then a fan for each cap.
        BuilderCase{"cylinder", [] { return MakeCylinder(0.5f, 2, 8, kRed); }, 18 + 18, 16 + 16,
                    true},
        BuilderCase{"cone", [] { return MakeCone(0.5f, 1, 6, kRed); }, 18 + 7, 6 + 6, true},
        BuilderCase{"sphere", [] { return MakeSphere(1, 4, 6, kRed); }, 5 * 7, 6 * 2 * 3, true},
        BuilderCase{"plane", [] { return MakePlane(4, 6, 2, 3, kRed); }, 12, 12, false},
        BuilderCase{"quad", [] { return MakeQuad(2, 1, kRed); }, 4, 2, false},
        BuilderCase{"too few segments", [] { return MakeCylinder(1, 1, 1, kRed); }, 8 + 8, 6 + 6,
                    true}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(MeshBuilders, FlatPrimitivesFaceTheirDocumentedWay) {
  Mesh plane = MakePlane(1, 1, 1, 1);
  for (const Vector3& n : plane.normals)
    EXPECT_EQ(n, (Vector3{0, 1, 0}));
  Mesh quad = MakeQuad(1, 1);
  for (const Vector3& n : quad.normals)
    EXPECT_EQ(n, (Vector3{0, 0, -1}));
}

TEST(MeshBuilders, BoxSpansItsSize) {
  Mesh box = MakeBox({2, 4, 6});
  Vector3 high{-1e9f, -1e9f, -1e9f};
  for (const Vector3& p : box.positions)
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  EXPECT_EQ(high, (Vector3{1, 2, 3}));
}

TEST(MeshBuilders, AppendPlacesPartsAndKeepsThemFacingOut) {
  Mesh model = MakeBox({1, 1, 1}, kRed);
  const std::uint64_t before = model.Version();
  Mesh roof = MakeCone(0.5f, 1, 4, kWhite);
  // Mirrored along x: the windings must be turned back so that faces still face out.
  AppendMesh(model, roof, Matrix4::Placement({0, 1, 0}, Quaternion::Euler({0, 90, 0}), {-2, 1, 1}));
  EXPECT_EQ(model.Problem(), "");
  EXPECT_EQ(model.VertexCount(), 24u + roof.VertexCount());
  EXPECT_EQ(model.TriangleCount(), 12u + roof.TriangleCount());
  EXPECT_GT(model.Version(), before);
  EXPECT_EQ(model.colours.back(), kWhite);
  for (std::size_t t = 36; t < model.indices.size(); t += 3) {
    const Vector3& a = model.positions[model.indices[t]];
    const Vector3& b = model.positions[model.indices[t + 1]];
    const Vector3& d = model.positions[model.indices[t + 2]];
    Vector3 face = Cross(b - a, d - a);
    if (face.Length() < 1e-6f) continue;
    EXPECT_LT(Dot(face, model.normals[model.indices[t]]), 0) << "triangle " << t / 3;
    EXPECT_NEAR(model.normals[model.indices[t]].Length(), 1.0f, 1e-4f);
  }
}

TEST(MeshBuilders, PaintRecoloursEveryVertex) {
  Mesh mesh = MakeSphere(1, 3, 5);
  PaintMesh(mesh, kRed);
  for (const Colour& c : mesh.colours)
    EXPECT_EQ(c, kRed);
}

struct ProblemCase {
  std::string name;
  std::function<void(Mesh&)> spoil;
  std::string expected;
};

TEST(MeshCompact, DropsListsThatHoldOnlyTheirDefaultsAndTheSpareRoom) {
  Mesh mesh;
  mesh.positions.reserve(64);
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.normals.assign(3, Vector3{0, 1, 0});
  mesh.colours = {kWhite, kRed, kWhite};
  mesh.uvs.assign(3, Vector2{});
  mesh.indices.reserve(64);
  mesh.indices = {0, 1, 2};
  mesh.Compact();
  EXPECT_EQ(mesh.Problem(), "");
  EXPECT_TRUE(mesh.normals.empty());
  EXPECT_TRUE(mesh.uvs.empty());
  ASSERT_EQ(mesh.colours.size(), 3u);
  EXPECT_EQ(mesh.colours[1], kRed);
  EXPECT_EQ(mesh.positions.capacity(), 3u);
  EXPECT_EQ(mesh.indices.capacity(), 3u);
}

TEST(MeshShelf, GivesOneMeshForEqualModelsAndKeepsDifferentOnesApart) {
  auto box = [](const Colour& colour, const std::string& name = "Box") {
    auto mesh = std::make_shared<Mesh>(MakeBox({1, 2, 3}, colour));
    mesh->name = name;
    return mesh;
  };
  MeshShelf shelf;
  MeshRef first = shelf.Share(box(kRed));
  EXPECT_EQ(shelf.Share(box(kRed)), first);
  MeshRef recoloured = box(kRed);
  recoloured->colours[5] = kWhite;
  MeshRef renamed = box(kRed, "Crate");
  MeshRef keepsItsLists = box(kRed);
  keepsItsLists->releaseOnUpload = true;
  for (const MeshRef& other : {recoloured, renamed, keepsItsLists})
    EXPECT_EQ(shelf.Share(other), other);
  EXPECT_EQ(shelf.Count(), 4u);

  // A mesh that gave up its lists to the GPU is still known by what it was.
  first->Release();
  EXPECT_EQ(shelf.Share(box(kRed)), first);

  // The shelf keeps none alive.
  recoloured.reset();
  EXPECT_EQ(shelf.Count(), 3u);
}

TEST(MeshProblems, BadMeshesSayWhatIsWrong) {
  const ProblemCase cases[] = {
      {"index past the end", [](Mesh& m) { m.indices[5] = 99; }, "index 5 is 99 but there are 4"},
      {"half a triangle", [](Mesh& m) { m.indices.pop_back(); }, "5 indices"},
      {"short normals", [](Mesh& m) { m.normals.pop_back(); }, "3 normals for 4 vertices"},
      {"short colours", [](Mesh& m) { m.colours.resize(1); }, "1 colours for 4 vertices"},
  };
  for (const ProblemCase& c : cases) {
    Mesh mesh = MakeQuad(1, 1);
    c.spoil(mesh);
    EXPECT_NE(mesh.Problem().find(c.expected), std::string::npos)
        << c.name << ": " << mesh.Problem();
  }
  Mesh sparse;
  sparse.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  sparse.indices = {0, 1, 2};
  EXPECT_EQ(sparse.Problem(), "") << "normals, colours and coordinates may be left out";
}

}  // namespace
}  // namespace tramvolta::platform
