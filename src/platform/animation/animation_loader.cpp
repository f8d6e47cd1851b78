// Reading clips and controllers from animation files, through the shared JSON reader: every
// fault of a file is reported, and a file with any fault gives nothing.
#include "platform/animation/animation_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/json_reader.h"

namespace tramvolta::platform {

namespace {

// Gives the shortest decimal text that reads back as the same float, so a message shows 0.1 and
// not a long expansion. to_chars writes no terminator, so the string is built from the range up to
// result.ptr.
std::string Number(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// An optional array: nothing, unreported, when the key is absent.
std::vector<JsonValue> OptionalList(const JsonValue& value) {
  if (!value.Present()) return {};
  return value.Elements().value_or(std::vector<JsonValue>{});
}

// A required array with at least one element.
std::vector<JsonValue> NonEmptyList(const JsonValue& value) {
  if (value.IsArray()) {
    std::vector<JsonValue> list = *value.Elements();
    if (!list.empty()) return list;
  }
  value.Fail("a non-empty array");
  return {};
}

// Leaves out as it was when the key is absent or its text is neither word, so callers store the
// default first: a clip starts at WrapMode::once, a state at its clip's mode.
void ReadWrap(const JsonValue& value, WrapMode& out) {
  if (!value.Present()) return;
  std::optional<std::string> text = value.IsString() ? value.String() : std::nullopt;
  if (text == "once") {
    out = WrapMode::once;
  } else if (text == "loop") {
    out = WrapMode::loop;
  } else {
    value.Fail("\"once\" or \"loop\"");
  }
}

// A time within a clip; `length` is unknown when the clip's own was refused.
std::optional<float> ReadTime(const JsonValue& value, std::optional<float> length) {
  std::optional<float> time = value.Float();
  // Both ends are allowed: in a clip of length 2, times 0 and 2 pass and 2.5 is refused. With no
  // length only the lower bound is tested, so one bad length does not raise a further fault for
  // each time in the clip.
  if (time && (*time < 0 || (length && *time > *length))) {
    value.Fail(length ? "a time from 0 to the clip's length " + Number(*length)
                      : std::string("a time of at least 0"));
    return std::nullopt;
  }
  return time;
}

// ---------------------------------------------------------------- clips

bool ReadNumbers(const JsonValue& value, std::size_t count, float* out) {
  std::optional<std::vector<JsonValue>> list;
  if (value.IsArray()) list = value.Elements();
  if (!list || list->size() != count)
    return value.Fail("an array of " + std::to_string(count) + " numbers");
  bool ok = true;
  // Goes through every element even after a bad one, so each gets its own check: [1, "x", 3] fills
  // out with 1, 0, 3 and returns false.
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<float> n = (*list)[i].Float();
    ok = ok && n.has_value();
    out[i] = n.value_or(0);
  }
  return ok;
}

bool ReadVector3(const JsonValue& value, Vector3& v) {
  float f[3];
  if (!ReadNumbers(value, 3, f)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool ReadQuaternion(const JsonValue& value, Quaternion& q) {
  float f[4];
  if (!ReadNumbers(value, 4, f)) return false;
  q = {f[0], f[1], f[2], f[3]};
  if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0)
    return value.Fail("a quaternion that is not all 0");
  // Files may give a quaternion of another length: [0, 0, 0, 2] becomes [0, 0, 0, 1]. Zero has no
  // direction to normalise, hence the test before this.
  q = q.Normalized();
  return true;
}

bool ReadFlag(const JsonValue& value, bool& b) {
  std::optional<bool> flag = value.Bool();
  b = flag.value_or(false);
  return flag.has_value();
}

// Appends the keys that read well to out, in strictly ascending time. read fills the value and
// returns whether it could. Bad keys are left out and the loop goes on, so one pass reports the
// faults of all keys; a curve with gaps goes no further, since Read empties the library on any
// fault.
template <class Value, class Read>
void ReadKeys(const std::vector<JsonValue>& keys, std::optional<float> length,
              std::vector<Keyframe<Value>>& out, Read read) {
  for (const JsonValue& value : keys) {
    JsonObject key = value.Object();
    if (!key.Valid()) continue;
    JsonValue timeValue = key.Get("time");
    Keyframe<Value> frame;
    bool timeRead = false;
    if (std::optional<float> time = ReadTime(timeValue, length)) {
      frame.time = *time;
      // Compared with the last key kept, and equal times are refused: after keys at 0 and 0.5,
      // another at 0.5 fails. Fail returns false, which makes timeRead false here.
      timeRead = out.empty() || frame.time > out.back().time ||
                 timeValue.Fail("a time later than the previous key's " + Number(out.back().time));
    }
    // Read even after a bad time, so a key with two faults reports both.
    bool valueRead = read(key.Get("value"), frame.value);
    if (timeRead && valueRead) out.push_back(frame);
  }
}

constexpr const char* kProperties = R"("position", "rotation", "euler", "scale" or "active")";

// Adds one track's keys to the bone of its path, creating the bone on first sight. A position
// track and a rotation track for "a/b" thus fill one BoneCurves. bonesByPath keeps indices because
// clip.bones may move its elements as it grows.
void ReadTrack(const JsonValue& value, std::optional<float> length, AnimationClip& clip,
               std::map<std::string, std::size_t>& bonesByPath) {
  JsonObject track = value.Object();
  if (!track.Valid()) return;
  std::string path;
  if (JsonValue v = track.Get("path"); v.Present()) path = v.String().value_or("");
  JsonValue propertyValue = track.Get("property");
  std::optional<std::string> property = propertyValue.NonEmptyString();
  // The keys array is checked before a bad property ends the function, so both faults show up in
  // one load.
  std::vector<JsonValue> keys = NonEmptyList(track.Get("keys"));
  if (!property) return;

  auto [entry, added] = bonesByPath.emplace(path, clip.bones.size());
  if (added) {
    clip.bones.emplace_back();
    clip.bones.back().path = path;
  }
  BoneCurves& bone = clip.bones[entry->second];
  // One curve per property and path: a second would silently win over the first.
  auto once = [&](bool taken, const std::string& what) {
    if (taken)
      value.Report("expected one " + what + " track per path, found a second one for " +
                   QuoteForMessage(path));
    return !taken;
  };

  if (*property == "position") {
    if (once(!bone.position.empty(), "position"))
      ReadKeys(keys, length, bone.position, ReadVector3);
  } else if (*property == "scale") {
    if (once(!bone.scale.empty(), "scale")) ReadKeys(keys, length, bone.scale, ReadVector3);
  } else if (*property == "rotation" || *property == "euler") {
    // Both properties turn the bone, so a path may have one or the other: an euler track after a
    // rotation track for the same path is reported.
    if (!once(!bone.rotation.empty() || !bone.euler.empty(), "rotation or euler")) return;
    if (*property == "euler") {
      ReadKeys(keys, length, bone.euler, ReadVector3);
    } else {
      ReadKeys(keys, length, bone.rotation, ReadQuaternion);
    }
  } else if (*property == "active") {
    if (once(!bone.active.empty(), "active")) ReadKeys(keys, length, bone.active, ReadFlag);
  } else {
    propertyValue.Fail(kProperties);
  }
}

// Picks the argument's type from the JSON value: text, flag, int or float. On a refused value arg
// keeps what it held.
void ReadEventArg(const JsonValue& value, MessageArg& arg) {
  if (value.IsString()) {
    arg = *value.String();
  } else if (value.IsBool()) {
    arg = *value.Bool();
  } else if (value.IsNumber()) {
    std::optional<double> number = value.Double();
    if (!number) return;
    // A whole number goes to routines that take an int (and converts for those taking a
    // float); one past 32 bits would wrap, so it is refused.
    if (std::floor(*number) == *number) {
      // A double holds both limits exactly, so 2147483647 passes and 2147483648 is refused before
      // the cast.
      if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        value.Fail("a whole number within 32 bits");
        return;
      }
      // 3 and 3.0 alike arrive here as the int 3, since the test is on the value; 2.5 takes the
      // float branch below.
      arg = static_cast<int>(*number);
    } else if (std::optional<float> f = value.Float()) {
      arg = *f;
    }
  } else {
    value.Fail("a string, a number or true or false");
  }
}

void ReadEvent(const JsonValue& value, std::optional<float> length, AnimationClip& clip) {
  JsonObject event = value.Object();
  if (!event.Valid()) return;
  AnimationEvent e;
  std::optional<float> time = ReadTime(event.Get("time"), length);
  std::optional<std::string> routine = event.Get("routine").NonEmptyString();
  if (JsonValue arg = event.Get("arg"); arg.Present()) ReadEventArg(arg, e.arg);
  if (!time || !routine) return;
  e.time = *time;
  e.routine = std::move(*routine);
  clip.events.push_back(std::move(e));
}

// file holds the clips read so far, and the caller adds this one afterwards, so the name test
// compares with earlier clips only. A clip with faults is still returned; the list of problems
// decides whether the file is taken.
std::shared_ptr<AnimationClip> ReadClip(const JsonValue& value, const AnimationLibrary& file) {
  JsonObject object = value.Object();
  if (!object.Valid()) return nullptr;
  auto clip = std::make_shared<AnimationClip>();
  JsonValue nameValue = object.Get("name");
  if (std::optional<std::string> name = nameValue.NonEmptyString()) {
    if (file.Clip(*name)) nameValue.Fail("a name no other clip of the file has");
    clip->name = std::move(*name);
  }
  JsonValue lengthValue = object.Get("length");
  std::optional<float> length = lengthValue.Float();
  if (length && !(*length > 0)) {
    lengthValue.Fail("a number above 0");
    // Forgetting the refused length keeps ReadTime from measuring tracks and events against it.
    length.reset();
  }
  clip->length = length.value_or(0);
  ReadWrap(object.Get("wrap"), clip->wrapMode);
  std::map<std::string, std::size_t> bonesByPath;
  for (const JsonValue& track : OptionalList(object.Get("tracks")))
    ReadTrack(track, length, *clip, bonesByPath);
  for (const JsonValue& event : OptionalList(object.Get("events")))
    ReadEvent(event, length, *clip);
  // Players meet events in time order; those at the same time keep the file's order.
  std::stable_sort(
      clip->events.begin(), clip->events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

// ---------------------------------------------------------------- controllers

struct ClipNames {
  const AnimationLibrary& file;
  const AnimationLibrary* known;

  ResourceRef<AnimationClip> Find(std::string_view name) const {
    // A clip of this file hides one of the same name in known, which may be null.
    if (auto clip = file.Clip(name)) return clip;
    return known != nullptr ? known->Clip(name) : nullptr;
  }
};

// Needs the layer's states and the controller's triggers to be complete, as it checks names
// against both. The target is stored as an index into layer.states; the trigger keeps its name,
// which Animator looks up again when playing.
void ReadTransition(const JsonValue& value, const AnimatorController& controller,
                    const AnimatorLayer& layer, bool fromAnyState, AnimatorTransition& t) {
  JsonObject object = value.Object();
  if (!object.Valid()) return;
  JsonValue toValue = object.Get("to");
  if (std::optional<std::string> to = toValue.NonEmptyString()) {
    t.target = layer.FindState(*to);
    if (t.target < 0) toValue.Fail("the name of a state of this layer");
  }
  JsonValue triggerValue = object.Get("trigger");
  if (triggerValue.Present()) {
    // A refused trigger becomes an empty name, which the lookup skips, so the same value is not
    // reported twice.
    t.trigger = triggerValue.NonEmptyString().value_or("");
    if (!t.trigger.empty() && controller.FindTrigger(t.trigger) < 0)
      triggerValue.Fail("a trigger the controller declares");
  }
  JsonValue exitTimeValue = object.Get("exitTime");
  if (fromAnyState) {
    // Any state means every frame: with no trigger it would fire at once, over and over.
    if (!triggerValue.Present()) triggerValue.Fail("a trigger in a transition from any state");
    if (exitTimeValue.Present()) exitTimeValue.Fail("no exitTime in a transition from any state");
    return;
  }
  std::optional<float> exitTime;
  if (exitTimeValue.Present()) exitTime = exitTimeValue.Float();
  if (exitTime) {
    if (*exitTime < 0) {
      exitTimeValue.Fail("a number of at least 0");
    } else {
      // A share of the clip's length and not seconds: Animator multiplies it by the length, so 0.5
      // on a 4-second clip means 2 seconds.
      t.exitTime = *exitTime;
    }
  }
  // Asks whether the keys are there, not whether they read well, so a malformed trigger is not
  // also called missing.
  if (!triggerValue.Present() && !exitTimeValue.Present())
    value.Report("expected a trigger, an exitTime or both, found neither");
}

// Reads a state's own fields; its transitions are read once every state of the layer is
// known, since they may lead to states further down.
JsonValue ReadState(const JsonValue& value, const ClipNames& clips, AnimatorLayer& layer,
                    AnimatorState& state) {
  JsonObject object = value.Object();
  if (!object.Valid()) return object.Get("transitions");
  JsonValue nameValue = object.Get("name");
  if (std::optional<std::string> name = nameValue.NonEmptyString()) {
    if (layer.FindState(*name) >= 0) nameValue.Fail("a name no other state of the layer has");
    state.name = std::move(*name);
  }
  if (JsonValue clipValue = object.Get("clip"); clipValue.Present()) {
    if (std::optional<std::string> clipName = clipValue.NonEmptyString()) {
      state.clip = clips.Find(*clipName);
      if (state.clip) {
        // Must come before ReadWrap below: the clip's mode is the default that a "wrap" of the
        // state replaces.
        state.wrapMode = state.clip->wrapMode;
      } else {
        clipValue.Fail("the name of a loaded clip");
      }
    }
  }
  if (JsonValue speedValue = object.Get("speed"); speedValue.Present()) {
    if (std::optional<float> speed = speedValue.Float()) {
      if (*speed < 0) {
        speedValue.Fail("a number of at least 0");
      } else {
        state.speed = *speed;
      }
    }
  }
  ReadWrap(object.Get("wrap"), state.wrapMode);
  return object.Get("transitions");
}

// Reads all states first, then the transitions between them and from any state, then checks the
// default. Only with the full list of states can FindState resolve a target that stands further
// down the file.
void ReadLayer(const JsonValue& value, const ClipNames& clips, const AnimatorController& controller,
               AnimatorLayer& layer) {
  JsonObject object = value.Object();
  if (!object.Valid()) return;
  if (JsonValue v = object.Get("name"); v.Present()) layer.name = v.String().value_or("");
  JsonValue defaultValue = object.Get("default");
  std::vector<JsonValue> transitions;
  for (const JsonValue& stateValue : NonEmptyList(object.Get("states"))) {
    AnimatorState state;
    // One entry is pushed for each state, even one that is no object, so transitions[i] belongs to
    // layer.states[i] in the loop below.
    transitions.push_back(ReadState(stateValue, clips, layer, state));
    // Kept even when refused, so that the indices of the states stay those of the file.
    layer.states.push_back(std::move(state));
  }
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    for (const JsonValue& t : OptionalList(transitions[i])) {
      AnimatorTransition transition;
      ReadTransition(t, controller, layer, false, transition);
      layer.states[i].transitions.push_back(std::move(transition));
    }
  }
  for (const JsonValue& t : OptionalList(object.Get("anyState"))) {
    AnimatorTransition transition;
    ReadTransition(t, controller, layer, true, transition);
    layer.anyState.push_back(std::move(transition));
  }
  if (defaultValue.Present()) {
    if (std::optional<std::string> name = defaultValue.NonEmptyString()) {
      layer.defaultState = layer.FindState(*name);
      if (layer.defaultState < 0) defaultValue.Fail("the name of a state of this layer");
    }
  }
}

// Gives null only when the value is no valid object; otherwise the controller is returned with
// whatever could be read. Triggers are read before the layers, because ReadTransition looks their
// names up in the controller.
std::shared_ptr<AnimatorController> ReadController(const JsonValue& value, const ClipNames& clips) {
  JsonObject object = value.Object();
  if (!object.Valid()) return nullptr;
  auto controller = std::make_shared<AnimatorController>();
  JsonValue nameValue = object.Get("name");
  if (std::optional<std::string> name = nameValue.NonEmptyString()) {
    if (clips.file.Controller(*name)) nameValue.Fail("a name no other controller of the file has");
    controller->name = std::move(*name);
  }
  for (const JsonValue& trigger : OptionalList(object.Get("triggers"))) {
    std::optional<std::string> name = trigger.NonEmptyString();
    if (!name) continue;
    // Animator keeps one flag per entry of this list and finds it by name, so a repeated name
    // would make that lookup ambiguous.
    if (controller->FindTrigger(*name) >= 0) {
      trigger.Fail("a trigger not declared before");
      continue;
    }
    controller->triggers.push_back(std::move(*name));
  }
  for (const JsonValue& layerValue : NonEmptyList(object.Get("layers"))) {
    AnimatorLayer layer;
    ReadLayer(layerValue, clips, *controller, layer);
    controller->layers.push_back(std::move(layer));
  }
  return controller;
}

// ---------------------------------------------------------------- the file

void ReadFile(const JsonValue& root, const AnimationLibrary* known, AnimationLibrary& library) {
  JsonObject top = root.Object();
  if (!top.Valid()) return;
  // Every clip first: controllers of the file name clips of the file.
  std::vector<JsonValue> clips = OptionalList(top.Get("clips"));
  std::vector<JsonValue> controllers = OptionalList(top.Get("controllers"));
  for (const JsonValue& value : clips) {
    if (auto clip = ReadClip(value, library)) library.clips.push_back(std::move(clip));
  }
  ClipNames names{library, known};
  for (const JsonValue& value : controllers) {
    if (auto controller = ReadController(value, names))
      library.controllers.push_back(std::move(controller));
  }
}

// The shared end of both loaders. The readers report faults into problems and carry on, so success
// is judged by that list and not by what they return.
AnimationLoadResult Read(const JsonDocument& document, JsonProblems& problems,
                         const AnimationLibrary* known) {
  AnimationLoadResult result;
  ReadFile(document.Root(problems), known, result.library);
  if (!problems.Empty()) {
    // Partly read clips and controllers are thrown away here, so a caller gets the whole file or
    // nothing of it.
    result.library = {};
    result.error = JoinLines(problems.Messages());
  }
  return result;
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
  JsonProblems problems{std::string(source)};
  JsonDocument document;
  // Text that does not parse stops here with the parser's messages; the animation format is
  // checked only on a document that parsed.
  if (!document.Parse(text, problems)) return {{}, JoinLines(problems.Messages())};
  return Read(document, problems, known);
}

AnimationLoadResult LoadAnimationFile(const std::filesystem::path& file,
                                      const AnimationLibrary* known) {
  JsonProblems problems{file.string()};
  JsonDocument document;
  if (!document.Load(file, kMaxAnimationFileBytes, problems))
    return {{}, JoinLines(problems.Messages())};
  return Read(document, problems, known);
}

}  // namespace tramvolta::platform
