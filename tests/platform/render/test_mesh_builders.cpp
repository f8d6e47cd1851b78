// The primitive builders, without a GPU: counts, closed and outward-facing surfaces, unit
// normals and colours; and the compaction and sharing of finished meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/mesh_builders.h"

namespace tramvolta::platform {
namespace {

// A table case's name as a test name: its words joined by underscores.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
}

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
        // Its two broad faces, across the thinnest side, and no rim.
        BuilderCase{"panel",
                    [] {
                      return MakePanel({1.2f, 1.7f, 0.1f}, kRed);
                    },
                    8, 4, false},
        BuilderCase{"too few segments", [] { return MakeCylinder(1, 1, 1, kRed); }, 8 + 8, 6 + 6,
                    true}),
    CaseName<BuilderCase>);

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

// ---------------------------------------------------------------- models made of parts

MeshPart Box(const Vector3& size, const Vector3& at, const Vector3& rotation = {}) {
  return {MakeBox(size, kRed), Matrix4::Placement(at, Quaternion::Euler(rotation), {1, 1, 1}),
          size};
}
MeshPart Pane(const Vector3& size, const Vector3& at, const Vector3& rotation = {}) {
  return {MakePanel(size, kWhite), Matrix4::Placement(at, Quaternion::Euler(rotation), {1, 1, 1}),
          std::nullopt};
}
MeshPart Round(const Vector3& at) {
  return {MakeCylinder(0.2f, 0.2f, 6, kWhite), Matrix4::Placement(at, {}, {1, 1, 1}), std::nullopt};
}

// The normals of the triangles left, one a triangle, each rounded to a whole axis.
std::vector<Vector3> FaceNormals(const Mesh& mesh) {
  std::vector<Vector3> normals;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vector3& n = mesh.normals[mesh.indices[t]];
    normals.push_back({std::round(n.x), std::round(n.y), std::round(n.z)});
  }
  return normals;
}

struct CombineCase {
  std::string name;
  std::vector<MeshPart> parts;
  std::size_t faces;  // quads of two triangles, four vertices each
};

void PrintTo(const CombineCase& c, std::ostream* os) {
  *os << c.name;
}

class CombinePartsTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombinePartsTest, LeavesOutWhatIsBuriedOrLaidAgainstASolid) {
  const CombineCase& c = GetParam();
  Mesh model = CombineParts(c.parts);
  EXPECT_EQ(model.Problem(), "");
  EXPECT_EQ(model.TriangleCount(), c.faces * 2);
  // No vertex is kept for a triangle that was left out.
  EXPECT_EQ(model.VertexCount(), c.faces * 4);
}

// A wall 4 wide, 4 tall and 0.5 thick, its front face at z = −0.25.
INSTANTIATE_TEST_SUITE_P(
    Models, CombinePartsTest,
    ::testing::Values(
        CombineCase{"a lone box", {Box({4, 4, 0.5f}, {})}, 6},
        // The pane's back face lies flat on the wall, facing into it.
        CombineCase{"a pane on a wall shows its front only",
                    {Box({4, 4, 0.5f}, {}), Pane({1.2f, 1.7f, 0.1f}, {0, 0, -0.3f})},
                    6 + 1},
        // Sunk 0.03 into the wall, as the buildings' windows are.
        CombineCase{"a pane sunk into a wall shows its front only",
                    {Box({4, 4, 0.5f}, {}), Pane({1.2f, 1.7f, 0.1f}, {0, 0, -0.27f})},
                    6 + 1},
        CombineCase{"a pane standing off a wall shows both faces",
                    {Box({4, 4, 0.5f}, {}), Pane({1.2f, 1.7f, 0.1f}, {0, 0, -0.5f})},
                    6 + 2},
        // Turned a quarter about y, the wall's front faces −x; the pane turns with it.
        CombineCase{"a pane on a turned wall",
                    {Box({4, 4, 0.5f}, {}, {0, 90, 0}),
                     Pane({1.2f, 1.7f, 0.1f}, {-0.3f, 0, 0}, {0, 90, 0})},
                    6 + 1},
        // A sill: its back face is inside the wall, the five others stick out.
        CombineCase{"a sill half in a wall",
                    {Box({4, 4, 0.5f}, {}), Box({1.5f, 0.2f, 0.25f}, {0, -1, -0.3f})},
                    6 + 5},
        CombineCase{"two boxes side by side lose the faces they share",
                    {Box({1, 1, 1}, {}), Box({1, 1, 1}, {1, 0, 0})},
                    5 + 5},
        // The inner box's top lies on the outer one's top and faces out: it shows (the two
        // draw the same), while its other faces are inside.
        CombineCase{"a box inside another keeps a face on its surface",
                    {Box({2, 1, 2}, {}), Box({1, 0.5f, 1}, {0, 0.25f, 0})},
                    6 + 1},
        // Each lies on the other's surface facing out: nothing is lost, or both would go.
        CombineCase{"two boxes in the same place keep every face",
                    {Box({1, 1, 1}, {}), Box({1, 1, 1}, {})},
                    6 + 6},
        // A pane hides nothing, even when a box lies against it.
        CombineCase{"a box against a pane",
                    {Pane({2, 2, 0.1f}, {}), Box({1, 1, 1}, {0, 0, 0.55f})},
                    2 + 6}),
    CaseName<CombineCase>);

TEST(CombineParts, KeepsTheOuterFacesOfAPaneOnAWall) {
  Mesh model = CombineParts(
      std::vector<MeshPart>{Box({4, 4, 0.5f}, {}), Pane({1.2f, 1.7f, 0.1f}, {0, 0, -0.3f})});
  std::vector<Vector3> normals = FaceNormals(model);
  ASSERT_EQ(normals.size(), 14u);
  // The pane comes after the wall and faces away from it, towards −z.
  EXPECT_EQ(normals[12], (Vector3{0, 0, -1}));
  EXPECT_EQ(normals[13], (Vector3{0, 0, -1}));
  EXPECT_EQ(model.colours.back(), kWhite);
}

TEST(CombineParts, OnlyBoxesHideAndRoundPartsAreKeptWhole) {
  const Mesh cylinder = MakeCylinder(0.2f, 0.2f, 6);
  // Half in the wall, the cylinder loses only the triangles wholly inside it; deep inside, all.
  Mesh half = CombineParts(std::vector<MeshPart>{Box({4, 4, 0.5f}, {}), Round({0, 0, -0.25f})});
  EXPECT_GT(half.TriangleCount(), 12u);
  EXPECT_LE(half.TriangleCount(), 12u + cylinder.TriangleCount());
  Mesh buried = CombineParts(std::vector<MeshPart>{Box({4, 4, 1}, {}), Round({0, 0, 0})});
  EXPECT_EQ(buried.TriangleCount(), 12u);
  EXPECT_EQ(buried.VertexCount(), 24u);
}

TEST(CombineParts, LeavesOutSmallPartsAndWhatTheyHid) {
  // Two small boxes touching hide each other's shared face; without them the wall is whole.
  std::vector<MeshPart> parts{Box({4, 4, 0.5f}, {}), Box({1, 1, 0.2f}, {0, 0, -0.35f}),
                              Box({1, 1, 0.2f}, {1, 0, -0.35f})};
  EXPECT_EQ(CombineParts(parts).TriangleCount(), (6u + 4u + 4u) * 2);
  Mesh plain = CombineParts(parts, 2);
  EXPECT_EQ(plain.TriangleCount(), 12u);
  EXPECT_EQ(plain.VertexCount(), 24u);
}

TEST(DistantVersions, LeaveOutSmallerPartsLevelByLevelWhileThatSparesMuch) {
  std::vector<MeshPart> house{Box({10, 20, 10}, {0, 10, 0})};
  house.front().mesh.name = "house";
  EXPECT_EQ(DistantVersions(house, CombineParts(house)), nullptr);
  // Six windows a little apart, each a pane over a sill.
  for (int i = 0; i < 6; ++i) {
    const float x = -4.0f + 1.6f * static_cast<float>(i);
    house.push_back(Pane({1.2f, 1.7f, 0.1f}, {x, 5, -5.03f}));
    house.push_back(Box({1.5f, 0.2f, 0.25f}, {x, 4, -5.1f}));
  }
  Mesh whole = CombineParts(house);
  whole.name = "house";
  whole.releaseOnUpload = true;
  ASSERT_EQ(whole.VertexCount(), 24u + 6 * 4 + 6 * 5 * 4);
  std::shared_ptr<Mesh> first = DistantVersions(house, whole);
  ASSERT_NE(first, nullptr);
  // First the sills go, then the panes too.
  EXPECT_EQ(first->VertexCount(), 24u + 6 * 4);
  EXPECT_EQ(first->distantShare, kDetailLevels[0].share);
  ASSERT_NE(first->distant, nullptr);
  EXPECT_EQ(first->distant->VertexCount(), 24u);
  EXPECT_EQ(first->distant->distantShare, kDetailLevels[1].share);
  EXPECT_EQ(first->distant->distant, nullptr);
  for (const Mesh* level : {first.get(), first->distant.get()}) {
    EXPECT_EQ(level->Problem(), "");
    EXPECT_EQ(level->name, "house (distant)");
    EXPECT_TRUE(level->releaseOnUpload);
  }

  // Without the sills there is nothing for the first level to spare: only the second is made.
  std::erase_if(house, [](const MeshPart& p) { return p.solid && p.solid->x < 2; });
  Mesh bare = CombineParts(house);
  std::shared_ptr<Mesh> only = DistantVersions(house, bare);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->VertexCount(), 24u);
  EXPECT_EQ(only->distantShare, kDetailLevels[1].share);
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
