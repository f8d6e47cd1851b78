// What the game's data files may name, in one place: the named layers, every behaviour type a
// scene file may attach (the factory's table), the kinds of resources with the makers of
// meshes and materials, and the resources loaded from assets/ (animation clips and
// controllers, synthesised sounds). GameContent puts them together with a scene loader.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/behaviour_factory.h"
#include "platform/scene/resource_library.h"
#include "platform/scene/scene_loader.h"

namespace tramvolta::content {

// The game's named layers: "Default" and the track's, hero's and night's.
void DefineGameLayers(platform::World& world);
// Every behaviour type that scene and template files may name.
void RegisterBehaviours(platform::BehaviourFactory& factory);
// The kinds of resources files name, and how meshes and materials are made from a description.
void DefineResourceKinds(platform::ResourceLibrary& library);
// Every animation file (assets/animation/*.json) and sound recipe (assets/sounds/*.json)
// under `assetsDir`, into `library`; each problem is appended to `problems`.
void LoadAssetResources(const std::filesystem::path& assetsDir, platform::ResourceLibrary& library,
                        std::vector<std::string>& problems);

// The game's data folder: "assets" beside the executable, or in the nearest folder above it
// (the source tree's, for a build folder inside it).
std::filesystem::path DefaultAssetsDir();

// The factory, the resources and the loader for one world and one data folder.
class GameContent {
 public:
  GameContent(platform::World& world, std::filesystem::path assetsDir);
  GameContent(const GameContent&) = delete;
  GameContent& operator=(const GameContent&) = delete;

  // Loads the resources; the problems of the shipped files, one a line, when any is broken.
  std::vector<std::string> LoadResources();

  const std::filesystem::path& AssetsDir() const { return assetsDir_; }
  platform::BehaviourFactory& Factory() { return factory_; }
  platform::ResourceLibrary& Resources() { return resources_; }
  platform::SceneLoader& Loader() { return loader_; }

 private:
  std::filesystem::path assetsDir_;
  platform::BehaviourFactory factory_;
  platform::ResourceLibrary resources_;
  platform::SceneLoader loader_;
};

// Checks every scene, template, animation file and sound recipe under `assetsDir`; every
// problem, one a line (none when all are good). `checkedFiles` counts the files read.
std::vector<std::string> CheckAssets(const std::filesystem::path& assetsDir,
                                     std::size_t* checkedFiles = nullptr);

}  // namespace tramvolta::content
