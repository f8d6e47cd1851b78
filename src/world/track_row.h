// The row of segments the track streamer lays in front of the hero, as the pieces that ride
// along with the track (air coins and air items) see it: they hang themselves from the row's
// last segment so that the track's motion carries them.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tramvolta {

// Implemented by the streamer, which lives on the main camera's object.
class TrackRow : public platform::BehaviourOf<TrackRow> {
 public:
  // The segment laid last (the farthest ahead); null while the row is empty.
  virtual platform::SceneObject* LastSegment() const = 0;

 protected:
  TrackRow() = default;
  TrackRow(const TrackRow&) = default;
};

// The row on the main camera's object of this world; null when there is none.
TrackRow* FindTrackRow(const platform::World& world);

}  // namespace tramvolta
