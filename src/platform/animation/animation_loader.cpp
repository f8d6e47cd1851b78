#include "platform/animation/animation_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/core/file_util.h"

namespace tramvolta::platform {

namespace {

using Json = nlohmann::json;

// Every object may carry a note for the people who edit the file.
constexpr const char* kCommentKey = "comment";
// Names from a file are echoed in messages; a hostile one must not flood the log.
constexpr std::size_t kMaxEchoedName = 40;

std::string Number(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  return std::string(buffer, result.ptr);
}

// A name from the file, quoted, cut short and with control characters made visible.
std::string Quote(std::string_view name) {
  std::string out = "\"";
  for (std::size_t i = 0; i < name.size() && i < kMaxEchoedName; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    out += c < 0x20 || c == 0x7f ? '?' : name[i];
  }
  if (name.size() > kMaxEchoedName) out += "...";
  return out + "\"";
}

std::string Member(const std::string& place, std::string_view key) {
  return place.empty() ? std::string(key) : place + "." + std::string(key);
}

std::string Element(const std::string& place, std::string_view key, std::size_t index) {
  return Member(place, key) + "[" + std::to_string(index) + "]";
}

// Collects the first fault; every check after it is a no-op that reports failure.
class Checker {
 public:
  bool Fail(const std::string& place, const std::string& what) {
    if (error_.empty()) error_ = place.empty() ? what : place + ": " + what;
    return false;
  }
  const std::string& Error() const { return error_; }

  bool Object(const Json& node, const std::string& place) {
    return node.is_object() || Fail(place, "expected an object");
  }

  bool OnlyKeys(const Json& object, const std::string& place,
                std::initializer_list<std::string_view> keys) {
    for (const auto& item : object.items()) {
      const std::string& key = item.key();
      if (key == kCommentKey) continue;
      if (std::find(keys.begin(), keys.end(), key) == keys.end())
        return Fail(place, "unknown key " + Quote(key));
    }
    return true;
  }

  // A number that fits a float; `present` tells whether the key was there at all.
  bool Number(const Json& object, const std::string& place, std::string_view key, double& out,
              bool required, bool* present = nullptr) {
    auto at = object.find(key);
    if (present != nullptr) *present = at != object.end();
    if (at == object.end()) {
      return !required || Fail(place, "expected a number for " + std::string(key));
    }
    if (!at->is_number()) return Fail(place, "expected a number for " + std::string(key));
    out = at->get<double>();
    if (!std::isfinite(out) || std::fabs(out) > std::numeric_limits<float>::max())
      return Fail(place, "expected a number within the range of a float for " + std::string(key));
    return true;
  }

  bool String(const Json& object, const std::string& place, std::string_view key, std::string& out,
              bool required, bool nonEmpty) {
    auto at = object.find(key);
    const char* what = nonEmpty ? "expected a non-empty string for " : "expected a string for ";
    if (at == object.end()) return !required || Fail(place, what + std::string(key));
    if (!at->is_string()) return Fail(place, what + std::string(key));
    out = at->get<std::string>();
    return !(nonEmpty && out.empty()) || Fail(place, what + std::string(key));
  }

  // An optional array; `out` is null when the key is absent.
  bool Array(const Json& object, const std::string& place, std::string_view key, const Json*& out,
             bool required, bool nonEmpty) {
    out = nullptr;
    auto at = object.find(key);
    const char* what = nonEmpty ? "expected a non-empty array for " : "expected an array for ";
    if (at == object.end()) return !required || Fail(place, what + std::string(key));
    if (!at->is_array() || (nonEmpty && at->empty())) return Fail(place, what + std::string(key));
    out = &*at;
    return true;
  }

  bool Wrap(const Json& object, const std::string& place, WrapMode& out) {
    std::string text;
    bool present = object.contains("wrap");
    if (!String(object, place, "wrap", text, false, false)) return false;
    if (!present) return true;
    if (text == "once") {
      out = WrapMode::once;
    } else if (text == "loop") {
      out = WrapMode::loop;
    } else {
      return Fail(place, "expected \"once\" or \"loop\" for wrap");
    }
    return true;
  }

 private:
  std::string error_;
};

// ---------------------------------------------------------------- clips

bool ReadVector(Checker& c, const Json& key, const std::string& place, std::size_t count,
                float* out) {
  auto found = key.find("value");
  const Json* value = found != key.end() ? &*found : nullptr;
  bool shaped = value != nullptr && value->is_array() && value->size() == count;
  for (std::size_t i = 0; shaped && i < count; ++i) {
    const Json& n = (*value)[i];
    shaped = n.is_number() && std::isfinite(n.get<double>()) &&
             std::fabs(n.get<double>()) <= std::numeric_limits<float>::max();
    if (shaped) out[i] = n.get<float>();
  }
  if (!shaped)
    return c.Fail(place, "expected an array of " + std::to_string(count) + " numbers for value");
  return true;
}

template <class Value, class Read>
bool ReadKeys(Checker& c, const Json& keys, const std::string& place, float length,
              std::vector<Keyframe<Value>>& out, Read read) {
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::string at = Element(place, "keys", k);
    const Json& key = keys[k];
    if (!c.Object(key, at) || !c.OnlyKeys(key, at, {"time", "value"})) return false;
    double time = 0;
    if (!c.Number(key, at, "time", time, true)) return false;
    if (time < 0 || time > length)
      return c.Fail(at,
                    "expected a time from 0 to the clip's length " + Number(length) + " for time");
    if (!out.empty() && !(static_cast<float>(time) > out.back().time))
      return c.Fail(at, "expected a time later than the previous key's " + Number(out.back().time) +
                            " for time");
    Keyframe<Value> frame;
    frame.time = static_cast<float>(time);
    if (!read(key, at, frame.value)) return false;
    out.push_back(frame);
  }
  return true;
}

bool ReadTrack(Checker& c, const Json& track, const std::string& place, AnimationClip& clip,
               std::map<std::string, std::size_t>& bonesByPath) {
  if (!c.Object(track, place) || !c.OnlyKeys(track, place, {"path", "property", "keys"}))
    return false;
  std::string path, property;
  const Json* keys = nullptr;
  if (!c.String(track, place, "path", path, false, false) ||
      !c.String(track, place, "property", property, true, true) ||
      !c.Array(track, place, "keys", keys, true, true))
    return false;

  auto [entry, added] = bonesByPath.emplace(path, clip.bones.size());
  if (added) {
    clip.bones.emplace_back();
    clip.bones.back().path = path;
  }
  BoneCurves& bone = clip.bones[entry->second];
  auto once = [&](bool taken) {
    return !taken || c.Fail(place, "expected one " + property + " track per path; " + Quote(path) +
                                       " has one already");
  };
  auto readVector3 = [&](const Json& key, const std::string& at, Vector3& v) {
    float f[3];
    if (!ReadVector(c, key, at, 3, f)) return false;
    v = {f[0], f[1], f[2]};
    return true;
  };
  const float length = clip.length;

  if (property == "position") {
    return once(!bone.position.empty()) &&
           ReadKeys(c, *keys, place, length, bone.position, readVector3);
  }
  if (property == "scale") {
    return once(!bone.scale.empty()) && ReadKeys(c, *keys, place, length, bone.scale, readVector3);
  }
  if (property == "rotation" || property == "euler") {
    if (!bone.rotation.empty() || !bone.euler.empty())
      return c.Fail(place, "expected one rotation or euler track per path; " + Quote(path) +
                               " has one already");
    if (property == "euler") return ReadKeys(c, *keys, place, length, bone.euler, readVector3);
    return ReadKeys(c, *keys, place, length, bone.rotation,
                    [&](const Json& key, const std::string& at, Quaternion& q) {
                      float f[4];
                      if (!ReadVector(c, key, at, 4, f)) return false;
                      q = {f[0], f[1], f[2], f[3]};
                      if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0)
                        return c.Fail(at, "expected a quaternion that is not all 0 for value");
                      q = q.Normalized();
                      return true;
                    });
  }
  if (property == "active") {
    return once(!bone.active.empty()) &&
           ReadKeys(c, *keys, place, length, bone.active,
                    [&](const Json& key, const std::string& at, bool& b) {
                      auto value = key.find("value");
                      if (value == key.end() || !value->is_boolean())
                        return c.Fail(at, "expected true or false for value");
                      b = value->get<bool>();
                      return true;
                    });
  }
  return c.Fail(place,
                "expected \"position\", \"rotation\", \"euler\", \"scale\" or \"active\" for "
                "property");
}

bool ReadEvent(Checker& c, const Json& event, const std::string& place, AnimationClip& clip) {
  if (!c.Object(event, place) || !c.OnlyKeys(event, place, {"time", "routine", "arg"}))
    return false;
  AnimationEvent e;
  double time = 0;
  if (!c.Number(event, place, "time", time, true) ||
      !c.String(event, place, "routine", e.routine, true, true))
    return false;
  if (time < 0 || time > clip.length)
    return c.Fail(
        place, "expected a time from 0 to the clip's length " + Number(clip.length) + " for time");
  e.time = static_cast<float>(time);
  if (auto arg = event.find("arg"); arg != event.end()) {
    if (arg->is_string()) {
      e.arg = arg->get<std::string>();
    } else if (arg->is_boolean()) {
      e.arg = arg->get<bool>();
    } else if (arg->is_number_integer()) {
      // Read as a wide integer first: a huge one must be refused, not wrapped.
      bool fits = arg->is_number_unsigned()
                      ? arg->get<std::uint64_t>() <=
                            static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                      : arg->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                            arg->get<std::int64_t>() <= std::numeric_limits<int>::max();
      if (!fits) return c.Fail(place, "expected a whole number within 32 bits for arg");
      e.arg = static_cast<int>(arg->get<std::int64_t>());
    } else if (arg->is_number_float()) {
      double value = 0;
      if (!c.Number(event, place, "arg", value, true)) return false;
      e.arg = static_cast<float>(value);
    } else {
      return c.Fail(place, "expected a string, a number or true or false for arg");
    }
  }
  clip.events.push_back(std::move(e));
  return true;
}

bool ReadClip(Checker& c, const Json& node, const std::string& place, AnimationClip& clip) {
  if (!c.Object(node, place) ||
      !c.OnlyKeys(node, place, {"name", "length", "wrap", "tracks", "events"}))
    return false;
  double length = 0;
  const Json* tracks = nullptr;
  const Json* events = nullptr;
  if (!c.String(node, place, "name", clip.name, true, true) ||
      !c.Number(node, place, "length", length, true))
    return false;
  if (!(length > 0)) return c.Fail(place, "expected a number above 0 for length");
  clip.length = static_cast<float>(length);
  if (!c.Wrap(node, place, clip.wrapMode) ||
      !c.Array(node, place, "tracks", tracks, false, false) ||
      !c.Array(node, place, "events", events, false, false))
    return false;
  std::map<std::string, std::size_t> bonesByPath;
  for (std::size_t i = 0; tracks != nullptr && i < tracks->size(); ++i) {
    if (!ReadTrack(c, (*tracks)[i], Element(place, "tracks", i), clip, bonesByPath)) return false;
  }
  for (std::size_t i = 0; events != nullptr && i < events->size(); ++i) {
    if (!ReadEvent(c, (*events)[i], Element(place, "events", i), clip)) return false;
  }
  // Players meet events in time order; those at the same time keep the file's order.
  std::stable_sort(
      clip.events.begin(), clip.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return true;
}

// ---------------------------------------------------------------- controllers

struct ClipNames {
  const AnimationLibrary& file;
  const AnimationLibrary* known;

  ResourceRef<AnimationClip> Find(std::string_view name) const {
    if (auto clip = file.Clip(name)) return clip;
    return known != nullptr ? known->Clip(name) : nullptr;
  }
};

bool ReadTransition(Checker& c, const Json& node, const std::string& place,
                    const AnimatorController& controller, const AnimatorLayer& layer,
                    bool fromAnyState, AnimatorTransition& t) {
  if (!c.Object(node, place) || !c.OnlyKeys(node, place, {"to", "trigger", "exitTime"}))
    return false;
  std::string to;
  double exitTime = 0;
  bool hasExitTime = false;
  if (!c.String(node, place, "to", to, true, true) ||
      !c.String(node, place, "trigger", t.trigger, false, true) ||
      !c.Number(node, place, "exitTime", exitTime, false, &hasExitTime))
    return false;
  t.target = layer.FindState(to);
  if (t.target < 0)
    return c.Fail(place, "expected the name of a state of this layer for to, not " + Quote(to));
  if (!t.trigger.empty() && controller.FindTrigger(t.trigger) < 0)
    return c.Fail(
        place, "expected a trigger the controller declares for trigger, not " + Quote(t.trigger));
  if (fromAnyState) {
    if (t.trigger.empty()) return c.Fail(place, "expected a trigger for trigger");
    if (hasExitTime) return c.Fail(place, "expected no exitTime in a transition from any state");
    return true;
  }
  if (hasExitTime) {
    if (exitTime < 0) return c.Fail(place, "expected a number of at least 0 for exitTime");
    t.exitTime = static_cast<float>(exitTime);
  }
  if (t.trigger.empty() && !hasExitTime)
    return c.Fail(place, "expected a trigger, an exitTime or both");
  return true;
}

bool ReadState(Checker& c, const Json& node, const std::string& place, const ClipNames& clips,
               AnimatorState& state) {
  if (!c.Object(node, place) ||
      !c.OnlyKeys(node, place, {"name", "clip", "speed", "wrap", "transitions"}))
    return false;
  std::string clipName;
  double speed = 1;
  const Json* transitions = nullptr;
  if (!c.String(node, place, "name", state.name, true, true) ||
      !c.String(node, place, "clip", clipName, false, true) ||
      !c.Number(node, place, "speed", speed, false) ||
      !c.Array(node, place, "transitions", transitions, false, false))
    return false;
  if (speed < 0) return c.Fail(place, "expected a number of at least 0 for speed");
  state.speed = static_cast<float>(speed);
  if (!clipName.empty()) {
    state.clip = clips.Find(clipName);
    if (!state.clip)
      return c.Fail(place, "expected the name of a loaded clip for clip, not " + Quote(clipName));
    state.wrapMode = state.clip->wrapMode;
  }
  return c.Wrap(node, place, state.wrapMode);
}

bool ReadLayer(Checker& c, const Json& node, const std::string& place, const ClipNames& clips,
               AnimatorController& controller, AnimatorLayer& layer) {
  if (!c.Object(node, place) || !c.OnlyKeys(node, place, {"name", "default", "states", "anyState"}))
    return false;
  std::string defaultName;
  const Json* states = nullptr;
  const Json* anyState = nullptr;
  if (!c.String(node, place, "name", layer.name, false, false) ||
      !c.String(node, place, "default", defaultName, false, true) ||
      !c.Array(node, place, "states", states, true, true) ||
      !c.Array(node, place, "anyState", anyState, false, false))
    return false;
  // All states first: transitions may lead to states further down.
  for (std::size_t i = 0; i < states->size(); ++i) {
    const std::string at = Element(place, "states", i);
    AnimatorState state;
    if (!ReadState(c, (*states)[i], at, clips, state)) return false;
    if (layer.FindState(state.name) >= 0)
      return c.Fail(at,
                    "expected a name no other state of the layer has, not " + Quote(state.name));
    layer.states.push_back(std::move(state));
  }
  for (std::size_t i = 0; i < states->size(); ++i) {
    const std::string at = Element(place, "states", i);
    const Json* transitions = nullptr;
    c.Array((*states)[i], at, "transitions", transitions, false, false);
    for (std::size_t j = 0; transitions != nullptr && j < transitions->size(); ++j) {
      AnimatorTransition t;
      if (!ReadTransition(c, (*transitions)[j], Element(at, "transitions", j), controller, layer,
                          false, t))
        return false;
      layer.states[i].transitions.push_back(std::move(t));
    }
  }
  for (std::size_t j = 0; anyState != nullptr && j < anyState->size(); ++j) {
    AnimatorTransition t;
    if (!ReadTransition(c, (*anyState)[j], Element(place, "anyState", j), controller, layer, true,
                        t))
      return false;
    layer.anyState.push_back(std::move(t));
  }
  if (!defaultName.empty()) {
    layer.defaultState = layer.FindState(defaultName);
    if (layer.defaultState < 0)
      return c.Fail(place, "expected the name of a state of this layer for default, not " +
                               Quote(defaultName));
  }
  return true;
}

bool ReadController(Checker& c, const Json& node, const std::string& place, const ClipNames& clips,
                    AnimatorController& controller) {
  if (!c.Object(node, place) || !c.OnlyKeys(node, place, {"name", "triggers", "layers"}))
    return false;
  const Json* triggers = nullptr;
  const Json* layers = nullptr;
  if (!c.String(node, place, "name", controller.name, true, true) ||
      !c.Array(node, place, "triggers", triggers, false, false) ||
      !c.Array(node, place, "layers", layers, true, true))
    return false;
  for (std::size_t i = 0; triggers != nullptr && i < triggers->size(); ++i) {
    const Json& trigger = (*triggers)[i];
    const std::string at = Element(place, "triggers", i);
    if (!trigger.is_string() || trigger.get_ref<const std::string&>().empty())
      return c.Fail(at, "expected a non-empty string");
    const std::string& name = trigger.get_ref<const std::string&>();
    if (controller.FindTrigger(name) >= 0)
      return c.Fail(at, "expected a trigger not declared before, not " + Quote(name));
    controller.triggers.push_back(name);
  }
  for (std::size_t i = 0; i < layers->size(); ++i) {
    AnimatorLayer layer;
    if (!ReadLayer(c, (*layers)[i], Element(place, "layers", i), clips, controller, layer))
      return false;
    controller.layers.push_back(std::move(layer));
  }
  return true;
}

// ---------------------------------------------------------------- the file

bool ReadRoot(Checker& c, const Json& root, const AnimationLibrary* known,
              AnimationLibrary& library) {
  if (!c.Object(root, "") || !c.OnlyKeys(root, "", {"clips", "controllers"})) return false;
  const Json* clips = nullptr;
  const Json* controllers = nullptr;
  if (!c.Array(root, "", "clips", clips, false, false) ||
      !c.Array(root, "", "controllers", controllers, false, false))
    return false;
  for (std::size_t i = 0; clips != nullptr && i < clips->size(); ++i) {
    const std::string at = Element("", "clips", i);
    auto clip = std::make_shared<AnimationClip>();
    if (!ReadClip(c, (*clips)[i], at, *clip)) return false;
    if (library.Clip(clip->name))
      return c.Fail(at, "expected a name no other clip of the file has, not " + Quote(clip->name));
    library.clips.push_back(std::move(clip));
  }
  ClipNames names{library, known};
  for (std::size_t i = 0; controllers != nullptr && i < controllers->size(); ++i) {
    const std::string at = Element("", "controllers", i);
    auto controller = std::make_shared<AnimatorController>();
    if (!ReadController(c, (*controllers)[i], at, names, *controller)) return false;
    if (library.Controller(controller->name))
      return c.Fail(at, "expected a name no other controller of the file has, not " +
                            Quote(controller->name));
    library.controllers.push_back(std::move(controller));
  }
  return true;
}

}  // namespace

ResourceRef<AnimationClip> AnimationLibrary::Clip(std::string_view name) const {
  for (const auto& clip : clips) {
    if (clip->name == name) return clip;
  }
  return nullptr;
}

ResourceRef<AnimatorController> AnimationLibrary::Controller(std::string_view name) const {
  for (const auto& controller : controllers) {
    if (controller->name == name) return controller;
  }
  return nullptr;
}

AnimationLoadResult ParseAnimationText(std::string_view text, std::string_view source,
                                       const AnimationLibrary* known) {
  AnimationLoadResult result;
  const std::string prefix = std::string(source) + ": ";
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    result.error = prefix + LineAndColumn(text, e.byte) + ": expected valid JSON";
    return result;
  } catch (const Json::exception&) {
    // A number too large for any type, which the reader refuses outside its syntax check.
    result.error = prefix + "expected valid JSON with numbers in range";
    return result;
  }
  Checker checker;
  if (!ReadRoot(checker, root, known, result.library)) {
    result.library = {};
    result.error = prefix + checker.Error();
  }
  return result;
}

AnimationLoadResult LoadAnimationFile(const std::filesystem::path& file,
                                      const AnimationLibrary* known) {
  std::string error;
  std::optional<std::string> text = ReadSmallFile(file, kMaxAnimationFileBytes, &error);
  if (!text) {
    AnimationLoadResult result;
    result.error = error;  // it names the file
    return result;
  }
  return ParseAnimationText(*text, file.string(), known);
}

}  // namespace tramvolta::platform
