// The dump of the world's objects: the tree, placements and every behaviour with its type's
// name and declared fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/scene/scene_dump.h"

namespace tramvolta::platform {
namespace {

class Sign final : public BehaviourOf<Sign> {
 public:
  std::string text = "Play";
  int size = 12;
  static void DeclareFields(FieldsOf<Sign>& f) {
    f.Add("text", &Sign::text).Add("size", &Sign::size);
  }
};

class Unnamed final : public BehaviourOf<Unnamed> {};

TEST(SceneDump, WritesTheTreeWithEachBehavioursFields) {
  World world;
  world.DefineLayer(8, "ZNV-Terrain");
  SceneObject& root = world.CreateObject("Track");
  root.SetLayer(8);
  root.SetTag("Road");
  SceneObject& child = world.CreateObject("Board", &root);
  child.SetLocalPosition({0, 2, 5});
  child.SetActive(false);
  child.AddBehaviour<Sign>().size = 30;
  child.AddBehaviour<Unnamed>();
  BehaviourFactory factory;
  factory.Register<Sign>("Sign");

  std::ostringstream text;
  JsonWriter out(text);
  WriteSceneObjects(world, factory, out);
  const auto dump = nlohmann::json::parse(text.str());

  ASSERT_EQ(dump.size(), 1u);
  EXPECT_EQ(dump[0]["name"], "Track");
  EXPECT_EQ(dump[0]["layer"], "ZNV-Terrain");
  EXPECT_EQ(dump[0]["tag"], "Road");
  const auto& board = dump[0]["children"][0];
  EXPECT_EQ(board["active"], false);
  EXPECT_EQ(board["position"], nlohmann::json::parse("[0, 2, 5]"));
  EXPECT_EQ(board["behaviours"][0]["type"], "Sign");
  EXPECT_EQ(board["behaviours"][0]["fields"],
            nlohmann::json::parse(R"({"text":"Play","size":30})"));
  // A type without a name in the factory goes by its C++ name.
  EXPECT_NE(board["behaviours"][1]["type"].get<std::string>().find("Unnamed"), std::string::npos);
}

}  // namespace
}  // namespace tramvolta::platform
