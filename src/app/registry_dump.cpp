/*
 * Turns the game's state into JSON on a stream through one shared JsonWriter, so the output order
 * is the call order. The overloads of Write choose the JSON shape from a value's type at compile
 * time, and compound types call back into the same set for their members. Each helper here writes
 * exactly one value, null included, so its caller must have written the key first and no path may
 * return without a value.
 */
#include "app/registry_dump.h"

#include <string>
#include <type_traits>
#include <vector>

#include "app/autopilot.h"
#include "platform/animation/clip_player.h"
#include "platform/core/json_writer.h"
#include "platform/core/scene_object.h"
#include "platform/scene/scene_dump.h"
#include "runner/hero_controller.h"
#include "state/modules.h"

namespace tramvolta::app {

namespace {

using platform::JsonWriter;

// A double or long argument fits the int, float and bool overloads equally well, so a field of
// such a type needs its own overload before it compiles.
void Write(JsonWriter& json, int value) {
  json.Int(value);
}
void Write(JsonWriter& json, float value) {
  json.Float(value);
}
void Write(JsonWriter& json, bool value) {
  json.Bool(value);
}
// Takes real strings only: a bare const char* would turn into bool sooner than into std::string,
// and be written as true.
void Write(JsonWriter& json, const std::string& value) {
  json.String(value);
}

void Write(JsonWriter& json, const platform::Vector2& value) {
  json.BeginObject().Key("x").Float(value.x).Key("y").Float(value.y).EndObject();
}

void Write(JsonWriter& json, const platform::Colour& value) {
  json.BeginObject().Key("r").Float(value.r).Key("g").Float(value.g);
  json.Key("b").Float(value.b).Key("a").Float(value.a).EndObject();
}

// Only the name goes out, so two objects of the same name look alike in the dump.
void Write(JsonWriter& json, const platform::ObjectHandle& value) {
  if (const platform::SceneObject* object = value.Get()) {
    json.String(object->Name());
  } else {
    json.Null();
  }
}

// Names the object that carries the behaviour; which behaviour is meant doesn't show.
template <class T>
void Write(JsonWriter& json, const platform::BehaviourRef<T>& value) {
  Write(json, value.ObjectRef());
}

template <class T>
void Write(JsonWriter& json, const platform::ResourceRef<T>& value) {
  if (value) {
    json.String(value->name);
  } else {
    json.Null();
  }
}

void Write(JsonWriter& json, const ListMissionsClass& value) {
  json.BeginObject().Key("icon");
  Write(json, value.icon);
  json.Key("model");
  Write(json, value.model);
  json.EndObject();
}

void Write(JsonWriter& json, const ListChallengeClass& value) {
  json.BeginObject().Key("value").String(value.value).Key("model");
  Write(json, value.model);
  json.EndObject();
}

// An enum goes out as its number, so renumbering the enumerators changes the dump. The constraint
// keeps other types from landing here.
template <class T>
requires std::is_enum_v<T>
void Write(JsonWriter& json, T value) {
  json.Int(static_cast<std::underlying_type_t<T>>(value));
}

// An overload for a platform type must stand above this template to serve as a list element:
// argument lookup searches that type's namespace, not this one. Null elements keep their place, so
// positions match the list's indexes; an empty list gives [].
template <class T>
void Write(JsonWriter& json, const std::vector<T>& list) {
  json.BeginArray();
  for (const T& item : list)
    Write(json, item);
  json.EndArray();
}

void Write(JsonWriter& json, const platform::Vector3& value) {
  json.BeginObject().Key("x").Float(value.x).Key("y").Float(value.y);
  json.Key("z").Float(value.z).EndObject();
}

// The hero of the run as a player sees it: where it runs, what it does, what it plays.
void WriteHero(JsonWriter& json) {
  const platform::SceneObject* object = Modules::mainCharacter.Get();
  const HeroController* hero = object != nullptr ? object->GetBehaviour<HeroController>() : nullptr;
  // The "hero" key is already written, so a missing hero still needs its null.
  if (hero == nullptr) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Key("name").String(object->Name());
  json.Key("lane").Int(hero->numberLaneNew);
  json.Key("laneFrom").Int(hero->numberLaneOld);
  json.Key("position");
  Write(json, object->Position());
  json.Key("statusHero");
  Write(json, hero->statusHero);
  json.Key("clip");
  const platform::ClipPlayer* player = hero->aniHero.Get();
  // Both a missing player and a player with no current clip end as null.
  const platform::ClipState* clip = player != nullptr ? player->Current() : nullptr;
  if (clip != nullptr) {
    json.String(clip->Name());
  } else {
    json.Null();
  }
  json.Key("clipKind");
  Write(json, hero->mesAniRunNow);
  json.Key("style");
  Write(json, hero->typeAniRun);
  json.EndObject();
}

void WriteFigures(JsonWriter& json, const RunFigures& figures) {
  json.BeginObject();
  // As text: a seed may be larger than a JSON reader's numbers hold exactly.
  json.Key("seed").String(std::to_string(figures.seed));
  json.Key("frames").Int(figures.frames);
  // The cast drops digits: near 3600 s neighbouring floats lie about 0.00024 s apart.
  json.Key("clock").Float(static_cast<float>(figures.clock));
  json.Key("gameTime").Float(static_cast<float>(figures.gameTime));
  json.Key("scriptLinesPlayed").Int(static_cast<std::int64_t>(figures.scriptLinesPlayed));
  json.Key("runsStarted").Int(figures.runsStarted);
  json.Key("crashes").Int(figures.crashes);
  json.Key("lastRunSeconds").Float(static_cast<float>(figures.lastRunSeconds));
  // These three are read from the registry at the moment of the dump, not from the figures passed
  // in.
  json.Key("score").Float(Modules::scorePlayer);
  json.Key("coins").Int(Modules::coinPlayer);
  json.Key("speedGame").Float(Modules::speedGame);
  // Without an autopilot the key is left out altogether, unlike a missing hero, which is null.
  if (const AutopilotFigures* pilot = figures.autopilot) {
    json.Key("autopilot").BeginObject();
    json.Key("runs").Int(pilot->runs);
    json.Key("survival").BeginArray();
    for (double seconds : pilot->survival)
      json.Float(static_cast<float>(seconds));
    json.EndArray();
    json.Key("gestures").Int(pilot->gestures);
    json.Key("jumps").Int(pilot->jumps);
    json.Key("rolls").Int(pilot->rolls);
    json.Key("laneChanges").Int(pilot->laneChanges);
    json.Key("saves").Int(pilot->saves);
    json.EndObject();
  }
  json.EndObject();
}

}  // namespace

void WriteRegistryDump(std::ostream& out, const platform::World* world,
                       const platform::BehaviourFactory* factory, const RunFigures* figures) {
  JsonWriter json(out);
  json.BeginObject();
  // The generic lambda is compiled once for each field type, which is where the overload is
  // chosen.
  Modules::VisitFields([&](std::string_view name, const auto& value) {
    json.Key(name);
    Write(json, value);
  });
  // Both pointers are needed; with just one, "scene" is silently left out.
  if (world != nullptr && factory != nullptr) {
    json.Key("scene");
    platform::WriteSceneObjects(*world, *factory, json);
  }
  if (figures != nullptr) {
    json.Key("hero");
    WriteHero(json);
    json.Key("run");
    WriteFigures(json, *figures);
  }
  json.EndObject();
  // Nothing is returned about failed writes; the caller has to test the stream afterwards, as
  // WriteDump does.
  out << '\n';
}

}  // namespace tramvolta::app
