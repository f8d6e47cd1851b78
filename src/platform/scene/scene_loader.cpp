/*
 * Turns JSON scenes and templates into objects of a world, taking in a file whole or refusing it.
 * The loader's entry points read the text, hand its root to a SceneBuild and let it finish. Build
 * makes objects and behaviours depth first, keeps references as pending links and follows them
 * once the tree exists. Finish then switches a scene's roots on, or destroys the roots if there
 * were problems. A template named along the way gets a nested build, and the loader's list of
 * names being loaded catches one that would hold itself.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <initializer_list>
#include <optional>
#include <typeindex>
#include <utility>

#include "platform/core/fields.h"
#include "platform/core/file_util.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

namespace {

// At most this many names are listed in a message that says which names would do.
constexpr std::size_t kMaxListed = 12;

// Twelve names are written in full; of thirteen, the first twelve are followed by an ellipsis.
std::string List(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < kMaxListed; ++i)
    out += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > kMaxListed) out += ", …";
  return out;
}

// "Name" or "Name[k]": the k-th (from 0) of the siblings of that name.
struct PathStep {
  std::string name;
  // Empty when the step has no brackets, which Resolve accepts where one sibling alone has the
  // name.
  std::optional<std::size_t> index;
};

// Gives nothing for a malformed step and leaves the report to the caller. "Coin[2]" gives the name
// Coin and index 2, "Coin" gives no index, and "[2]" is refused because its name is empty.
std::optional<PathStep> ParseStep(std::string_view text) {
  PathStep step;
  std::size_t open = text.find('[');
  if (open == std::string_view::npos) {
    step.name = std::string(text);
  } else {
    // A '[' was found, so the text is not empty and back() may be read. The second test wants at
    // least one character between the brackets: "A[1]" has open 1 and size 4, and 3 > 3 is false;
    // for "A[]", 3 > 2 refuses it.
    if (text.back() != ']' || open + 2 > text.size() - 1) return std::nullopt;
    std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    std::size_t index = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The number has to fill the brackets: "A[1x]" stops at the x and is refused, as is an index
    // too large for size_t.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    step.name = std::string(text.substr(0, open));
    step.index = index;
  }
  if (step.name.empty()) return std::nullopt;
  return step;
}

// Places of a list of siblings in messages: the name alone, or name[k] when it is shared.
std::vector<std::string> SiblingPlaces(const std::string& parentPlace,
                                       const std::vector<std::string>& names) {
  // Siblings A, B, A under "objects" become objects/A[0], objects/B and objects/A[1]. There is one
  // place for each name, in the same order, so callers use one index for both lists.
  std::vector<std::string> places;
  std::map<std::string, std::size_t> seen;
  for (const std::string& name : names) {
    std::size_t count = static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
    std::string place = parentPlace;
    place += '/';
    place += name;
    if (count > 1) place += "[" + std::to_string(seen[name]++) + "]";
    places.push_back(place);
  }
  return places;
}

}  // namespace

// One to 64 ASCII letters, digits, '_' or '-'. Without '/' and '.', the name followed by ".json"
// is a single file directly in the folder where it is looked up.
bool IsDataFileName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// Each problem ends its own line, so a result without problems gives an empty text.
std::string SceneLoadResult::Text() const {
  std::string text;
  for (const std::string& line : problems)
    text += line + "\n";
  return text;
}

// One file being built: the objects made so far, the references to resolve once they all
// exist, and the problems found.
class SceneBuild final : public FieldContext {
 public:
  SceneBuild(SceneLoader& loader, std::string source, bool templateFile)
      : loader_(loader), problems_(std::move(source)), templateFile_(templateFile) {}

  // The document's root gets this list, so that what its values report is there when Finish looks.
  JsonProblems& Problems() { return problems_; }

  // Reads the whole file; the objects stay inactive (or templates) until Finish.
  void Build(const JsonValue& root) {
    JsonObject top = root.Object();
    if (!top.Valid()) return;
    JsonValue list = top.Get("objects");
    auto objects = list.Elements();
    top.Finish();
    if (!objects) return;
    // An empty list is refused for a template but allowed for a scene, which then has no roots.
    if (templateFile_ && objects->size() != 1) {
      list.Fail("an array of one object, the template's root");
      return;
    }
    // Worked out for the whole list first, since a name gets its [k] only when a sibling shares
    // it.
    std::vector<std::string> places = SiblingPlaces("objects", NamesOf(*objects));
    for (std::size_t i = 0; i < objects->size(); ++i) {
      // An object that could not be built is left out and the loop goes on, so that one reading
      // gathers the problems of the others too.
      if (SceneObject* object = BuildObject((*objects)[i].Renamed(places[i]), nullptr))
        roots_.push_back(object->Handle());
    }
    // Every object that could be built exists by now, so a behaviour may name one that stands
    // later in the file.
    ResolveLinks();
  }

  // Takes the file into the world when it is good (and `keep`), or removes every trace of it.
  SceneLoadResult Finish(bool keep = true) {
    SceneLoadResult result;
    // A fault in a template this file loaded refuses the file as well. Templates that did load
    // belong to the loader and are not undone here.
    if (!problems_.Empty() || !extra_.empty() || !keep) {
      result.problems = problems_.Messages();
      result.problems.insert(result.problems.end(), extra_.begin(), extra_.end());
      for (const ObjectHandle& root : roots_) {
        if (SceneObject* object = root.Get()) loader_.world_.Destroy(*object);
      }
      return result;
    }
    // The roots get their flags now that everything is read and linked. For a template this list
    // is empty, since BuildObject sets its root's flag at once.
    for (const auto& [handle, active] : activation_) {
      if (SceneObject* object = handle.Get()) object->SetActive(active);
    }
    result.roots = roots_;
    return result;
  }

  // ---------------------------------------------------------------- FieldContext

  void LinkObject(const JsonValue& value,
                  std::function<std::optional<std::string>(SceneObject&)> link) override {
    // The target may not exist yet, so the request waits for ResolveLinks. The JSON value is kept
    // with it so that a bad path is reported where it was written.
    links_.push_back({value, std::move(link)});
  }

  // An object is a description for the kind's maker, and a string is looked up by name. An object
  // for a kind without a maker falls through to the last message.
  std::shared_ptr<void> FindResource(std::type_index type, const JsonValue& value) override {
    ResourceLibrary& library = loader_.resources_;
    const std::string kind = library.KindName(type);
    const ResourceLibrary::Maker* maker = library.FindMaker(type);
    if (value.IsObject() && maker != nullptr) return (*maker)(value);
    if (value.IsString()) {
      const std::string name = *value.String();
      if (std::shared_ptr<void> found = library.Find(type, name)) return found;
      std::vector<std::string> names = library.Names(type);
      value.Fail("the name of a " + kind +
                 (names.empty() ? std::string(" (there are none)") : " (" + List(names) + ")"));
      return nullptr;
    }
    value.Fail("the name of a " + kind + (maker != nullptr ? " or an object describing one" : ""));
    return nullptr;
  }

  // Gives the template's original, loading it on first use, or null after a report. BuildCopy
  // instantiates it before changing anything, because later copies come from the same original.
  SceneObject* FindTemplate(const JsonValue& value) override {
    auto name = value.NonEmptyString();
    if (!name) return nullptr;
    if (!IsDataFileName(*name)) {
      value.Fail("the name of a template: letters, digits, '_' and '-'");
      return nullptr;
    }
    // The names being loaded form a stack. With x, a and b on it, a request for a finds the second
    // entry and the message reads a → b → a; x is left out because it is not part of the ring.
    auto cycle = std::find(loader_.loading_.begin(), loader_.loading_.end(), *name);
    if (cycle != loader_.loading_.end()) {
      std::string chain;
      for (auto at = cycle; at != loader_.loading_.end(); ++at)
        chain += *at + " → ";
      value.Fail("a template that does not hold a copy of itself (" + chain + *name + ")");
      return nullptr;
    }
    SceneLoadResult loaded = loader_.LoadTemplate(*name);
    // Passing the template's own problems on makes Finish refuse this file and list them after its
    // own.
    extra_.insert(extra_.end(), loaded.problems.begin(), loaded.problems.end());
    // A template refused earlier comes back with neither problems nor roots, so the roots have to
    // be looked at as well.
    if (!loaded.Ok() || loaded.roots.empty() || loaded.roots[0].Get() == nullptr) {
      auto entry = loader_.templates_.find(*name);
      bool exists = entry != loader_.templates_.end() && !entry->second.refused;
      value.Fail(exists ? "the name of a template"
                        : "the name of a good template in " + loader_.templatesDir_.string());
      return nullptr;
    }
    return loaded.roots[0].Get();
  }

  // Kept until the links have been followed, for checks that need the linked objects.
  void AfterLinks(std::function<void()> check) override { checks_.push_back(std::move(check)); }

  // Gives -1 after reporting a name that is not a layer or a value that is not a string.
  int LayerNamed(const JsonValue& value) override {
    if (value.IsString()) {
      int layer = GetWorld().NameToLayer(*value.String());
      if (layer >= 0) return layer;
      value.Fail("a layer the game defines (" + LayerNames() + ")");
    } else {
      value.Fail("the name of a layer (" + LayerNames() + ")");
    }
    return -1;
  }

  std::string BehaviourTypeName(std::type_index type) const override {
    std::string name = loader_.factory_.NameOf(type);
    return name.empty() ? std::string("behaviour of its type") : name;
  }

 private:
  // A reference that was read but not yet followed. The callback gets the object its path leads
  // to; if it answers with a text, that says what was expected instead and is reported.
  struct PendingLink {
    JsonValue value;
    std::function<std::optional<std::string>(SceneObject&)> link;
  };

  World& GetWorld() { return loader_.world_; }

  // What each of `values` is called in messages: the string under the first of `keys` that
  // holds one, or "?". Read without reporting: the real read comes later and reports.
  static std::vector<std::string> LabelsOf(const std::vector<JsonValue>& values,
                                           std::initializer_list<const char*> keys) {
    std::vector<std::string> labels;
    for (const JsonValue& v : values) {
      // Stays for a value that is not an object or that holds no string under the keys.
      std::string label = "?";
      if (v.IsObject()) {
        JsonObject object = v.Object();
        bool found = false;
        for (const char* key : keys) {
          // Every key is asked for, found or not, so that each is known alike.
          JsonValue k = object.Get(key);
          if (!found && k.IsString()) {
            label = *k.String();
            found = true;
          }
        }
        // Marks the other keys as known too, so that this early look raises no complaint about
        // them.
        for (const std::string& key : object.Keys())
          object.Allow(key);
      }
      labels.push_back(label);
    }
    return labels;
  }

  // The names objects will have, for their places in messages.
  static std::vector<std::string> NamesOf(const std::vector<JsonValue>& values) {
    // The order matters: a copy with a name of its own goes by that name, while {"template":
    // "coin"} is labelled coin.
    return LabelsOf(values, {"name", "template"});
  }

  static std::vector<std::string> TypesOf(const std::vector<JsonValue>& values) {
    return LabelsOf(values, {"type"});
  }

  std::string LayerNames() {
    std::vector<std::string> names;
    for (int layer = 0; layer < World::kLayerCount; ++layer) {
      // Layers without a name are passed over, since the list is of names a file can use.
      std::string_view name = GetWorld().LayerToName(layer);
      if (!name.empty()) names.emplace_back(name);
    }
    return List(names);
  }

  // An object's name: paths are written with '/', '[' and ']', so a name holds none of them.
  static std::optional<std::string> ReadName(const JsonValue& value) {
    std::optional<std::string> name = value.NonEmptyString();
    if (name && name->find_first_of("/[]") != std::string::npos) {
      value.Fail("a name without '/', '[' or ']' (they write paths)");
      return std::nullopt;
    }
    return name;
  }

  // Makes one object with all that hangs below it, or gives null when the value is no object or
  // its template cannot be copied. ReadBehavioursAndChildren calls back here for children, so
  // nesting in the file becomes nesting of calls.
  SceneObject* BuildObject(const JsonValue& value, SceneObject* parent) {
    JsonObject object = value.Object();
    if (!object.Valid()) return nullptr;
    if (object.Has("template")) return BuildCopy(value, object, parent);

    // A bad name becomes "?" and reading goes on, so that problems further down are found in the
    // same run.
    std::string name = ReadName(object.Get("name")).value_or("?");
    SceneObject* made;
    if (parent != nullptr) {
      made = &GetWorld().CreateObject(name, parent);
    } else if (templateFile_) {
      made = &GetWorld().CreateTemplate(name);
    } else {
      made = &GetWorld().CreateObject(name);
      // Nothing of the file runs before all of it is read.
      made->SetActive(false);
    }
    SceneObject& o = *made;

    bool active = true;
    if (JsonValue v = object.Get("active"); v.Present()) {
      if (auto b = v.Bool()) active = *b;
    }
    // A scene's root was switched off above, so its flag waits for Finish. A child can take its
    // flag at once because the root over it is still off.
    if (parent == nullptr && !templateFile_) {
      activation_.emplace_back(o.Handle(), active);
    } else {
      o.SetActive(active);
    }
    if (JsonValue v = object.Get("tag"); v.Present()) {
      if (auto tag = v.NonEmptyString()) o.SetTag(*tag);
    }
    if (JsonValue v = object.Get("layer"); v.Present()) {
      if (int layer = LayerNamed(v); layer >= 0) o.SetLayer(layer);
    }
    ReadTransform(object, o);
    ReadBehavioursAndChildren(value, object, o, false);
    return &o;
  }

  // An object's behaviours and children. On a template's copy, a behaviour of a type its root
  // already carries takes the file's fields on top of the template's (a placement's own
  // chance, say), and any other is added; children are added beside the template's.
  void ReadBehavioursAndChildren(const JsonValue& value, JsonObject& object, SceneObject& o,
                                 bool onCopy) {
    // Each entry is renamed to its place before it is read, so that messages say where it stands.
    // The second of two Spin behaviours on objects/Tram is objects/Tram/behaviours/Spin[1].
    if (JsonValue v = object.Get("behaviours"); v.Present()) {
      if (auto list = v.Elements()) {
        std::vector<std::string> places =
            SiblingPlaces(value.Place() + "/behaviours", TypesOf(*list));
        for (std::size_t i = 0; i < list->size(); ++i)
          BuildBehaviour((*list)[i].Renamed(places[i]), o, onCopy);
      }
    }
    if (JsonValue v = object.Get("children"); v.Present()) {
      if (auto list = v.Elements()) {
        // Children go straight below the object's place, as in objects/Tram/Wheel, without a word
        // like "children" between.
        std::vector<std::string> places = SiblingPlaces(value.Place(), NamesOf(*list));
        for (std::size_t i = 0; i < list->size(); ++i)
          BuildObject((*list)[i].Renamed(places[i]), &o);
      }
    }
  }

  // Each part starts from the object's present value and is touched only when the file gives it,
  // so a copy keeps its template's placement for the keys left out.
  void ReadTransform(JsonObject& object, SceneObject& o) {
    if (JsonValue v = object.Get("position"); v.Present()) {
      Vector3 p = o.LocalPosition();
      FieldCodec<Vector3>::Read(p, v, *this);
      o.SetLocalPosition(p);
    }
    if (JsonValue v = object.Get("rotation"); v.Present()) {
      Quaternion q = o.LocalRotation();
      FieldCodec<Quaternion>::Read(q, v, *this);
      o.SetLocalRotation(q);
    }
    if (JsonValue v = object.Get("scale"); v.Present()) {
      if (v.IsNumber()) {
        // One number scales all axes alike: 2 becomes (2, 2, 2).
        if (auto s = v.Float()) o.SetLocalScale({*s, *s, *s});
      } else if (v.IsArray()) {
        Vector3 s = o.LocalScale();
        FieldCodec<Vector3>::Read(s, v, *this);
        o.SetLocalScale(s);
      } else {
        v.Fail("a scale: a number or an array of 3 numbers");
      }
    }
  }

  // A copy of a template, with its own name, active flag and placement when the file gives
  // them.
  SceneObject* BuildCopy(const JsonValue& value, JsonObject& object, SceneObject* parent) {
    JsonValue templateValue = object.Get("template");
    // Further down in a template, copies of other templates are allowed; only the root has to be
    // made by CreateTemplate.
    if (templateFile_ && parent == nullptr) {
      templateValue.Fail("an object of its own at a template's root, not a copy");
      return nullptr;
    }
    SceneObject* original = FindTemplate(templateValue);
    if (original == nullptr) {
      // FindTemplate has reported the reason. The remaining keys are marked as known so that they
      // bring no messages of their own.
      for (const std::string& key : object.Keys())
        object.Allow(key);
      return nullptr;
    }
    SceneObject* copy;
    if (parent != nullptr) {
      copy = &GetWorld().Instantiate(*original, parent);
    } else {
      // Made under the inactive holder and only then made a root, so that it starts nothing.
      copy = &GetWorld().Instantiate(*original, loader_.Holder());
    }
    // Read before the copy is switched off below, which would overwrite it. When the file gives no
    // flag, the template's own one counts.
    bool active = copy->ActiveSelf();
    if (JsonValue v = object.Get("name"); v.Present()) {
      if (auto name = ReadName(v)) copy->SetName(*name);
    }
    if (JsonValue v = object.Get("active"); v.Present()) {
      if (auto b = v.Bool()) active = *b;
    }
    if (parent == nullptr) {
      // The copy has to be off before it leaves the holder. As an active root it could start
      // before its fields and links are read.
      copy->SetActive(false);
      copy->SetParent(nullptr, false);
      activation_.emplace_back(copy->Handle(), active);
    } else {
      copy->SetActive(active);
    }
    ReadTransform(object, *copy);
    ReadBehavioursAndChildren(value, object, *copy, true);
    return copy;
  }

  // The first behaviour on the object whose registered type name is `type`.
  Behaviour* FindBehaviourNamed(SceneObject& o, std::string_view type) const {
    for (const auto& b : o.Behaviours()) {
      const Behaviour& behaviour = *b;
      // Types are compared by registered name. A behaviour the factory does not know has an empty
      // name and so does not match.
      if (loader_.factory_.NameOf(typeid(behaviour)) == type) return b.get();
    }
    return nullptr;
  }

  void BuildBehaviour(const JsonValue& value, SceneObject& o, bool onCopy) {
    JsonObject object = value.Object();
    if (!object.Valid()) return;
    JsonValue typeValue = object.Get("type");
    auto type = typeValue.NonEmptyString();
    const BehaviourFactory::Maker* maker =
        type ? loader_.factory_.Find(*type) : static_cast<const BehaviourFactory::Maker*>(nullptr);
    if (maker == nullptr) {
      if (type)
        typeValue.Fail("a behaviour type the game knows (" + List(loader_.factory_.Names()) + ")");
      // The fields of an unknown type cannot be checked; one message for the type is enough.
      for (const std::string& key : object.Keys())
        object.Allow(key);
      return;
    }
    // On a plain object each entry adds a behaviour, so two of one type stand side by side. On a
    // copy the first behaviour of the type is reused, even one that an earlier entry of this list
    // added.
    Behaviour* existing = onCopy ? FindBehaviourNamed(o, *type) : nullptr;
    Behaviour& behaviour = existing != nullptr ? *existing : (*maker)(o);
    if (JsonValue v = object.Get("enabled"); v.Present()) {
      if (auto b = v.Bool()) behaviour.SetEnabled(*b);
    }
    // The build passes itself as the context, so fields that name objects, resources, templates or
    // layers come back to the overrides above.
    ReadFields(behaviour, object, *this);
  }

  // Walks a path down from the file's roots and gives nothing after a reported failure.
  // "Line/Stop[1]/Sign" takes the root Line, then the second of its children called Stop, then
  // that one's child Sign.
  std::optional<SceneObject*> Resolve(const JsonValue& value, const std::string& path) {
    std::vector<ObjectHandle> candidates = roots_;
    SceneObject* found = nullptr;
    std::string walked;
    std::size_t start = 0;
    // The <= gives a path that ends in '/' one more, empty step, which ParseStep refuses: for "A/"
    // both start and size are 2. An empty path is refused in the same way.
    while (start <= path.size()) {
      std::size_t slash = path.find('/', start);
      std::string_view text = std::string_view(path).substr(
          start, slash == std::string::npos ? std::string::npos : slash - start);
      auto step = ParseStep(text);
      if (!step) {
        value.Fail("a path of names, \"Parent/Child\" or \"Parent/Child[1]\"");
        return std::nullopt;
      }
      std::vector<SceneObject*> named;
      // An index counts the siblings of this name alone: among A, B, A, the step A[1] is the third
      // object.
      for (const ObjectHandle& h : candidates) {
        if (SceneObject* c = h.Get(); c != nullptr && c->Name() == step->name) named.push_back(c);
      }
      const std::string where = walked.empty() ? "among the file's objects" : "under " + walked;
      if (named.empty()) {
        value.Fail("a path of an object of this file; there is no \"" + step->name + "\" " + where);
        return std::nullopt;
      }
      if (step->index) {
        if (*step->index >= named.size()) {
          value.Fail("a path of an object of this file; there are only " +
                     std::to_string(named.size()) + " named \"" + step->name + "\" " + where);
          return std::nullopt;
        }
        found = named[*step->index];
      } else if (named.size() > 1) {
        // A bare name has to be unique here. With three called Coin, the message offers Coin[0] to
        // Coin[2].
        value.Fail("a path that names one object; " + std::to_string(named.size()) +
                   " are named \"" + step->name + "\" " + where + ", write " + step->name +
                   "[0] to " + step->name + "[" + std::to_string(named.size() - 1) + "]");
        return std::nullopt;
      } else {
        found = named[0];
      }
      walked += (walked.empty() ? "" : "/") + std::string(text);
      // The next step looks among the children of the object just found, one level further down.
      candidates = found->Children();
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return found;
  }

  // Follows the references in the order they were read. A bad one is reported and the rest still
  // get their turn, so that the bad paths of a file are reported together.
  void ResolveLinks() {
    for (PendingLink& pending : links_) {
      auto path = pending.value.IsString() ? pending.value.String() : std::nullopt;
      if (!path) {
        pending.value.Fail("the path of an object of this file, or null");
        continue;
      }
      std::optional<SceneObject*> object = Resolve(pending.value, *path);
      if (!object || *object == nullptr) continue;
      if (std::optional<std::string> expected = pending.link(**object))
        pending.value.Fail(*expected);
    }
    links_.clear();
    // Checks come after the links they rely on. They run even when a link failed, so a check can
    // meet a reference that was not set.
    for (const auto& check : checks_)
      check();
    checks_.clear();
  }

  SceneLoader& loader_;
  JsonProblems problems_;
  bool templateFile_;
  // The file's top objects: Resolve starts from them, and Finish returns or destroys them.
  std::vector<ObjectHandle> roots_;
  // The active flag each scene root will get in Finish; until then the root is off.
  std::vector<std::pair<ObjectHandle, bool>> activation_;
  std::vector<PendingLink> links_;
  std::vector<std::function<void()>> checks_;
  // Problems of templates this file loaded, already in their final form.
  std::vector<std::string> extra_;
};

// ---------------------------------------------------------------- the loader

SceneLoader::SceneLoader(World& world, const BehaviourFactory& factory, ResourceLibrary& resources,
                         std::filesystem::path templatesDir)
    : world_(world),
      factory_(factory),
      resources_(resources),
      templatesDir_(std::move(templatesDir)) {}

// Made when first needed, and made anew if the handle no longer leads to an object. Later scenes
// share the same holder.
SceneObject* SceneLoader::Holder() {
  if (SceneObject* holder = holder_.Get()) return holder;
  holder_ = world_.CreateTemplate("(copies being placed)").Handle();
  return holder_.Get();
}

// Text that cannot be loaded ends here, before anything is made in the world. After that the build
// collects problems in a list of its own, and Finish decides by that one.
SceneLoadResult SceneLoader::LoadScene(const std::filesystem::path& file) {
  JsonProblems problems(file.string());
  JsonDocument document;
  if (!document.Load(file, kMaxSceneFileBytes, problems)) return {{}, problems.Messages()};
  SceneBuild build(*this, file.string(), false);
  build.Build(document.Root(build.Problems()));
  return build.Finish();
}

// Builds the scene for real, since links and checks need live objects, then has Finish destroy it
// even when it is good. Templates loaded for it stay with the loader.
std::vector<std::string> SceneLoader::CheckScene(const std::filesystem::path& file) {
  JsonProblems problems(file.string());
  JsonDocument document;
  if (!document.Load(file, kMaxSceneFileBytes, problems)) return problems.Messages();
  SceneBuild build(*this, file.string(), false);
  build.Build(document.Root(build.Problems()));
  return build.Finish(false).problems;
}

// Works as LoadScene does, with `source` in place of the file's path in messages.
SceneLoadResult SceneLoader::ParseScene(std::string_view text, std::string source) {
  JsonProblems problems(source);
  JsonDocument document;
  if (!document.Parse(text, problems)) return {{}, problems.Messages()};
  SceneBuild build(*this, std::move(source), false);
  build.Build(document.Root(build.Problems()));
  return build.Finish();
}

// A template is read once and the outcome, good or bad, is kept under its name. A later request
// for a refused one gets neither roots nor problems, so its problems are not repeated in full.
SceneLoadResult SceneLoader::LoadTemplate(std::string_view name) {
  if (auto at = templates_.find(name); at != templates_.end()) {
    if (at->second.refused) return {{}, {}};
    return {{at->second.root}, {}};
  }
  const std::filesystem::path file = templatesDir_ / (std::string(name) + ".json");
  JsonProblems problems(file.string());
  JsonDocument document;
  std::error_code error;
  // A missing file brings no problem of its own; FindTemplate reports it at the value that named
  // it. With the error code passed in, the test does not throw.
  if (!std::filesystem::is_regular_file(file, error)) {
    templates_[std::string(name)].refused = true;
    return {{}, {}};
  }
  if (!document.Load(file, kMaxSceneFileBytes, problems)) {
    templates_[std::string(name)].refused = true;
    return {{}, problems.Messages()};
  }
  // The name stays on the stack while its file is built, so that FindTemplate, called from inside
  // the build, notices a copy of this same template.
  loading_.emplace_back(name);
  SceneBuild build(*this, file.string(), true);
  build.Build(document.Root(build.Problems()));
  SceneLoadResult result = build.Finish();
  loading_.pop_back();
  // Written after the build, because templates inside this one have added entries of their own to
  // the same table in the meantime.
  TemplateEntry& entry = templates_[std::string(name)];
  entry.refused = !result.Ok();
  if (result.Ok() && !result.roots.empty()) entry.root = result.roots[0];
  return result;
}

SceneLoadResult SceneLoader::LoadTemplateFile(const std::filesystem::path& file) {
  const std::string name = file.stem().string();
  if (auto at = templates_.find(name); at != templates_.end()) {
    if (at->second.refused)
      return {{}, {file.string() + ": expected a good template (refused above)"}};
    return {{at->second.root}, {}};
  }
  // A file in the templates folder goes through LoadTemplate, which remembers it. Any other is
  // built below without an entry in the table, and its root is handed to the caller.
  if (file.parent_path() == templatesDir_ && IsDataFileName(name)) return LoadTemplate(name);
  JsonProblems problems(file.string());
  JsonDocument document;
  if (!document.Load(file, kMaxSceneFileBytes, problems)) return {{}, problems.Messages()};
  loading_.push_back(name);
  SceneBuild build(*this, file.string(), true);
  build.Build(document.Root(build.Problems()));
  SceneLoadResult result = build.Finish();
  loading_.pop_back();
  return result;
}

SceneLoadResult SceneLoader::ParseTemplate(std::string_view text, std::string source,
                                           std::string name) {
  JsonProblems problems(source);
  JsonDocument document;
  if (!document.Parse(text, problems)) return {{}, problems.Messages()};
  // The given name goes on the stack as a loaded file's would, so that a text holding a copy of
  // itself under that name is caught.
  loading_.push_back(std::move(name));
  SceneBuild build(*this, std::move(source), true);
  build.Build(document.Root(build.Problems()));
  SceneLoadResult result = build.Finish();
  loading_.pop_back();
  // Checked, not kept.
  for (const ObjectHandle& root : result.roots) {
    if (SceneObject* object = root.Get()) world_.Destroy(*object);
  }
  return result;
}

// Wraps the loader as the function by which a world builds a scene from its name. The loader is
// held by reference and has to outlive the returned function, and the objects go into the world
// the loader was made with.
World::SceneBuilder SceneFileBuilder(SceneLoader& loader, std::filesystem::path scenesDir) {
  return [&loader, scenesDir = std::move(scenesDir)](World&, std::string_view name,
                                                     std::string* error) {
    if (!IsDataFileName(name)) {
      if (error != nullptr) *error = "no scene may be named \"" + std::string(name) + "\"";
      return false;
    }
    SceneLoadResult result = loader.LoadScene(scenesDir / (std::string(name) + ".json"));
    // The message is written on failure; on success the caller's string is left as it was.
    if (!result.Ok() && error != nullptr) {
      *error = JoinLines(result.problems);
    }
    return result.Ok();
  };
}

}  // namespace tramvolta::platform
