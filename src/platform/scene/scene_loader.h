// Scenes and templates are data: JSON files of object trees (assets/scenes/*.json,
// assets/templates/*.json) with names, tags, layers by name, active flags, transforms and
// behaviours by type name with their fields. A file may place a copy of a template among its
// objects; references inside the copy point into the copy. The format is described in the
// README ("Writing a scene").
//
// A file is checked whole before anything of it takes part in the world: a bad one is
// refused with every problem found, each "FILE: PLACE: expected WHAT", and leaves nothing
// behind. Templates are loaded once, on first use, and kept out of the world.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/json_reader.h"
#include "platform/core/world.h"
#include "platform/scene/behaviour_factory.h"
#include "platform/scene/resource_library.h"

namespace tramvolta::platform {

// A scene or template file larger than this is refused before it is read.
inline constexpr std::size_t kMaxSceneFileBytes = 8u << 20;

struct SceneLoadResult {
  std::vector<ObjectHandle> roots;    // the file's root objects; none when it was refused
  std::vector<std::string> problems;  // empty when the file was taken
  bool Ok() const { return problems.empty(); }
  // The problems, one a line.
  std::string Text() const;
};

class SceneLoader {
 public:
  // Templates named in files are found as `templatesDir`/NAME.json.
  SceneLoader(World& world, const BehaviourFactory& factory, ResourceLibrary& resources,
              std::filesystem::path templatesDir);
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Builds a scene file's objects as roots of the world. They become active (as the file
  // says) only once the whole file has been read and found good.
  SceneLoadResult LoadScene(const std::filesystem::path& file);
  // Reads a scene file as LoadScene does and takes nothing of it: its problems only.
  std::vector<std::string> CheckScene(const std::filesystem::path& file);
  // The same for text in hand; `source` names it in messages.
  SceneLoadResult ParseScene(std::string_view text, std::string source);

  // The template of that name, loaded on first use; its one root in `roots`. A template that
  // was refused once is not read again; its problems are given the first time only.
  SceneLoadResult LoadTemplate(std::string_view name);
  // A template file given by its path (check-assets), kept under its file's stem.
  SceneLoadResult LoadTemplateFile(const std::filesystem::path& file);
  // Checks a template in hand without keeping it; `name` is the name copies would use.
  SceneLoadResult ParseTemplate(std::string_view text, std::string source, std::string name);

  World& GetWorld() const { return world_; }

 private:
  friend class SceneBuild;
  struct TemplateEntry {
    ObjectHandle root;
    bool refused = false;
  };

  SceneObject* Holder();

  World& world_;
  const BehaviourFactory& factory_;
  ResourceLibrary& resources_;
  std::filesystem::path templatesDir_;
  std::map<std::string, TemplateEntry, std::less<>> templates_;
  // The templates being loaded now, outermost first: a cycle between templates shows here.
  std::vector<std::string> loading_;
  // An inactive template under which copies are made before they take their place, so that
  // none of their hooks run before the file is complete.
  ObjectHandle holder_;
};

// The world's scene builder for scene files: World::LoadScene("MainGame") builds
// `scenesDir`/MainGame.json with `loader`, which must outlive the world's use of it.
World::SceneBuilder SceneFileBuilder(SceneLoader& loader, std::filesystem::path scenesDir);

// Whether `name` may name a template or scene file: letters, digits, '_' and '-', so that a
// name from data can never reach outside its folder.
bool IsDataFileName(std::string_view name);

}  // namespace tramvolta::platform
