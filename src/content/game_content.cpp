/*
 * Turns the data under the assets folder into resources that scenes can use, and checks that data
 * without running the game. The GameContent constructor fills the behaviour table and the resource
 * kinds first; LoadResources then reads animations and sounds, and only after that should scenes
 * and templates go through the loader, as CheckAssets does. Mesh and material descriptions pass
 * through the makers below, which give null for a description they refuse. Faults in files are
 * gathered as lines of text, so one broken file does not stop the others from being read.
 */
#include "content/game_content.h"
#include "platform/core/file_util.h"

#include "content/behaviour_registry.h"
#include "content/showroom.h"

#include <unistd.h>
#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "localisation/language_tables.h"
#include "platform/animation/animation_loader.h"
#include "platform/audio/synthesiser.h"
#include "platform/core/fields.h"
#include "platform/core/resources.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_builders.h"
#include "state/modules.h"

namespace tramvolta::content {

using namespace platform;

namespace {

// Limits on a primitive's detail, well above what low-poly art needs.
constexpr int kMaxSegments = 128;
// Applies to a plane's two directions separately, so the finest plane has 256 x 256 = 65,536
// cells.
constexpr int kMaxDivisions = 256;

// An empty result means the value was refused, either by ReadVector3 or by the test here. The test
// is written as "not above 0" so that a NaN fails it too, which "x <= 0" would let through.
std::optional<Vector3> ReadSize(const JsonValue& value) {
  auto size = ReadVector3(value);
  if (size && !(size->x > 0 && size->y > 0 && size->z > 0)) {
    value.Fail("a size of 3 numbers above 0");
    return std::nullopt;
  }
  return size;
}

// Same contract as ReadSize for one number: 0 is refused, and a value that was no number at all
// passes on as empty without a second complaint.
std::optional<float> Positive(const JsonValue& value) {
  auto f = value.Float();
  if (f && !(*f > 0)) {
    value.Fail("a number above 0");
    return std::nullopt;
  }
  return f;
}

// One primitive of the drawing service's builders, with one colour.
std::optional<Mesh> ReadPrimitive(JsonObject& o) {
  JsonValue shapeValue = o.Get("shape");
  auto shape = shapeValue.String();
  Colour colour = kWhite;
  // Read before the shape is tested, so a colour is looked at even when the shape is missing.
  // Without a readable colour the primitive stays white.
  if (JsonValue c = o.Get("colour"); c.Present()) {
    if (auto read = ReadColour(c)) colour = *read;
  }
  if (!shape) return std::nullopt;
  // An absent key gives the fallback, while a present one must read as a whole number from min to
  // kMaxSegments. A cylinder without "segments" gets 12 sides. The two cases stay apart so that a
  // bad value is not quietly replaced by the default.
  auto segments = [&](const char* key, int min, int fallback) -> std::optional<int> {
    JsonValue v = o.Get(key);
    return v.Present() ? v.Int(min, kMaxSegments) : std::optional<int>(fallback);
  };
  if (*shape == "box") {
    auto size = ReadSize(o.Get("size"));
    if (size) return MakeBox(*size, colour);
  } else if (*shape == "bevelledBox") {
    auto size = ReadSize(o.Get("size"));
    JsonValue bevelValue = o.Get("bevel");
    auto bevel = bevelValue.Float();
    if (size && bevel) {
      // Bevels on opposite sides would meet beyond half the shortest side. For a size of 4, 2, 6
      // the limit is 1: a bevel of 1 passes and 1.5 is refused.
      float limit = std::min({size->x, size->y, size->z}) / 2;
      if (*bevel < 0 || *bevel > limit) {
        bevelValue.Fail("a bevel from 0 to half the smallest side");
      } else {
        return MakeBevelledBox(*size, *bevel, colour);
      }
    }
  } else if (*shape == "cylinder" || *shape == "cone") {
    // Here and in the shapes below, every field is read before any is tested, so a bad radius does
    // not keep the height from being checked in the same pass.
    auto radius = Positive(o.Get("radius"));
    auto height = Positive(o.Get("height"));
    auto count = segments("segments", 3, 12);
    if (radius && height && count) {
      return *shape == "cylinder" ? MakeCylinder(*radius, *height, *count, colour)
                                  : MakeCone(*radius, *height, *count, colour);
    }
  } else if (*shape == "sphere") {
    auto radius = Positive(o.Get("radius"));
    auto rings = segments("rings", 2, 8);
    auto count = segments("segments", 3, 12);
    if (radius && rings && count) return MakeSphere(*radius, *rings, *count, colour);
  } else if (*shape == "plane") {
    auto width = Positive(o.Get("width"));
    auto depth = Positive(o.Get("depth"));
    JsonValue dx = o.Get("divisionsX"), dz = o.Get("divisionsZ");
    auto x = dx.Present() ? dx.Int(1, kMaxDivisions) : std::optional<int>(1);
    auto z = dz.Present() ? dz.Int(1, kMaxDivisions) : std::optional<int>(1);
    if (width && depth && x && z) return MakePlane(*width, *depth, *x, *z, colour);
  } else if (*shape == "quad") {
    auto width = Positive(o.Get("width"));
    auto height = Positive(o.Get("height"));
    if (width && height) return MakeQuad(*width, *height, colour);
  } else if (*shape == "panel") {
    auto size = ReadSize(o.Get("size"));
    if (size) return MakePanel(*size, colour);
  } else {
    shapeValue.Fail(
        "one of \"box\", \"bevelledBox\", \"cylinder\", \"cone\", \"sphere\", \"plane\", "
        "\"quad\", \"panel\"");
  }
  return std::nullopt;
}

// A mesh: one primitive, or "parts", each a primitive placed by its position and rotation.
// Its lists are sized to fit, since it is kept as long as the scenes that name it, and are
// given up once the renderer holds its GPU copy (nothing changes a model after it is made);
// a mesh the shelf already holds (the same model written in another file) is used instead.
std::shared_ptr<void> MakeMesh(const JsonValue& description, MeshShelf& shelf) {
  // The result is typed as void, yet it must point to a Mesh, since DefineResourceKinds registers
  // this maker for that kind. The shared pointer still destroys it as a Mesh.
  JsonObject o = description.Object();
  auto mesh = std::make_shared<Mesh>();
  if (JsonValue n = o.Get("name"); n.Present()) {
    if (auto name = n.String()) mesh->name = *name;
  }
  bool ok = true;
  if (o.Has("parts")) {
    auto parts = o.Get("parts").Elements();
    ok = parts.has_value();
    std::vector<MeshPart> pieces;
    // When "parts" is not a list the loop runs over an empty vector, and ok is already false.
    for (const JsonValue& partValue : parts.value_or(std::vector<JsonValue>{})) {
      JsonObject part = partValue.Object();
      Vector3 position, rotation;
      if (JsonValue p = part.Get("position"); p.Present())
        position = ReadVector3(p).value_or(position);
      if (JsonValue r = part.Get("rotation"); r.Present())
        rotation = ReadVector3(r).value_or(rotation);
      std::optional<Mesh> piece = part.Valid() ? ReadPrimitive(part) : std::nullopt;
      if (!piece) {
        ok = false;
        // The remaining parts are still read after a bad one, so their problems come up in the
        // same run, although the mesh as a whole is already lost.
        continue;
      }
      MeshPart& placed = pieces.emplace_back(
          MeshPart{std::move(*piece),
                   Matrix4::Placement(position, Quaternion::Euler(rotation), {1, 1, 1}),
                   {}});
      // A plain box is solid: what other parts bury in it or lay against it is left out.
      if (part.Get("shape").String() == "box") placed.solid = ReadVector3(part.Get("size"));
    }
    // The assignment below replaces the whole mesh, name included, so the name given in the file
    // is set aside and put back afterwards. The single primitive further down needs the same.
    std::string name = std::move(mesh->name);
    *mesh = CombineParts(pieces);
    mesh->name = std::move(name);
    mesh->releaseOnUpload = true;
    // Takes both the separate pieces and the combined mesh, so it must come after CombineParts and
    // before the mesh is compacted and shared.
    mesh->distant = DistantVersions(pieces, *mesh);
  } else if (o.Valid()) {
    std::optional<Mesh> primitive = ReadPrimitive(o);
    ok = primitive.has_value();
    if (ok) {
      std::string name = std::move(mesh->name);
      *mesh = std::move(*primitive);
      mesh->name = std::move(name);
    }
  } else {
    ok = false;
  }
  // One bad part in five refuses the whole mesh; nothing half built reaches the shelf.
  if (!ok) return nullptr;
  mesh->Compact();
  mesh->releaseOnUpload = true;
  return shelf.Share(std::move(mesh));
}

// Fields that are absent keep the defaults of Material. A name, flag, number or colour that does
// not read makes the result null, but only at the end, so the fields after it are still read.
std::shared_ptr<void> MakeMaterial(const JsonValue& description) {
  JsonObject o = description.Object();
  if (!o.Valid()) return nullptr;
  auto material = std::make_shared<Material>();
  bool ok = true;
  // Once false, ok stays false, whatever later fields give.
  auto check = [&ok](bool good) { ok = ok && good; };
  if (JsonValue v = o.Get("name"); v.Present()) {
    auto name = v.String();
    check(name.has_value());
    if (name) material->name = *name;
  }
  if (JsonValue v = o.Get("shader"); v.Present()) {
    ReadEnum(
        material->shader, v,
        EnumNames<Shader>{{"lit", Shader::lit}, {"unlit", Shader::unlit}, {"sky", Shader::sky}});
  }
  if (JsonValue v = o.Get("blend"); v.Present()) {
    ReadEnum(material->blend, v,
             EnumNames<BlendMode>{{"opaque", BlendMode::opaque},
                                  {"transparent", BlendMode::transparent},
                                  {"additive", BlendMode::additive}});
  }
  if (JsonValue v = o.Get("cullBackFaces"); v.Present()) {
    auto cull = v.Bool();
    check(cull.has_value());
    if (cull) material->cullBackFaces = *cull;
  }
  if (JsonValue v = o.Get("renderQueue"); v.Present()) {
    auto queue = v.Int();
    check(queue.has_value());
    if (queue) material->renderQueue = *queue;
  }
  if (JsonValue v = o.Get("colour"); v.Present()) {
    auto colour = ReadColour(v);
    check(colour.has_value());
    // A short form for the "_Color" parameter. It is applied before "colours", so a "_Color" entry
    // there is set after this one.
    if (colour) material->SetColour("_Color", *colour);
  }
  // Further parameters by their shader names: {"_TopColor": "#88aaff"}, {"_Exponent": 2}.
  if (JsonValue v = o.Get("colours"); v.Present()) {
    JsonObject colours = v.Object();
    for (const std::string& key : colours.Keys()) {
      auto colour = ReadColour(colours.Get(key));
      check(colour.has_value());
      if (colour) material->SetColour(key, *colour);
    }
  }
  if (JsonValue v = o.Get("floats"); v.Present()) {
    JsonObject floats = v.Object();
    for (const std::string& key : floats.Keys()) {
      auto f = floats.Get(key).Float();
      check(f.has_value());
      if (f) material->SetFloat(key, *f);
    }
  }
  return ok ? material : nullptr;
}

// The JSON files of one folder, in the order of their names.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& folder) {
  // Looks only at the folder itself, not at folders inside it, and matches the extension exactly,
  // so "run.JSON" is passed over.
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // A missing folder counts as an empty one: its callers then load nothing from it and report no
  // problem.
  if (!std::filesystem::is_directory(folder, error)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  // The order in which a directory lists its entries is unspecified. Sorting makes loading
  // repeatable, which matters for animations: a controller in "b.json" can rely on clips from
  // "a.json" on every machine.
  std::sort(files.begin(), files.end());
  return files;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

// A loader's error holds one problem a line.
void AddLines(std::vector<std::string>& problems, std::string_view error) {
  // Blank lines are dropped: "a", an empty line and "b" give two problems, and an empty error
  // gives none. Moving start one past the end of the text is what stops the loop after the last
  // line.
  std::size_t start = 0;
  while (start <= error.size()) {
    std::size_t end = error.find('\n', start);
    if (end == std::string_view::npos) end = error.size();
    if (end > start) problems.emplace_back(error.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

void DefineGameLayers(World& world) {
  // The position in this list fixes the layer number, from 8 for "ZNV-Terrain" to 11 for
  // "ZNV-Night". Reordering the names renumbers the layers, and a longer list needs the loop's
  // bound raised with it.
  const char* names[] = {"ZNV-Terrain", "ZNV-Barrier", "ZNV-Hero", "ZNV-Night"};
  for (int i = 0; i < 4; ++i)
    world.DefineLayer(8 + i, names[i]);
}

void RegisterBehaviours(BehaviourFactory& factory) {
  RegisterWorldBehaviours(factory);
  RegisterInterfaceBehaviours(factory);
  RegisterEffectsBehaviours(factory);
  RegisterRunnerBehaviours(factory);
  RegisterLocalisationBehaviours(factory);
  RegisterTrackBehaviours(factory);
  RegisterStateBehaviours(factory);
  factory.Register<Showroom>("Showroom");
}

void DefineResourceKinds(ResourceLibrary& library) {
  library.DefineKind<AudioClip>("sound clip");
  library.DefineKind<Sprite>("sprite");
  library.DefineKind<Font>("font");
  library.DefineKind<AnimationClip>("animation clip");
  library.DefineKind<AnimatorController>("animation controller");
  // The maker owns the shelf, and copies of the maker share it. Each call of this function makes a
  // new shelf, so equal meshes are shared within one library but not between two.
  library.DefineKind<Mesh>("mesh", [shelf = std::make_shared<MeshShelf>()](const JsonValue& d) {
    return MakeMesh(d, *shelf);
  });
  library.DefineKind<Material>("material", MakeMaterial);
}

void LoadAssetResources(const std::filesystem::path& assetsDir, ResourceLibrary& library,
                        std::vector<std::string>& problems) {
  // Controllers may name the clips of files read before them.
  AnimationLibrary known;
  for (const auto& file : JsonFiles(assetsDir / "animation")) {
    // The loader sees only what earlier files put in known; this file's own clips and controllers
    // are added after it has loaded.
    AnimationLoadResult loaded = LoadAnimationFile(file, &known);
    if (!loaded.Ok()) {
      AddLines(problems, loaded.error);
      // Nothing from a failed file reaches the library or known, so a controller in a later file
      // cannot find its clips there either.
      continue;
    }
    for (const auto& clip : loaded.library.clips) {
      // Stored under the name written inside the file, not the name of the file.
      library.Add(clip->name, clip);
      known.clips.push_back(clip);
    }
    for (const auto& controller : loaded.library.controllers) {
      library.Add(controller->name, controller);
      known.controllers.push_back(controller);
    }
  }
  for (const auto& file : JsonFiles(assetsDir / "sounds")) {
    std::string error;
    ResourceRef<AudioClip> clip = LoadSynthesisedClip(file, &error);
    if (clip == nullptr) {
      AddLines(problems, error);
      continue;
    }
    library.Add(clip->name, clip);
  }
}

std::filesystem::path DefaultAssetsDir() {
  return FindDataFolderNearExecutable("assets");
}

// ---------------------------------------------------------------- GameContent

GameContent::GameContent(World& world, std::filesystem::path assetsDir)
    : assetsDir_(std::move(assetsDir)),
      loader_(world, factory_, resources_, assetsDir_ / "templates") {
  // The loader is built while the factory and the library are still empty, and both are filled
  // here, before a caller can reach it. Members are made in the order the class declares them, so
  // assetsDir_, factory_ and resources_ must stay declared above loader_.
  RegisterBehaviours(factory_);
  DefineResourceKinds(resources_);
}

// Kept apart from the constructor, so that making a GameContent reads no animation or sound.
// Resources that loaded well stay in the library even when the list of problems is not empty.
std::vector<std::string> GameContent::LoadResources() {
  std::vector<std::string> problems;
  LoadAssetResources(assetsDir_, resources_, problems);
  return problems;
}

std::vector<std::string> CheckAssets(const std::filesystem::path& assetsDir,
                                     std::size_t* checkedFiles) {
  // A world of its own, gone when the check returns, so nothing loaded here reaches a world the
  // caller holds.
  World world;
  DefineGameLayers(world);
  GameContent content(world, assetsDir);
  // Comes before the templates and scenes, which may name these clips and sounds.
  std::vector<std::string> problems = content.LoadResources();
  std::size_t count =
      JsonFiles(assetsDir / "animation").size() + JsonFiles(assetsDir / "sounds").size();
  for (const auto& file : JsonFiles(assetsDir / "templates")) {
    ++count;
    // A file with an unusable name is counted and reported but not opened, so problems inside it
    // show only after it is renamed.
    if (!IsDataFileName(file.stem().string())) {
      problems.push_back(file.string() +
                         ": expected a file name of letters, digits, '_' and '-' (scenes name "
                         "templates by it)");
      continue;
    }
    Append(problems, content.Loader().LoadTemplateFile(file).problems);
  }
  for (const auto& file : JsonFiles(assetsDir / "scenes")) {
    ++count;
    if (!IsDataFileName(file.stem().string())) {
      problems.push_back(file.string() +
                         ": expected a file name of letters, digits, '_' and '-' (the game opens "
                         "scenes by it)");
      continue;
    }
    // Read as the game reads it, but never started: a check runs no behaviour.
    Append(problems, content.Loader().CheckScene(file));
  }
  // The language files are read as the game reads them at start-up; a folder without any
  // has none to check.
  if (std::filesystem::is_directory(assetsDir / "languages")) {
    // Adds the number of languages the game knows, not the number of files found in the folder.
    count += AllLanguages::kLanguageCount;
    Append(problems,
           ReadLanguageTables(assetsDir / "languages", Modules::coinBonusInvite).problems);
  }
  // A template's problems come once, from its own file, however many files use it.
  std::vector<std::string> unique;
  // Keeps the first of equal lines and their order: A, B, A becomes A, B. Lines are moved out of
  // problems, which is not used again after this.
  for (std::string& line : problems) {
    if (std::find(unique.begin(), unique.end(), line) == unique.end())
      unique.push_back(std::move(line));
  }
  // The count is written whether or not problems were found, and a caller who does not want it may
  // pass null.
  if (checkedFiles != nullptr) *checkedFiles = count;
  return unique;
}

}  // namespace tramvolta::content
