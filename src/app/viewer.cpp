// The viewer's scene: the track, its lights and fog, the language labels, the fill ring and
// the box that swipes move.
#include "app/viewer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/world.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/material.h"
#include "platform/render/matrix.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/world_bending.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace tramvolta::app {

using namespace platform;

namespace {

// Twelve segments of 20 units make a loop of 240. The segment numbers in kObstacles and kCoinRows
// index the segments, so each of them must stay below this count.
constexpr int kSegmentCount = 12;
constexpr float kTrackWidth = 18;

constexpr Colour kGround{0.44f, 0.41f, 0.36f, 1};
constexpr Colour kRail{0.78f, 0.78f, 0.82f, 1};
constexpr Colour kSleeper{0.42f, 0.28f, 0.18f, 1};
constexpr Colour kWall{0.62f, 0.6f, 0.56f, 1};
constexpr Colour kHouseA{0.72f, 0.52f, 0.42f, 1};
constexpr Colour kHouseB{0.52f, 0.6f, 0.7f, 1};
constexpr Colour kBarrier{0.95f, 0.78f, 0.12f, 1};
constexpr Colour kTrain{0.2f, 0.45f, 0.85f, 1};
constexpr Colour kCoin{1, 0.82f, 0.1f, 1};
constexpr Colour kRunner{1, 0.45f, 0.1f, 1};
constexpr Colour kBoard{0.2f, 0.85f, 0.8f, 1};
constexpr Colour kFog{0.78f, 0.84f, 0.9f, 1};

enum class Obstacle { barrier, train };
struct ObstaclePlace {
  int segment;
  int lane;
  Obstacle kind;
};
// The coin rows below use other segments than these, so that no coin ends up inside a train or a
// barrier.
constexpr ObstaclePlace kObstacles[] = {
    {2, -1, Obstacle::barrier}, {3, 1, Obstacle::train},   {5, 0, Obstacle::barrier},
    {7, -1, Obstacle::train},   {8, 1, Obstacle::barrier}, {10, 0, Obstacle::train},
};
struct CoinRow {
  int segment;
  int lane;
};
constexpr CoinRow kCoinRows[] = {{1, 0}, {4, -1}, {6, 1}, {9, 0}};
constexpr int kCoinsInRow = 5;

// Lane −1 gives x = −5, lane 0 gives 0 and lane 1 gives 5. Rails, sleepers, obstacles, coins and
// the runner's target all take their x from here, which keeps them in line.
float LaneX(int lane) {
  return static_cast<float>(lane) * ViewerRunner::kLaneWidth;
}

Matrix4 At(const Vector3& position) {
  return Matrix4::Placement(position, Quaternion::Identity(), {1, 1, 1});
}

// One segment of track as one mesh, so that it draws in one call: the ground, two rails and
// sleepers per lane, low walls at the sides and a house beyond each.
MeshRef SegmentMesh(const Colour& house, float houseHeight) {
  // Positions in this mesh are relative to the segment's middle, so its ground runs from z = −10
  // to 10.
  const float length = ViewerTrack::kSegmentLength;
  auto mesh = std::make_shared<Mesh>(MakePlane(kTrackWidth, length, 3, 4, kGround));
  const Mesh rail = MakeBox({0.15f, 0.2f, length}, kRail);
  const Mesh sleeper = MakeBox({2.2f, 0.08f, 0.5f}, kSleeper);
  for (int lane = -1; lane <= 1; ++lane) {
    const float x = LaneX(lane);
    AppendMesh(*mesh, rail, At({x - 0.75f, 0.14f, 0}));
    AppendMesh(*mesh, rail, At({x + 0.75f, 0.14f, 0}));
    // The sleepers lie at z = −8, −4, 0, 4 and 8. The next segment's first one is at −8 + 20 = 12,
    // so the spacing of 4 carries on across the join.
    for (int k = 0; k < 5; ++k)
      AppendMesh(*mesh, sleeper, At({x, 0.04f, -8.0f + 4.0f * static_cast<float>(k)}));
  }
  const Mesh wall = MakeBox({1, 1.5f, length}, kWall);
  // Being 4 shorter than the segment, the houses leave a gap of 4 between neighbours.
  const Mesh building = MakeBox({6, houseHeight, length - 4}, house);
  // With a track 18 wide, the walls stand at x = ±9.5 with their inner faces on the ground's edge
  // at ±9, and the houses, 6 wide, reach from ±11 to ±17.
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(*mesh, wall, At({side * (kTrackWidth / 2 + 0.5f), 0.75f, 0}));
    AppendMesh(*mesh, building, At({side * (kTrackWidth / 2 + 5), houseHeight / 2, 0}));
  }
  return mesh;
}

// A white disc with a soft rim, for round images.
void BuildTrack(World& world) {
  SceneObject& track = world.CreateObject("ViewerTrack");
  // ViewerTrack moves every direct child of this object and counts them for the loop's length.
  // Obstacles and coins must therefore hang under a segment; straight under the track they would
  // be taken for segments.
  track.AddBehaviour<ViewerTrack>();
  auto lit = std::make_shared<Material>(Shader::lit, "ViewerLit");
  const MeshRef segments[] = {SegmentMesh(kHouseA, 8), SegmentMesh(kHouseB, 12)};
  auto barrier = std::make_shared<Mesh>(MakeBevelledBox({3, 1.2f, 0.5f}, 0.1f, kBarrier));
  auto train = std::make_shared<Mesh>(MakeBevelledBox({3, 3.6f, 14}, 0.3f, kTrain));
  auto coin = std::make_shared<Mesh>(MakeCylinder(0.5f, 0.15f, 12, kCoin));

  std::vector<SceneObject*> placed;
  for (int i = 0; i < kSegmentCount; ++i) {
    SceneObject& segment = world.CreateObject("Segment" + std::to_string(i), &track);
    segment.SetLocalPosition({0, 0, static_cast<float>(i) * ViewerTrack::kSegmentLength});
    // The two house styles alternate. An even segment count keeps that up where the loop closes:
    // segment 11 has the second style and segment 0, which follows it, the first.
    segment.AddBehaviour<MeshRenderer>(segments[i % 2], lit);
    placed.push_back(&segment);
  }
  for (const ObstaclePlace& o : kObstacles) {
    const bool isTrain = o.kind == Obstacle::train;
    SceneObject& object = world.CreateObject(isTrain ? "Train" : "Barrier",
                                             placed[static_cast<std::size_t>(o.segment)]);
    // The height is half the mesh's own, 3.6 / 2 for the train and 1.2 / 2 for the barrier, so
    // that both stand on the ground.
    object.SetLocalPosition({LaneX(o.lane), isTrain ? 1.8f : 0.6f, 0});
    object.AddBehaviour<MeshRenderer>(isTrain ? train : barrier, lit);
  }
  for (const CoinRow& row : kCoinRows) {
    for (int k = 0; k < kCoinsInRow; ++k) {
      SceneObject& object =
          world.CreateObject("Coin", placed[static_cast<std::size_t>(row.segment)]);
      // The five coins share the sleepers' z positions, so a row fills its segment evenly, at the
      // height of the standing box's middle.
      object.SetLocalPosition({LaneX(row.lane), 1, -8.0f + 4.0f * static_cast<float>(k)});
      object.AddBehaviour<MeshRenderer>(coin, lit);
      object.AddBehaviour<ViewerSpin>();
    }
  }
}

ViewerRunner& BuildRunner(World& world) {
  auto lit = std::make_shared<Material>(Shader::lit, "ViewerRunner");
  SceneObject& box = world.CreateObject("ViewerRunner");
  box.SetPosition({0, ViewerRunner::kStandingHeight, 0});
  box.AddBehaviour<MeshRenderer>(
      std::make_shared<Mesh>(MakeBevelledBox({1.4f, 2, 1.4f}, 0.2f, kRunner)), lit);
  box.AddBehaviour<BlobShadow>().size = 2.4f;
  SceneObject& board = world.CreateObject("Board", &box);
  // As a child of the box the board follows its lane changes and jumps, and is squashed with it in
  // a duck. It sits at the box's underside, which is 1 below the middle.
  board.SetLocalPosition({0, -1.05f, 0});
  board.AddBehaviour<MeshRenderer>(
      std::make_shared<Mesh>(MakeBevelledBox({1.3f, 0.15f, 2.8f}, 0.05f, kBoard)), lit);
  board.SetActive(false);
  ViewerRunner& runner = box.AddBehaviour<ViewerRunner>();
  // ToggleBoard and OnBoard reach the board only through this handle; without it neither has any
  // effect.
  runner.board = board.Handle();
  return runner;
}

void BuildSurroundings(World& world, const ViewerRunner& runner) {
  SceneObject& eye = world.CreateObject("ViewerCamera");
  eye.SetPosition({0, 8, -15});
  eye.SetEulerAngles({20, 0, 0});
  eye.AddBehaviour<ViewerCameraFollow>().target = runner.Object().Handle();
  Camera& camera = eye.AddBehaviour<Camera>();
  camera.isMainCamera = true;
  camera.farClip = 320;
  camera.clear = CameraClear::sky;
  camera.sky = std::make_shared<Material>(Shader::sky, "ViewerSky");
  camera.sky->SetColour("_TopColor", {0.25f, 0.5f, 0.85f, 1});
  // Horizon and lower sky take the fog's colour, so that the far track fades into the sky without
  // a visible edge.
  camera.sky->SetColour("_HorizonColor", kFog);
  camera.sky->SetColour("_BottomColor", kFog);

  world.CreateObject("ViewerSun")
      .AddBehaviour<DirectionalLight>()
      .Object()
      .SetEulerAngles({50, -30, 0});
  RenderSettings& atmosphere =
      world.CreateObject("ViewerAtmosphere").AddBehaviour<RenderSettings>();
  atmosphere.fog = true;
  atmosphere.fogColour = kFog;
  // A segment that has been laid out again has its middle just under z = 210, about 225 from the
  // camera at z = −15. That is close to the fog's far distance, so it does not pop into view.
  atmosphere.SetFog(60, 220);
  WorldBending& curve = world.CreateObject("ViewerCurvedWorld").AddBehaviour<WorldBending>();
  curve.horizontalBend = 0.8f;
  curve.verticalBend = -0.6f;
  curve.horizontalBias = curve.verticalBias = 10;
}

void BuildCanvas(World& world, ViewerRunner& runner) {
  SceneObject& root = world.CreateObject("ViewerCanvas");
  root.AddBehaviour<Canvas>();
  root.AddBehaviour<RectTransform>();

  // Beneath everything, so that every press that nothing else takes is a swipe.
  SceneObject& area = world.CreateObject("SwipeArea", &root);
  area.AddBehaviour<RectTransform>().Stretch();
  // Fully transparent, so the area covers the screen without hiding the scene.
  area.AddBehaviour<Image>().colour = {0, 0, 0, 0};
  area.AddBehaviour<ViewerSwipeArea>().runner = BehaviourRef<ViewerRunner>(runner);
}

}  // namespace

// ---------------------------------------------------------------- the runner box

void ViewerRunner::MoveLeft() {
  // Only the target lane changes here; OnFrame does the sliding. In the outermost lane a further
  // move has no effect.
  lane_ = std::max(lane_ - 1, -1);
}

void ViewerRunner::MoveRight() {
  lane_ = std::min(lane_ + 1, 1);
}

void ViewerRunner::Jump() {
  // A jump under way is not restarted, so repeated swipes cannot keep the box in the air. A duck
  // is cut short either way, and at most one of the two timers is running.
  if (jumpLeft_ <= 0) jumpLeft_ = kJumpTime;
  duckLeft_ = 0;
}

void ViewerRunner::Duck() {
  // Unlike a jump, a duck starts its time anew on every call. Clearing the jump brings a box in
  // the air down to the ground in the next frame.
  duckLeft_ = kDuckTime;
  jumpLeft_ = 0;
}

void ViewerRunner::ToggleBoard() {
  if (SceneObject* b = board.Get()) b->SetActive(!b->ActiveSelf());
}

bool ViewerRunner::OnBoard() const {
  // The board's own active flag is the sole record of riding, so there is no second state to keep
  // in step with ToggleBoard.
  const SceneObject* b = board.Get();
  return b != nullptr && b->ActiveSelf();
}

void ViewerRunner::OnFrame() {
  const float dt = GetWorld().GetTime().deltaTime;
  SceneObject& self = Object();
  Vector3 p = self.Position();
  const float target = LaneX(lane_);
  const float step = kSideSpeed * dt;
  // The last step lands exactly on the lane instead of overshooting and trembling around it. At 40
  // units a second a change of one lane, 5 units, takes 0.125 s.
  p.x = std::abs(target - p.x) <= step ? target : p.x + (target > p.x ? step : -step);

  float height = kStandingHeight;
  float squash = 1;
  if (jumpLeft_ > 0) {
    jumpLeft_ = std::max(jumpLeft_ - dt, 0.0f);
    // s runs from 0 to 1 over the jump, and 4s(1 − s) is a parabola that peaks at 1. With 0.3 s
    // left, s = 0.5 and the height is 1 + 3 = 4; at s = 1 it is back to 1, so the landing needs no
    // correction.
    const float s = 1 - jumpLeft_ / kJumpTime;
    height += kJumpHeight * 4 * s * (1 - s);
  } else if (duckLeft_ > 0) {
    duckLeft_ = std::max(duckLeft_ - dt, 0.0f);
    squash = 0.5f;
    // Lowering the middle along with the scale keeps the underside on the ground: half of 2 is 1
    // high, with its middle at 0.5.
    height = kStandingHeight * squash;
  }
  p.y = height;
  self.SetPosition(p);
  self.SetLocalScale({1, squash, 1});
}

// ---------------------------------------------------------------- the swipe area

void ViewerSwipeArea::OnPointerDown(const PointerEvent& event) {
  const Vector2 scale = ScreenScale();
  const double now = GetWorld().GetTime().time;
  // Double taps are judged from presses alone, by the time and the distance since the last one. A
  // negative lastTapTime_ means that there is no earlier press to pair with.
  const float apart = std::hypot(event.position.x - lastTap_.x, event.position.y - lastTap_.y);
  if (lastTapTime_ >= 0 && now - lastTapTime_ <= kDoubleTapTime &&
      apart <= kDoubleTapDistance * scale.x) {
    if (ViewerRunner* r = runner.Get()) r->ToggleBoard();
    // Forgetting the pair makes a quick third press the first of a new one, rather than a second
    // toggle.
    lastTapTime_ = -1;
  } else {
    lastTap_ = event.position;
    lastTapTime_ = now;
  }
  // Every press opens a swipe, the second of a double tap included.
  start_ = event.position;
  swipeOpen_ = true;
}

void ViewerSwipeArea::OnDrag(const PointerEvent& event) {
  ViewerRunner* r = runner.Get();
  if (!swipeOpen_ || r == nullptr) return;
  const Vector2 scale = ScreenScale();
  // The distance is taken from the press, not from the previous drag event, so a slow swipe adds
  // up until it passes the threshold.
  const float dx = event.position.x - start_.x;
  const float dy = event.position.y - start_.y;
  if (std::abs(dx) <= std::abs(dy)) {
    // A drag that is still too short leaves the swipe open for later events. On a 960 × 1600
    // screen the scale is 2, so the finger must move more than 100 pixels.
    if (std::abs(dy) <= kSwipeThreshold * scale.y) return;
    if (dy > 0) {
      r->Jump();
    } else {
      r->Duck();
    }
  } else {
    if (std::abs(dx) <= kSwipeThreshold * scale.x) return;
    if (dx > 0) {
      r->MoveRight();
    } else {
      r->MoveLeft();
    }
  }
  swipeOpen_ = false;  // one swipe a press
}

void ViewerSwipeArea::OnPointerUp(const PointerEvent&) {
  swipeOpen_ = false;
}

Vector2 ViewerSwipeArea::ScreenScale() const {
  const Canvas* canvas = PlacementOf(Object()).canvas;
  // Without a canvas the scale comes out as 1 on both axes.
  const Vector2 screen = canvas != nullptr ? canvas->ScreenSize() : kReferenceResolution;
  return {screen.x / kReferenceResolution.x, screen.y / kReferenceResolution.y};
}

// ---------------------------------------------------------------- the moving parts

void ViewerTrack::OnFrame() {
  const float dz = speed * GetWorld().GetTime().deltaTime;
  const auto& segments = Object().Children();
  // Adding the whole loop's length keeps the spacing whatever the frame time. With 12 segments,
  // one at z = −30.1 goes to 209.9, exactly 20 beyond the farthest, which is then at 189.9.
  const float loop = static_cast<float>(segments.size()) * kSegmentLength;
  for (const ObjectHandle& handle : segments) {
    SceneObject* segment = handle.Get();
    if (segment == nullptr) continue;
    Vector3 p = segment->LocalPosition();
    p.z -= dz;
    // Once wholly behind the camera it goes to the far end.
    if (p.z < -1.5f * kSegmentLength) p.z += loop;
    segment->SetLocalPosition(p);
  }
}

void ViewerSpin::OnFrame() {
  // The angle comes from the total time, so all coins turn in step. It is reduced in double before
  // the cast, because a float would lose precision as the time grows: 3 s gives 540 and then 180
  // degrees.
  const double turned = GetWorld().GetTime().time * degreesPerSecond;
  Object().SetLocalEulerAngles({90, static_cast<float>(std::fmod(turned, 360.0)), 0});
}

void ViewerCameraFollow::OnAfterFrame() {
  const SceneObject* followed = target.Get();
  if (followed == nullptr) return;
  Vector3 p = Object().Position();
  // With the box in lane 1 at x = 5 the camera heads for x = 3. Only x is changed, so the height
  // and distance set in BuildSurroundings stay.
  const float goal = followed->Position().x * share;
  const float step = speed * GetWorld().GetTime().deltaTime;
  p.x = std::abs(goal - p.x) <= step ? goal : p.x + (goal > p.x ? step : -step);
  Object().SetPosition(p);
}

// ---------------------------------------------------------------- building

Viewer BuildViewer(World& world) {
  // The runner comes first because the camera's target and the swipe area both refer to it.
  ViewerRunner& runner = BuildRunner(world);
  BuildSurroundings(world, runner);
  BuildTrack(world);
  BuildCanvas(world, runner);
  Viewer viewer;
  viewer.runner = BehaviourRef<ViewerRunner>(runner);
  return viewer;
}

}  // namespace tramvolta::app
