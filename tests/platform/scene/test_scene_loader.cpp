// Scene and template files: fields set by name for every kind of value, the dump of fields,
// template copies whose references stay inside the copy, and the refusal of bad files with
// the place of each fault.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "scene_fixture.h"
#include "support/temp_dir.h"

namespace tramvolta::platform {
namespace {

using namespace scene_fixture;

// Parses small scene texts with a real loader and compares the objects, field values and messages
// that come out. The fixture gives each test a fresh world, factory, resource library and template
// folder; a test writes its templates first and then calls ParseScene, whose result carries root
// objects on success and problems on refusal. Good loads are inspected through those roots or
// written back as JSON, while faulty texts come from a table, one test per entry, and must leave
// the world's roots as they were. The last test has the world itself load files by name through a
// scene builder.
class SceneLoaderTest : public ::testing::Test {
 protected:
  // The names registered here also appear in the expected refusals, for instance "(Gadget,
  // Label)", "a sound clip (Coin)" and "(Default, ZNV-Terrain)". Registering another type, clip or
  // layer therefore changes those messages and the table has to follow.
  SceneLoaderTest() {
    factory.Register<Gadget>("Gadget");
    factory.Register<Label>("Label");
    resources.DefineKind<TestClip>("sound clip");
    auto clip = std::make_shared<TestClip>();
    // Set while the pointer is still non-const, because the library is given the clip as const. A
    // test reads this name back through the gadget's field.
    clip->name = "Coin";
    resources.Add<const TestClip>("Coin", clip);
    world.DefineLayer(8, "ZNV-Terrain");
  }

  // The stream is a temporary, so the file is flushed and closed when the statement ends and is
  // complete before a later parse reads it. A scene refers to it by the name without ".json".
  void WriteTemplate(const std::string& name, const std::string& text) {
    std::ofstream(dir / (name + ".json")) << text;
  }

  test_support::TempDir dir;
  World world;
  BehaviourFactory factory;
  ResourceLibrary resources;
  // Must stay the last member: members are built in declaration order and this one is given the
  // four above, and it is destroyed before them. The constructor's body registers types, clip and
  // layer only after the loader exists.
  SceneLoader loader{world, factory, resources, dir.path()};
};

TEST_F(SceneLoaderTest, SetsEveryKindOfFieldByName) {
  // The scene below uses "Coin" both for this template and for the sound clip. They do not clash,
  // since the kind of the field decides where the name is looked up.
  WriteTemplate("Coin", R"({"objects": [{"name": "Coin"}]})");
  // Paths start at a root object of the file. The gadget on Root names Root/Child, which is
  // written further down, so a reference may point at an object that comes later in the text.
  SceneLoadResult result = loader.ParseScene(R"({"objects": [
    {"name": "Root", "layer": "ZNV-Terrain", "tag": "Track", "position": [1, 2, 3],
     "rotation": [0, 90, 0], "scale": 2,
     "behaviours": [{"type": "Gadget", "flag": true, "count": 7, "speed": 2.5, "title": "hé",
       "offset": [1, 2], "place": [3, 4, 5], "turn": [0, 90, 0], "tint": "#ff000080",
       "mode": "fly", "target": "Root/Child", "label": "Root/Child", "clip": "Coin",
       "prefab": "Coin", "argument": 3, "steps": [0.5, 1.5], "targets": ["Root", "Root/Child"],
       "margin": {"left": 4}, "calls": [{"target": "Root", "routine": "Go", "argument": "x"}]}],
     "children": [{"name": "Child", "active": false,
                   "behaviours": [{"type": "Label", "text": "hi"}]}]}
  ]})",
                                             "inline.json");
  // Stops the test here with the loader's problems as output, since the lines below dereference
  // the first root and its child without checking.
  ASSERT_TRUE(result.Ok()) << result.Text();
  ASSERT_EQ(result.roots.size(), 1u);
  SceneObject& root = *result.roots[0].Get();
  SceneObject& child = *root.FindChild("Child");
  EXPECT_EQ(root.Layer(), 8);
  EXPECT_EQ(root.Tag(), "Track");
  EXPECT_EQ(root.LocalPosition(), (Vector3{1, 2, 3}));
  EXPECT_NEAR(root.LocalEulerAngles().y, 90, 1e-3);
  // A single number for the scale goes to all three axes.
  EXPECT_EQ(root.LocalScale(), (Vector3{2, 2, 2}));
  EXPECT_TRUE(root.ActiveInHierarchy());
  EXPECT_FALSE(child.ActiveSelf());

  const Gadget& g = *root.GetBehaviour<Gadget>();
  EXPECT_TRUE(g.flag);
  EXPECT_EQ(g.count, 7);
  EXPECT_EQ(g.speed, 2.5f);
  EXPECT_EQ(g.title, "hé");
  EXPECT_EQ(g.offset, (Vector2{1, 2}));
  EXPECT_EQ(g.place, (Vector3{3, 4, 5}));
  // The file gives Euler angles in degrees while the field holds a quaternion, so the way there
  // and back is compared with a tolerance.
  EXPECT_NEAR(g.turn.EulerAngles().y, 90, 1e-3);
  EXPECT_EQ(g.tint.r, 1.0f);
  // Eight hex digits carry the alpha last: 80 is 128, giving 128/255, about 0.502.
  EXPECT_NEAR(g.tint.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(g.mode, Mode::fly);
  EXPECT_EQ(g.target.Get(), &child);
  // The path names an object, and the field receives the Label found on it. That Child is inactive
  // does not stop either reference from resolving.
  ASSERT_NE(g.label.Get(), nullptr);
  EXPECT_EQ(g.label.Get()->text, "hi");
  ASSERT_NE(g.clip, nullptr);
  EXPECT_EQ(g.clip->name, "Coin");
  ASSERT_TRUE(g.prefab);
  // The field leads to the template itself, not to a copy placed in the world.
  EXPECT_TRUE(g.prefab.Get()->IsTemplate());
  // The argument keeps the kind it had in the JSON: 3 arrives as an int here and "x" as a string
  // in the call below. std::get throws if another kind is held.
  EXPECT_EQ(std::get<int>(g.argument), 3);
  EXPECT_EQ(g.steps, (std::vector<float>{0.5f, 1.5f}));
  ASSERT_EQ(g.targets.size(), 2u);
  EXPECT_EQ(g.targets[0].Get(), &root);
  EXPECT_EQ(g.targets[1].Get(), &child);
  EXPECT_EQ(g.margin.left, 4.0f);
  // The file sets only the left margin; a member it leaves out keeps its default.
  EXPECT_EQ(g.margin.right, 0.0f);
  ASSERT_EQ(g.calls.size(), 1u);
  EXPECT_EQ(g.calls[0].target.Get(), &root);
  EXPECT_EQ(g.calls[0].routine, "Go");
  EXPECT_EQ(std::get<std::string>(g.calls[0].argument), "x");
  // The creation hooks ran once the whole file was in place.
  EXPECT_TRUE(g.linkedAtCreation);
}

TEST_F(SceneLoaderTest, DumpWritesEveryFieldAsAFileWouldSayIt) {
  SceneLoadResult result = loader.ParseScene(R"({"objects": [
    {"name": "Root", "children": [{"name": "Child", "behaviours": [{"type": "Label"}]}],
     "behaviours": [{"type": "Gadget", "count": 3, "mode": "run", "target": "Root/Child",
                     "clip": "Coin", "tint": [0, 0.5, 1], "margin": {"right": 2}}]}]})",
                                             "dump.json");
  ASSERT_TRUE(result.Ok()) << result.Text();
  std::ostringstream out;
  JsonWriter writer(out);
  WriteFields(*result.roots[0].Get()->GetBehaviour<Gadget>(), writer);
  nlohmann::json dump = nlohmann::json::parse(out.str());
  EXPECT_EQ(dump["count"], 3);
  EXPECT_EQ(dump["mode"], "run");
  // References are written as the full path from the root, the form a scene file accepts, rather
  // than as the object's bare name.
  EXPECT_EQ(dump["target"], "Root/Child");
  EXPECT_EQ(dump["label"], nullptr);
  EXPECT_EQ(dump["clip"], "Coin");
  // Three components were given and the alpha comes out as 1. The chosen values are exact in
  // binary, so the numbers can be compared without a tolerance.
  EXPECT_EQ(dump["tint"], nlohmann::json::parse("[0, 0.5, 1, 1]"));
  EXPECT_EQ(dump["margin"], nlohmann::json::parse(R"({"left": 0, "right": 2})"));
  EXPECT_EQ(dump["calls"], nlohmann::json::array());
  // The expected count comes from the table that Gadget declares, not from a fixed number, so
  // fields the scene left at their defaults must be written as well.
  EXPECT_EQ(dump.size(), Gadget::FieldTableOf().All().size());
}

TEST_F(SceneLoaderTest, ReferencesInsideATemplateCopyPointIntoTheCopy) {
  // Paths in a template start at the template's own root, Coin. They have to keep working in
  // copies that a scene renames to Left and Right.
  WriteTemplate("Coin", R"({"objects": [{"name": "Coin", "children": [{"name": "Mesh"}],
    "behaviours": [{"type": "Gadget", "target": "Coin/Mesh", "targets": ["Coin"]}]}]})");
  SceneLoadResult result = loader.ParseScene(R"({"objects": [
    {"name": "Row", "children": [
      {"template": "Coin", "name": "Left", "position": [-5, 0, 0]},
      {"template": "Coin", "name": "Right", "position": [5, 0, 0]}]},
    {"template": "Coin", "active": false}]})",
                                             "row.json");
  ASSERT_TRUE(result.Ok()) << result.Text();
  ASSERT_EQ(result.roots.size(), 2u);
  SceneObject& row = *result.roots[0].Get();
  // Both copies are checked because one alone could not show a mix-up: a reference into the
  // template, or into the other copy, fails for at least one of them.
  for (const char* name : {"Left", "Right"}) {
    SCOPED_TRACE(name);
    SceneObject* copy = row.FindChild(name);
    ASSERT_NE(copy, nullptr);
    const Gadget& g = *copy->GetBehaviour<Gadget>();
    EXPECT_EQ(g.target.Get(), copy->FindChild("Mesh"));
    EXPECT_EQ(g.targets[0].Get(), copy);
    EXPECT_TRUE(copy->ActiveInHierarchy());
  }
  EXPECT_EQ(row.FindChild("Right")->LocalPosition().x, 5.0f);
  // This placement gives no name, so the copy keeps the template root's name, and its "active"
  // applies to the copy alone.
  SceneObject& loose = *result.roots[1].Get();
  EXPECT_EQ(loose.Name(), "Coin");
  EXPECT_EQ(loose.Parent(), nullptr);
  EXPECT_FALSE(loose.ActiveSelf());
  // The template itself stays out of the world, loaded once for all three copies.
  EXPECT_EQ(world.Roots().size(), 2u);
}

TEST_F(SceneLoaderTest, ACopyTakesItsPlacementsOwnFieldsBehavioursAndChildren) {
  WriteTemplate("Coin", R"({"objects": [{"name": "Coin", "children": [{"name": "Mesh"}],
    "behaviours": [{"type": "Gadget", "count": 3, "speed": 2, "target": "Coin/Mesh"}]}]})");
  // Two sets of paths meet in the Rare copy: "Coin/Mesh" comes from the template and is looked up
  // in the copy, while "Row/Other" comes from the placement and is looked up among the scene's
  // objects.
  SceneLoadResult result = loader.ParseScene(R"({"objects": [
    {"name": "Row", "children": [
      {"name": "Other"},
      {"template": "Coin", "name": "Rare",
       "behaviours": [{"type": "Gadget", "count": 7, "targets": ["Row/Other"]},
                      {"type": "Label", "text": "added"}],
       "children": [{"name": "Sparkle"}]},
      {"template": "Coin", "name": "Plain"}]}]})",
                                             "row.json");
  ASSERT_TRUE(result.Ok()) << result.Text();
  SceneObject& row = *result.roots[0].Get();
  SceneObject& rare = *row.FindChild("Rare");
  // Plain comes after Rare in the file, so it would show any change that placing Rare had made to
  // the shared template.
  SceneObject& plain = *row.FindChild("Plain");
  // One behaviour of the type, with the placement's fields over the template's.
  ASSERT_EQ(rare.Behaviours().size(), 2u);
  // Merging goes field by field: count is 7 from the placement instead of 3, while speed stays 2
  // because the placement does not mention it.
  const Gadget& g = *rare.GetBehaviour<Gadget>();
  EXPECT_EQ(g.count, 7);
  EXPECT_EQ(g.speed, 2.0f);
  EXPECT_EQ(g.target.Get(), rare.FindChild("Mesh"));
  ASSERT_EQ(g.targets.size(), 1u);
  EXPECT_EQ(g.targets[0].Get(), row.FindChild("Other"));
  EXPECT_EQ(rare.GetBehaviour<Label>()->text, "added");
  EXPECT_NE(rare.FindChild("Sparkle"), nullptr);
  // The other copy and the template are untouched.
  EXPECT_EQ(plain.GetBehaviour<Gadget>()->count, 3);
  EXPECT_EQ(plain.GetBehaviour<Label>(), nullptr);
  EXPECT_EQ(plain.FindChild("Sparkle"), nullptr);
}

struct BadFile {
  // Also becomes the name of the generated test, with every character other than a letter or digit
  // turned into '_', so two entries must still differ after that.
  const char* what;
  const char* text;
  const char* message;  // a fragment of the one expected message
};

// GoogleTest builds the fixture anew for each entry, so no entry sees the objects or loaded
// templates of another.
class SceneRefusalTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneRefusalTest, RefusesWithThePlaceAndWhatWasExpected) {
  // Loop1 holds a copy of Loop2 and Loop2 one of Loop1, so loading either would never end without
  // a check. The table enters at Loop1, hence the chain Loop1 → Loop2 → Loop1 in its message.
  WriteTemplate("Loop1", R"({"objects": [{"name": "A", "children": [{"template": "Loop2"}]}]})");
  WriteTemplate("Loop2", R"({"objects": [{"name": "B", "children": [{"template": "Loop1"}]}]})");
  // The fault sits in the template, not in the scene that places it, so the message has to name
  // Broken.json and the place inside it.
  WriteTemplate("Broken", R"({"objects": [{"name": "B", "colour": 1}]})");
  const BadFile& bad = GetParam();
  const std::size_t before = world.Roots().size();
  SceneLoadResult result = loader.ParseScene(bad.text, "bad.json");
  ASSERT_FALSE(result.Ok()) << bad.what;
  // The result must hold no roots at once, whereas the world is compared only after a frame, which
  // leaves time for a deferred removal.
  EXPECT_TRUE(result.roots.empty());
  std::string text = result.Text();
  EXPECT_NE(text.find(bad.message), std::string::npos) << bad.what << ":\n" << text;
  // Nothing of a refused file stays in the world.
  world.Frame(1.0f / 60);
  EXPECT_EQ(world.Roots().size(), before);
}

const BadFile kBadFiles[] = {
    {"not JSON", "{\"objects\": [\n  {\"name\": }]}",
     "bad.json: line 2, column 12: expected valid JSON"},
    {"not UTF-8", "{\"objects\": [{\"name\": \"\xC3\x28\"}]}",
     "line 1, column 24: expected UTF-8 text"},
    {"no objects", "{}", "bad.json: objects: expected an array, found nothing"},
    {"unknown key of an object", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
     "objects/A/positon: expected one of the keys name, active, tag, layer, position"},
    {"unknown top key", R"({"objects": [], "extra": 1})",
     "bad.json: extra: expected one of the keys objects"},
    {"unknown behaviour type", R"({"objects": [{"name": "A", "behaviours": [{"type": "Gizmo"}]}]})",
     "objects/A/behaviours/Gizmo/type: expected a behaviour type the game knows (Gadget, Label), "
     "found the string \"Gizmo\""},
    {"unknown field",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "sped": 1}]}]})",
     "objects/A/behaviours/Gadget/sped: expected one of the keys type, enabled, flag"},
    {"wrong type of a field",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "count": "three"}]}]})",
     "objects/A/behaviours/Gadget/count: expected a whole number, found the string \"three\""},
    {"short vector",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "place": [1, 2]}]}]})",
     "objects/A/behaviours/Gadget/place: expected an array of 3 values, found an array of 2 "
     "values"},
    {"place of a repeated name",
     R"({"objects": [{"name": "S", "children": [{"name": "C"}, {"name": "C",
       "behaviours": [{"type": "Gadget", "flag": 1}]}]}]})",
     "objects/S/C[1]/behaviours/Gadget/flag: expected true or false, found 1"},
    {"bad enum",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "mode": "swim"}]}]})",
     "Gadget/mode: expected one of \"walk\", \"run\", \"fly\", found the string \"swim\""},
    {"dangling reference",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "target": "A/Nothing"}]}]})",
     "Gadget/target: expected a path of an object of this file; there is no \"Nothing\" under A"},
    {"ambiguous reference",
     R"({"objects": [{"name": "C"}, {"name": "C"},
       {"name": "A", "behaviours": [{"type": "Gadget", "target": "C"}]}]})",
     "2 are named \"C\" among the file's objects, write C[0] to C[1]"},
    {"reference to an object without the behaviour",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "label": "A"}]}]})",
     "Gadget/label: expected a path to an object with a Label, found the string \"A\""},
    {"deep reference into a list",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "targets": ["A", "B"]}]}]})",
     "Gadget/targets[1]: expected a path of an object of this file; there is no \"B\""},
    {"unknown resource",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "clip": "Jump"}]}]})",
     "Gadget/clip: expected the name of a sound clip (Coin), found the string \"Jump\""},
    {"unknown layer", R"({"objects": [{"name": "A", "layer": "Water"}]})",
     "objects/A/layer: expected a layer the game defines (Default, ZNV-Terrain)"},
    {"missing template", R"({"objects": [{"template": "Nowhere"}]})",
     "objects/Nowhere/template: expected the name of a good template"},
    {"a path in a template name", R"({"objects": [{"template": "../scenes/X"}]})",
     "template: expected the name of a template: letters, digits"},
    {"cycle between templates", R"({"objects": [{"template": "Loop1"}]})",
     "expected a template that does not hold a copy of itself (Loop1 → Loop2 → Loop1)"},
    {"a template with a fault", R"({"objects": [{"template": "Broken"}]})",
     "Broken.json: objects/B/colour: expected one of the keys"},
    {"name with a slash", R"({"objects": [{"name": "A/B"}]})",
     "name: expected a name without '/', '[' or ']'"},
    {"a call of a routine nothing exposes",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget",
       "calls": [{"target": "A", "routine": "Go"}, {"target": "A", "routine": "Stop"}]}]}]})",
     "objects/A/behaviours/Gadget/calls[1]: expected a routine its target exposes"},
    {"unknown key in a nested struct",
     R"({"objects": [{"name": "A", "behaviours": [{"type": "Gadget", "margin": {"top": 1}}]}]})",
     "Gadget/margin/top: expected one of the keys left, right"},
};

INSTANTIATE_TEST_SUITE_P(BadFiles, SceneRefusalTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                           // GoogleTest accepts only letters, digits and underscores here: "not
                           // UTF-8" becomes "not_UTF_8". The cast matters because isalnum is
                           // undefined for negative char values.
                           std::string name;
                           for (const char* c = info.param.what; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST_F(SceneLoaderTest, ReportsEveryProblemOfAFileNotJustTheFirst) {
  SceneLoadResult result = loader.ParseScene(R"({"objects": [
    {"name": "A", "layer": "Water", "behaviours": [{"type": "Gadget", "count": 1.5}]},
    {"name": "B", "scale": "big"}]})",
                                             "many.json");
  // The three are the unknown layer and the fractional count in A, and the scale in B. Loading
  // thus goes on after a fault, both within an object and on to the next one.
  EXPECT_EQ(result.problems.size(), 3u) << result.Text();
}

TEST_F(SceneLoaderTest, WorldLoadsSceneFilesByName) {
  // Scene files get a folder of their own, apart from the fixture's folder, which the loader uses
  // for templates.
  test_support::TempDir scenes;
  std::ofstream(scenes / "Menu.json") << R"({"objects": [{"name": "Page"}]})";
  std::ofstream(scenes / "Bad.json") << R"({"objects": [{"name": 3}]})";
  world.SetSceneBuilder(SceneFileBuilder(loader, scenes.path()));
  world.LoadScene("Menu");
  // The scene is checked only after a frame, so the test does not rely on LoadScene building it at
  // once.
  world.Frame(1.0f / 60);
  EXPECT_EQ(world.SceneName(), "Menu");
  ASSERT_EQ(world.Roots().size(), 1u);
  EXPECT_EQ(world.Roots()[0].Get()->Name(), "Page");

  std::string error;
  // Calling a builder directly gives access to its return value and error text, which LoadScene
  // does not hand back here.
  World::SceneBuilder builder = SceneFileBuilder(loader, scenes.path());
  EXPECT_FALSE(builder(world, "Bad", &error));
  // An object without a usable name appears as '?' in the place, since there is nothing else to
  // call it by.
  EXPECT_NE(error.find("Bad.json: objects/?/name: expected a non-empty string, found 3"),
            std::string::npos)
      << error;
  // This name leads out of the scene folder, and the builder returns false for it too.
  EXPECT_FALSE(builder(world, "../Menu", &error));
}

}  // namespace
}  // namespace tramvolta::platform
