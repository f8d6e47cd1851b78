// Loading of clips and state-machine controllers from JSON files in assets/. Every file is
// checked against the format (assets/animation/README.md) before anything of it is used; a
// bad file is refused whole, with every fault found, each a line with its path, the place of
// the fault and what was expected:
//
//   assets/animation/box.json: clips[0]/tracks[2]/keys[1]/time: expected a number, found the
//   string "0.5"
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_controller.h"

namespace tramvolta::platform {

struct AnimationLibrary {
  std::vector<ResourceRef<AnimationClip>> clips;
  std::vector<ResourceRef<AnimatorController>> controllers;

  // Null when there is none of that name.
  ResourceRef<AnimationClip> Clip(std::string_view name) const;
  ResourceRef<AnimatorController> Controller(std::string_view name) const;
};

struct AnimationLoadResult {
  AnimationLibrary library;  // empty when the file was refused
  std::string error;         // empty when the file was taken; else one line per fault
  bool Ok() const { return error.empty(); }
};

// A file larger than this is refused before it is read.
inline constexpr std::size_t kMaxAnimationFileBytes = 4u << 20;

// States name clips of the same file first, then clips of `known` (clips loaded earlier
// from other files).
AnimationLoadResult LoadAnimationFile(const std::filesystem::path& file,
                                      const AnimationLibrary* known = nullptr);
// The same for text in hand; `source` names it in messages.
AnimationLoadResult ParseAnimationText(std::string_view text, std::string_view source,
                                       const AnimationLibrary* known = nullptr);

}  // namespace tramvolta::platform
