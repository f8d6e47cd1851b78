// The viewer: the scene the play command shows in its window until the game's own scenes take
// its place. It is made of primitives and shows what the window draws and reads: a track of
// three lanes running away from the camera with obstacles and a row of coins, under fog and
// the curved world; and a box that changes lanes on left and right swipes, jumps
// on up, ducks on down and takes a board on a double tap.
#pragma once

#include <vector>

#include "platform/core/scene_object.h"
#include "platform/render/mesh.h"
#include "platform/ui/pointer.h"

namespace tramvolta::platform {
class World;
}  // namespace tramvolta::platform

namespace tramvolta::app {

// The box: it steps towards its lane each frame, and jumps and ducks for a moment.
class ViewerRunner : public platform::BehaviourOf<ViewerRunner> {
 public:
  static constexpr float kLaneWidth = 5;   // lanes at x = −5, 0 and +5
  static constexpr float kSideSpeed = 40;  // units a second towards the lane
  static constexpr float kJumpTime = 0.6f;
  static constexpr float kJumpHeight = 3;
  static constexpr float kDuckTime = 0.6f;
  static constexpr float kStandingHeight = 1;  // the box's middle above the ground

  static void DeclareRoutines(platform::RoutinesOf<ViewerRunner>& r) {
    r.Add("MoveLeft", &ViewerRunner::MoveLeft).Add("MoveRight", &ViewerRunner::MoveRight);
    r.Add("Jump", &ViewerRunner::Jump).Add("Duck", &ViewerRunner::Duck);
    r.Add("ToggleBoard", &ViewerRunner::ToggleBoard);
  }

  void MoveLeft();
  void MoveRight();
  void Jump();
  void Duck();
  void ToggleBoard();
  int Lane() const { return lane_; }  // −1, 0 or +1
  bool OnBoard() const;

  void OnFrame() override;

  platform::ObjectHandle board;  // shown while riding

 private:
  int lane_ = 0;
  float jumpLeft_ = 0;
  float duckLeft_ = 0;
};

// A full-screen touch area that recognises swipes as a touch page does: the first drag past
// the threshold along the stronger axis (vertical when both are equal) is one swipe per press,
// and a second press close to the first within a moment is a double tap.
class ViewerSwipeArea : public platform::BehaviourOf<ViewerSwipeArea>,
                        public platform::PointerHandler {
 public:
  // In pixels of the 480 × 800 reference screen, scaled to the real one along each axis.
  static constexpr float kSwipeThreshold = 50;
  static constexpr float kDoubleTapDistance = 10;
  static constexpr float kDoubleTapTime = 0.25f;  // seconds of game time

  platform::BehaviourRef<ViewerRunner> runner;

  void OnPointerDown(const platform::PointerEvent& event) override;
  void OnDrag(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;

 private:
  platform::Vector2 ScreenScale() const;

  platform::Vector2 start_;
  bool swipeOpen_ = false;
  platform::Vector2 lastTap_;
  double lastTapTime_ = -1;
};

// Moves the track's segments towards the camera and lays each one that has passed out again
// at the far end, so that the track never ends.
class ViewerTrack : public platform::BehaviourOf<ViewerTrack> {
 public:
  static constexpr float kSegmentLength = 20;
  float speed = 12;  // units a second

  void OnFrame() override;
};

// Turns its object about the vertical axis: the coins.
class ViewerSpin : public platform::BehaviourOf<ViewerSpin> {
 public:
  float degreesPerSecond = 180;
  void OnFrame() override;
};

// Keeps the camera behind the box: it follows a share of the box's sideways move, so that
// the box stays in view in every lane.
class ViewerCameraFollow : public platform::BehaviourOf<ViewerCameraFollow> {
 public:
  platform::ObjectHandle target;
  float share = 0.6f;
  float speed = 20;  // units a second at most

  void OnAfterFrame() override;
};

struct Viewer {
  platform::BehaviourRef<ViewerRunner> runner;
};

// Builds the viewer into the world: the 3D scene and, over it, the touch area of its swipes.
Viewer BuildViewer(platform::World& world);

}  // namespace tramvolta::app
