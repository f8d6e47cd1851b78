// Behaviour types with a field of every kind a scene or template file can set, shared by the
// scene loader's tests and its fuzz target so that both reach the same loader paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace tramvolta::platform::scene_fixture {

struct TestClip : Resource {};

class Label final : public BehaviourOf<Label> {
 public:
  std::string text;
  static void DeclareFields(FieldsOf<Label>& f) { f.Add("text", &Label::text); }
};

enum class Mode { walk, run, fly };

struct Margin {
  float left = 0;
  float right = 0;
};

struct Call {
  ObjectHandle target;
  std::string routine;
  MessageArg argument;
};

// One field of every kind a file can set.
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
  ResourceRef<TestClip> clip;
  TemplateRef prefab;
  MessageArg argument;
  std::vector<float> steps;
  std::vector<ObjectHandle> targets;
  Margin margin;
  std::vector<Call> calls;
  std::uint32_t layers = 0;
  // Whether the references were already set when the creation hook ran.
  bool linkedAtCreation = false;

  void OnCreated() override { linkedAtCreation = static_cast<bool>(target); }
  void Go() {}
  static void DeclareRoutines(RoutinesOf<Gadget>& r) { r.Add("Go", &Gadget::Go); }

  static void DeclareFields(FieldsOf<Gadget>& f) {
    f.Add("flag", &Gadget::flag).Add("count", &Gadget::count).Add("speed", &Gadget::speed);
    f.Add("title", &Gadget::title).Add("offset", &Gadget::offset).Add("place", &Gadget::place);
    f.Add("turn", &Gadget::turn).Add("tint", &Gadget::tint);
    f.Add("mode", &Gadget::mode, {{"walk", Mode::walk}, {"run", Mode::run}, {"fly", Mode::fly}});
    f.Add("target", &Gadget::target).Add("label", &Gadget::label).Add("clip", &Gadget::clip);
    f.Add("prefab", &Gadget::prefab).Add("argument", &Gadget::argument);
    f.Add("steps", &Gadget::steps).Add("targets", &Gadget::targets);
    f.Add("margin", &Gadget::margin,
          [](FieldsOf<Margin>& m) { m.Add("left", &Margin::left).Add("right", &Margin::right); });
    f.Add("calls", &Gadget::calls, [](FieldsOf<Call>& c) {
      c.Add("target", &Call::target).Add("routine", &Call::routine);
      c.Add("argument", &Call::argument);
      // Checked once the target is known, as a button's binding is.
      c.Check([](const Call& call) -> std::optional<std::string> {
        if (const SceneObject* target = call.target.Get()) {
          for (const auto& b : target->Behaviours()) {
            if (b->Routines().Has(call.routine)) return std::nullopt;
          }
        }
        return "a routine its target exposes";
      });
    });
    f.AddLayerMask("layers", &Gadget::layers);
  }
};

}  // namespace tramvolta::platform::scene_fixture
