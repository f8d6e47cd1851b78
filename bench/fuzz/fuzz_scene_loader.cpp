// libFuzzer target: any bytes handed to the scene and template loader (and so to the JSON
// reader under it) must give a scene or a list of problems each naming the file, never a fault
// the sanitizers see. The behaviours of the loader's tests have a field of every kind a file
// can set.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "../../tests/platform/scene/scene_fixture.h"
#include "platform/core/fields.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"

namespace {

using namespace tramvolta::platform;
using namespace tramvolta::platform::scene_fixture;

std::filesystem::path TemplatesDir() {
  static const std::filesystem::path dir =
      [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("fuzz-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "Gem.json")
            << R"({"objects": [{"name": "Gem", "children": [{"name": "Shine"}],
      "behaviours": [{"type": "Gadget", "target": "Gem/Shine"}]}]})";
        std::ofstream(d / "Loop.json")
            << R"({"objects": [{"name": "L", "children": [{"template": "Loop"}]}]})";
        return d;
      }();
  return dir;
}

bool AllNamed(const SceneLoadResult& result, std::string_view source) {
  for (const std::string& line : result.problems) {
    if (line.rfind(std::string(source) + ": ", 0) != 0 && line.find(".json: ") == std::string::npos)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  World world;
  world.DefineLayer(8, "ZNV-Terrain");
  BehaviourFactory factory;
  factory.Register<Gadget>("Gadget");
  factory.Register<Label>("Label");
  ResourceLibrary resources;
  resources.DefineKind<TestClip>("sound clip");
  auto clip = std::make_shared<TestClip>();
  clip->name = "Coin";
  resources.Add<const TestClip>("Coin", clip);
  SceneLoader loader(world, factory, resources, TemplatesDir());

  SceneLoadResult scene = loader.ParseScene(text, "fuzz.json");
  if (!scene.Ok() && (!scene.roots.empty() || !AllNamed(scene, "fuzz.json"))) std::abort();
  for (const ObjectHandle& root : scene.roots) {
    if (root.Get() == nullptr) std::abort();
  }
  SceneLoadResult asTemplate = loader.ParseTemplate(text, "fuzz-template.json", "Fuzz");
  if (!asTemplate.Ok() && !AllNamed(asTemplate, "fuzz-template.json")) std::abort();
  world.Frame(1.0f / 60);
  return 0;
}
