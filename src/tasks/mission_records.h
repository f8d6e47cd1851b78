// The entries of the registry's mission and challenge lists: what a mission item or a
// challenge letter looks like on the track.
#pragma once

#include <string>

#include "platform/core/handle.h"
#include "platform/core/resources.h"

namespace tramvolta {

// One kind of mission item: its icon on the panels and the model placed on the track.
struct ListMissionsClass {
  platform::ResourceRef<platform::Sprite> icon;
  platform::ObjectHandle model;
};

// One challenge letter: the letter as text and the model that shows it on the track.
struct ListChallengeClass {
  std::string value;
  platform::ObjectHandle model;
};

}  // namespace tramvolta
