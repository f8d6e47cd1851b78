// libFuzzer target: any bytes handed to the scene and template loader (and so to the JSON
// reader under it) must give a scene or a list of problems each naming the file, never a fault
// the sanitizers see. The behaviours here have a field of every kind a file can set.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/fields.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"

namespace {

using namespace tramvolta::platform;

struct Clip : Resource {};

class Label final : public BehaviourOf<Label> {
 public:
  std::string text;
  static void DeclareFields(FieldsOf<Label>& f) { f.Add("text", &Label::text); }
};

enum class Mode { walk, run };
struct Call {
  ObjectHandle target;
  std::string routine;
  MessageArg argument;
};

class Gadget final : public BehaviourOf<Gadget> {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string title;
  Vector2 offset;
  Vector3 place;
  Quaternion turn;
  Colour tint;
  Mode mode = Mode::walk;
  ObjectHandle target;
  BehaviourRef<Label> label;
  ResourceRef<Clip> clip;
  TemplateRef prefab;
  std::vector<ObjectHandle> targets;
  std::vector<Call> calls;
  std::uint32_t layers = 0;

  static void DeclareFields(FieldsOf<Gadget>& f) {
    f.Add("flag", &Gadget::flag).Add("count", &Gadget::count).Add("speed", &Gadget::speed);
    f.Add("title", &Gadget::title).Add("offset", &Gadget::offset).Add("place", &Gadget::place);
    f.Add("turn", &Gadget::turn).Add("tint", &Gadget::tint);
    f.Add("mode", &Gadget::mode, {{"walk", Mode::walk}, {"run", Mode::run}});
    f.Add("target", &Gadget::target).Add("label", &Gadget::label).Add("clip", &Gadget::clip);
    f.Add("prefab", &Gadget::prefab).Add("targets", &Gadget::targets);
    f.Add("calls", &Gadget::calls, [](FieldsOf<Call>& c) {
      c.Add("target", &Call::target)
          .Add("routine", &Call::routine)
          .Add("argument", &Call::argument);
    });
    f.AddLayerMask("layers", &Gadget::layers);
  }
};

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
  resources.DefineKind<Clip>("sound clip");
  auto clip = std::make_shared<Clip>();
  clip->name = "Coin";
  resources.Add<const Clip>("Coin", clip);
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
