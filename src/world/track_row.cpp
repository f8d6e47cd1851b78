// Finding the track row on the main camera's object.
#include "world/track_row.h"

#include "platform/render/camera.h"

namespace tramvolta {

TrackRow* FindTrackRow(const platform::World& world) {
  platform::SceneObject* camera = platform::MainCameraObject(world);
  return camera != nullptr ? camera->GetBehaviour<TrackRow>() : nullptr;
}

}  // namespace tramvolta
