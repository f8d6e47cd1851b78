// The game's content: every behaviour type a file may name reads back its own dump, the
// example scene builds a camera, three lanes and coins copied from their template, and a
// model described alike in two files is one mesh, and the main scene's long pieces are cut short
// enough to bend with the track.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/game_content.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/clip_player.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "world/item_information.h"

namespace tramvolta::content {
namespace {

using namespace platform;

// Each test sets up a World and a GameContent over the shipped assets folder, gives its loader a
// scene and inspects the result. Small scenes are written as JSON in the test and go through
// ParseScene, while shipped ones are read with LoadScene after the layers are defined and the
// resources loaded. Both give a SceneLoadResult holding the root objects and any error text, so Ok
// is checked before the objects are.
const std::filesystem::path kAssets = TRAMVOLTA_ASSETS_DIR;

TEST(GameContentTest, EveryTypeReadsBackItsOwnDump) {
  World world;
  DefineGameLayers(world);
  GameContent content(world, kAssets);
  SceneObject& probe = world.CreateTemplate("Probe");
  const std::vector<std::string> names = content.Factory().Names();
  // A floor on the count, so that the loop below cannot pass by visiting few or no types.
  ASSERT_GE(names.size(), 30u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Find gives a pointer to a maker that is called with the object to build on. It is
    // dereferenced unchecked because the name came from the factory itself.
    Behaviour& made = (*content.Factory().Find(name))(probe);
    std::ostringstream dump;
    JsonWriter writer(dump);
    WriteFields(made, writer);
    nlohmann::json fields = nlohmann::json::parse(dump.str());
    // A field left out of the dump, or two fields sharing one name, would make the parsed object
    // smaller than the field list.
    EXPECT_EQ(fields.size(), made.Fields().All().size());
    // Added only after the count, because the type is not one of the behaviour's fields.
    fields["type"] = name;
    // nlohmann::json takes a braced list of pairs that start with a string as an object and other
    // lists as an array, so the extra braces make arrays holding one object and one behaviour.
    nlohmann::json file = {{"objects", {{{"name", "A"}, {"behaviours", {fields}}}}}};
    SceneLoadResult read = content.Loader().ParseScene(file.dump(), name + ".json");
    EXPECT_TRUE(read.Ok()) << read.Text();
  }
}

TEST(GameContentTest, AButtonsBindingMustNameARoutineOfItsTarget) {
  World world;
  GameContent content(world, kAssets);
  // Only the routine's name varies, so the two scenes differ in nothing but whether Sparks has
  // such a routine.
  auto scene = [](const char* routine) {
    return std::string(
               R"({"objects": [{"name": "Sparks", "behaviours": [{"type": "ParticleSystem"}]},
      {"name": "Go", "behaviours": [{"type": "Button", "onClick": [{"target": "Sparks", "routine": ")") +
           routine + R"("}]}]}]})";
  };
  EXPECT_TRUE(content.Loader().ParseScene(scene("Play"), "good.json").Ok());
  // The message leads to the fault by object name, behaviour type, field and list index. It ends
  // in "found an object" because the value it rejects is the whole binding entry.
  SceneLoadResult bad = content.Loader().ParseScene(scene("Ply"), "bad.json");
  EXPECT_EQ(
      bad.Text(),
      "bad.json: objects/Go/behaviours/Button/onClick[0]: expected a routine that a behaviour "
      "on \"Sparks\" exposes, not \"Ply\", found an object\n");
}

TEST(GameContentTest, ExampleSceneBuildsTheTrackPiece) {
  World world;
  DefineGameLayers(world);
  AnimationSystem animation(world);
  GameContent content(world, kAssets);
  ASSERT_TRUE(content.LoadResources().empty());
  SceneLoadResult scene = content.Loader().LoadScene(kAssets / "scenes/Example.json");
  ASSERT_TRUE(scene.Ok()) << scene.Text();
  world.Frame(1.0f / 60);

  Camera* camera = MainCamera(world);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->Object().Name(), "Main Camera");

  SceneObject* track = nullptr;
  for (const ObjectHandle& root : scene.roots) {
    if (root.Get()->Name() == "Track") track = root.Get();
  }
  ASSERT_NE(track, nullptr);
  int lanes = 0;
  for (const ObjectHandle& child : track->Children()) {
    SceneObject& lane = *child.Get();
    // The track has other children too, such as Coins, which are not lanes.
    if (lane.Name() != "Lane") continue;
    ++lanes;
    EXPECT_EQ(lane.Layer(), world.NameToLayer("ZNV-Terrain"));
    ASSERT_NE(lane.GetBehaviour<BoxCollider>(), nullptr);
    EXPECT_EQ(lane.GetBehaviour<BoxCollider>()->size.z, 100.0f);
    ASSERT_NE(lane.GetBehaviour<MeshRenderer>(), nullptr);
    EXPECT_GT(lane.GetBehaviour<MeshRenderer>()->mesh->TriangleCount(), 0u);
  }
  EXPECT_EQ(lanes, 3);

  SceneObject* coins = track->FindChild("Coins");
  ASSERT_NE(coins, nullptr);
  // Stops the test on a wrong count, since the loop and the last check index children 0 to 2.
  ASSERT_EQ(coins->ChildCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneObject& coin = *coins->Child(i);
    EXPECT_TRUE(coin.CompareTag("Coin"));
    EXPECT_TRUE(coin.GetBehaviour<SphereCollider>()->isTrigger);
    // The reference must lead to this coin's own Model child, not to the one in the template it
    // was copied from.
    EXPECT_EQ(coin.GetBehaviour<ItemInformation>()->meshShow.Get(), coin.FindChild("Model"));
    EXPECT_NE(coin.FindChild("Model")->GetBehaviour<MeshRenderer>(), nullptr);
  }
  EXPECT_EQ(coins->Child(2)->LocalPosition().z, 8.0f);
}

TEST(GameContentTest, AModelWrittenInTwoFilesIsOneMeshSizedToFit) {
  World world;
  GameContent content(world, kAssets);
  auto scene = [](const char* object, const char* colour) {
    return std::string(R"({"objects": [{"name": ")") + object +
           R"(", "behaviours": [{"type": "MeshRenderer", "mesh": {"name": "Post", "parts": [
             {"shape": "box", "size": [1, 3, 1], "colour": ")" +
           colour + R"(", "position": [0, 1.5, 0]},
             {"shape": "cylinder", "radius": 0.4, "height": 1, "colour": "#ffffff",
              "position": [0, 3.5, 0], "rotation": [90, 0, 0]}]}}]}]})";
  };
  // Returns null after a failed read, so the caller asserts on the first mesh before following it.
  auto meshOf = [&](const char* object, const char* colour) -> MeshRef {
    SceneLoadResult read =
        content.Loader().ParseScene(scene(object, colour), std::string(object) + ".json");
    EXPECT_TRUE(read.Ok()) << read.Text();
    if (read.roots.empty()) return nullptr;
    return read.roots[0].Get()->GetBehaviour<MeshRenderer>()->mesh;
  };
  MeshRef first = meshOf("A", "#aa3322");
  MeshRef second = meshOf("B", "#aa3322");
  MeshRef recoloured = meshOf("C", "#22aa33");
  ASSERT_NE(first, nullptr);
  // This compares the references and not the contents: the second file must get the very mesh the
  // first one made.
  EXPECT_EQ(first, second);
  // All three meshes are named Post, so sharing cannot go by name alone; a different colour needs
  // a mesh of its own, though its vertex count stays the same.
  EXPECT_NE(first, recoloured);
  EXPECT_EQ(first->VertexCount(), recoloured->VertexCount());
  // Capacity equal to size means no spare room is left over from building the mesh.
  EXPECT_EQ(first->positions.capacity(), first->VertexCount());
  EXPECT_EQ(first->indices.capacity(), first->indices.size());
  EXPECT_TRUE(first->releaseOnUpload);
}

// The world's bend moves each vertex by its own distance ahead, and a triangle is drawn flat
// between its corners: a long flat piece (the plain under the track) bent only at its far
// corners rises through the track near the camera. So whatever the main scene lays out lengthwise
// is cut into pieces no longer than a track piece's.
TEST(GameContentTest, TheMainScenesLongPiecesAreCutShortEnoughToBendWithTheTrack) {
  World world;
  DefineGameLayers(world);
  AnimationSystem animation(world);
  GameContent content(world, kAssets);
  ASSERT_TRUE(content.LoadResources().empty());
  SceneLoadResult scene = content.Loader().LoadScene(kAssets / "scenes/MainGame.json");
  ASSERT_TRUE(scene.Ok()) << scene.Text();
  constexpr float kLongest = 30;
  int meshes = 0;
  // A std::function, because the lambda has to call itself by name to go down through the
  // children.
  std::function<void(const SceneObject&)> visit = [&](const SceneObject& object) {
    if (const auto* renderer = object.GetBehaviour<MeshRenderer>(); renderer && renderer->mesh) {
      const Mesh& mesh = *renderer->mesh;
      // Mesh positions are in the object's own units, so the scale is applied before measuring: a
      // piece 10 long scaled by 3 counts as 30, which is still allowed.
      const float scale = std::fabs(object.LossyScale().z);
      float longest = 0;
      // Testing i + 2 against the size avoids the unsigned wrap that size - 2 would give on an
      // empty index list.
      for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // Starting from the opposite infinities lets the first corner set both ends. Corners at z
        // 0, 30 and 0 give low 0, high 30 and a length of 30.
        float low = INFINITY, high = -INFINITY;
        for (std::size_t k = 0; k < 3; ++k) {
          const float z = mesh.positions[mesh.indices[i + k]].z * scale;
          low = std::min(low, z);
          high = std::max(high, z);
        }
        longest = std::max(longest, high - low);
      }
      ++meshes;
      EXPECT_LE(longest, kLongest) << object.Name() << " (" << mesh.name << ")";
    }
    for (const ObjectHandle& child : object.Children()) {
      if (const SceneObject* c = child.Get()) visit(*c);
    }
  };
  for (const ObjectHandle& root : scene.roots) {
    if (const SceneObject* object = root.Get()) visit(*object);
  }
  // Without this, a scene in which no mesh was found would pass.
  EXPECT_GT(meshes, 0);
}

}  // namespace
}  // namespace tramvolta::content
