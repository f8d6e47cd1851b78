// The chase camera: the smoothing it follows with, the hand-over from the menu animation at
// its run pose, the follow (steady under a steady hero, after the hero's own move of the
// frame), the lowering under a roof and the parking of the bonus-road intro.
#include "runner/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "runner/hero_controller.h"
#include "runner/smooth_damp.h"
#include "state/modules.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using platform::Vector3;

TEST(SmoothDamp, ClosesOnAStillTargetWithoutEverPassingIt) {
  for (float smoothTime : {0.01f, 0.25f, 1.0f}) {
    for (float frame : {1 / 60.0f, 1 / 20.0f, 1 / 3.0f}) {
      SCOPED_TRACE(std::to_string(smoothTime) + " s, frames of " + std::to_string(frame));
      float x = 0, v = 0, before = 0;
      for (float t = 0; t < smoothTime * 8; t += frame) {
        x = SmoothDamp(x, 10, v, smoothTime, frame);
        EXPECT_GE(x, before);
        EXPECT_LE(x, 10);
        before = x;
      }
      EXPECT_NEAR(x, 10, 0.05f);
    }
  }
  // Coming at it fast from the other side: it stops at the target instead of swinging back.
  float v = -200;
  EXPECT_EQ(SmoothDamp(1, 0, v, 0.25f, 0.1f), 0);
  EXPECT_EQ(v, 0);
  // No time, no change.
  v = 3;
  EXPECT_EQ(SmoothDamp(1, 0, v, 0.25f, 0), 1);
  EXPECT_EQ(v, 3);
}

TEST(SmoothDamp, FollowsASteadyTargetAtItsSpeedWithAConstantLag) {
  float x = 0, v = 0, target = 0;
  for (int i = 0; i < 300; ++i) {
    target += 0.1f;
    x = SmoothDamp(x, target, v, 0.25f, 0.02f);
  }
  EXPECT_NEAR(v, 5, 0.02f);
  // A critically damped follower trails a target moving at s by s × smoothTime.
  EXPECT_NEAR(target - x, 5 * 0.25f, 0.1f);
}

// Moves its object sideways at a steady speed towards `targetX`, in its frame update: a hero
// changing lanes.
class LaneRunner final : public platform::BehaviourOf<LaneRunner> {
 public:
  float speed = 12;
  float targetX = 0;
  void OnFrame() override {
    Vector3 p = Object().Position();
    const float step = speed * GetWorld().GetTime().deltaTime;
    p.x = std::fabs(targetX - p.x) <= step ? targetX : p.x + (targetX > p.x ? step : -step);
    Object().SetPosition(p);
  }
};

class ChaseCamera : public ::testing::Test {
 protected:
  static constexpr float kStep = platform::Time::kFixedDeltaTime;

  ChaseCamera() : services_({&world, &random}) {
    Modules::RestoreInitialValues();
    auto machine = std::make_shared<platform::AnimatorController>();
    machine->name = "MainCameraMenu";
    machine->triggers = {"TriPlay", "TriReset"};
    platform::AnimatorLayer layer;
    layer.states.push_back(
        {"CameraMenu", nullptr, 1, platform::WrapMode::loop, {{1, "TriPlay", std::nullopt}}});
    layer.states.push_back(
        {"CameraMenuRun", nullptr, 1, platform::WrapMode::once, {{0, "TriReset", std::nullopt}}});
    machine->layers.push_back(layer);

    // Built inactive, so that the scene values are in place when it comes alive.
    cameraObject = &world.CreateObject("Main Camera");
    cameraObject->SetActive(false);
    cameraObject->AddBehaviour<platform::Camera>().isMainCamera = true;
    animator = &cameraObject->AddBehaviour<platform::Animator>();
    animator->controller = machine;
    camera = &cameraObject->AddBehaviour<CameraController>();
    camera->originPoint = {0, 7, -12};
    camera->originAngle = {14, 0, 0};
    cameraObject->SetPosition(camera->originPoint);
    cameraObject->SetEulerAngles(camera->originAngle);

    cameraObject->SetActive(true);
    // Comes alive after the camera, as a run's hero does, so that its frame update comes
    // after any of the camera's.
    heroObject = &world.CreateObject("Hero");
    runner = &heroObject->AddBehaviour<LaneRunner>();
    Modules::mainCharacter = heroObject->Handle();
  }
  ~ChaseCamera() override { Modules::RestoreInitialValues(); }

  void Steps(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kStep);
  }
  void Seconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }
  // The menu animation plays into the run pose and the camera takes over.
  void HandOver() {
    animator->SetTrigger("TriPlay");
    Seconds(0.3f);
    ASSERT_TRUE(camera->mesStartFollow);
  }
  Vector3 Place() const { return cameraObject->Position(); }
  // Euler degrees in (−180, 180].
  static Vector3 Signed(Vector3 d) {
    for (float* a : {&d.x, &d.y, &d.z}) {
      if (*a > 180) *a -= 360;
    }
    return d;
  }

  platform::World world;
  platform::Random random{5};
  platform::AnimationSystem animation{world};
  SceneObject* cameraObject = nullptr;
  platform::Animator* animator = nullptr;
  CameraController* camera = nullptr;
  SceneObject* heroObject = nullptr;
  LaneRunner* runner = nullptr;

 private:
  platform::ScopedServices services_;
};

void ExpectNear(const Vector3& a, const Vector3& b, float within) {
  EXPECT_NEAR(a.x, b.x, within);
  EXPECT_NEAR(a.y, b.y, within);
  EXPECT_NEAR(a.z, b.z, within);
}

TEST_F(ChaseCamera, TakesOverFromTheMenuAnimationOnlyAtItsRunPose) {
  EXPECT_EQ(FindCameraController(), camera);
  EXPECT_EQ(camera->originTimeFollow, 0.25f);
  runner->targetX = 5;
  Seconds(2);
  EXPECT_FALSE(camera->mesStartFollow) << "the menu animation still has the camera";
  EXPECT_TRUE(animator->Enabled());
  EXPECT_EQ(Place(), camera->originPoint);

  animator->SetTrigger("TriPlay");
  Seconds(0.3f);
  EXPECT_TRUE(camera->mesStartFollow);
  EXPECT_FALSE(animator->Enabled());
  EXPECT_EQ(camera->objectFollow.Get(), heroObject);
  EXPECT_EQ(camera->deltaPoint, camera->originPoint);
  EXPECT_EQ(camera->originDeltaPoint, camera->originPoint);
  EXPECT_EQ(camera->deltaAngle, camera->originAngle);
  Seconds(3);
  ExpectNear(Place(), Vector3{5, 7, -12}, 0.01f);
  ExpectNear(Signed(cameraObject->EulerAngles()), Vector3{14, 0, 0}, 0.01f);

  // Back to the menu: the menu pose, the rest lag, waiting for the run pose again.
  camera->timeFollow = 1;
  camera->deltaPoint = {0, 10, 0};
  camera->CallStart();
  EXPECT_EQ(Place(), camera->originPoint);
  EXPECT_EQ(camera->timeFollow, camera->originTimeFollow);
  EXPECT_EQ(camera->deltaPoint, Vector3{});
  animator->SetEnabled(true);
  animator->SetTrigger("TriReset");
  runner->targetX = -5;
  Seconds(1);
  EXPECT_EQ(Place(), camera->originPoint) << "the camera is the menu animation's again";
  HandOver();
  Seconds(3);
  ExpectNear(Place(), Vector3{-5, 7, -12}, 0.01f);
}

TEST_F(ChaseCamera, FollowsASteadyLaneChangeSteadilyAndSeesTheHerosMoveOfTheSameFrame) {
  HandOver();
  Seconds(2);
  // Uneven frames, as a phone gives them.
  const std::vector<float> frames = {1 / 60.0f, 1 / 30.0f, 1 / 45.0f, 1 / 60.0f, 1 / 24.0f};
  runner->targetX = 5;
  std::vector<float> xs;
  for (int i = 0; i < 200; ++i) {
    world.Frame(frames[static_cast<std::size_t>(i) % frames.size()]);
    xs.push_back(Place().x);
  }
  for (std::size_t i = 1; i < xs.size(); ++i) {
    EXPECT_GE(xs[i], xs[i - 1]) << "frame " << i << ": the camera stepped back";
    EXPECT_LE(xs[i], 5.0f) << "frame " << i << ": past the lane";
  }
  EXPECT_NEAR(xs.back(), 5, 0.01f);

  // With next to no lag the camera is where the hero is this frame, not where it was.
  camera->timeFollow = 0.0001f;
  runner->targetX = -5;
  for (int i = 0; i < 30; ++i) {
    world.Frame(frames[static_cast<std::size_t>(i) % frames.size()]);
    EXPECT_NEAR(Place().x, heroObject->Position().x, 1e-4f) << "frame " << i;
  }
}

TEST_F(ChaseCamera, KeepsItsHeadingThroughAHeroTurnedAHairBelowZero) {
  HandOver();
  heroObject->SetEulerAngles({-0.5f, -0.5f, 0});
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    const Vector3 a = Signed(cameraObject->EulerAngles());
    ASSERT_NEAR(a.y, -0.25f, 0.3f) << "frame " << i;
    ASSERT_NEAR(a.x, 13.75f, 0.3f) << "frame " << i;
  }
}

TEST_F(ChaseCamera, UnderARoofItComesDownAsTheHeroRises) {
  HandOver();
  SceneObject& heroHere = world.CreateObject("HeroUnderRoof");
  heroHere.SetActive(false);
  HeroController& hero = heroHere.AddBehaviour<HeroController>();
  struct Case {
    const char* name;
    float y;
    bool open;  // a hoverbike may be called: no roof
    bool flying;
    bool bonusIntro;
    float lowered;
  };
  const Case cases[] = {
      {"roof, 4 up", 4, false, false, false, 2.0f},
      {"roof, 14 up", 14, false, false, false, 0},
      {"roof, 20 up", 20, false, false, false, 0},
      {"roof, on the street", -1, false, false, false, 0},
      {"under street level, -10", -10, false, false, false, 4.28f},
      {"under street level, -5", -5, false, false, false, 0},
      {"in the open", 4, true, false, false, 0},
      {"jetpack under a roof", 4, false, true, false, 0},
      {"bonus intro", 4, false, false, true, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Modules::allowUseHoverbike = k.open;
    Modules::useRocket = k.flying;
    hero.hideMeshBonus = k.bonusIntro;
    heroHere.SetPosition({0, k.y, 0});
    const Vector3 offset = camera->FollowOffset(heroHere);
    EXPECT_NEAR(camera->deltaPoint.y - offset.y, k.lowered, 1e-4f);
    EXPECT_EQ(offset.x, camera->deltaPoint.x);
    EXPECT_EQ(offset.z, camera->deltaPoint.z);
  }
  // Every flight keeps the height.
  Modules::allowUseHoverbike = false;
  Modules::useRocket = false;
  hero.hideMeshBonus = false;
  heroHere.SetPosition({0, 4, 0});
  for (bool* flag : {&Modules::useJumper, &Modules::useCable}) {
    *flag = true;
    EXPECT_EQ(camera->FollowOffset(heroHere).y, camera->deltaPoint.y);
    *flag = false;
  }
  Modules::statusGame = StatusGame::flyScene;
  EXPECT_EQ(camera->FollowOffset(heroHere).y, camera->deltaPoint.y);
  Modules::statusGame = StatusGame::play;

  // Followed under a roof, the camera settles 2 lower, its pitch unchanged.
  camera->objectFollow = heroHere.Handle();
  Seconds(3);
  ExpectNear(Place(), Vector3{0, 4 + 7 - 2, -12}, 0.01f);
  ExpectNear(Signed(cameraObject->EulerAngles()), Vector3{14, 0, 0}, 0.01f);
}

TEST_F(ChaseCamera, ParkedForTheBonusRoadIntroItHoldsThenFollowsWithTheNewLag) {
  HandOver();
  Seconds(2);
  runner->targetX = 5;
  camera->SetPointAngle({0, 19.5f, -5.5f}, {25, 0, 0}, Modules::timeShowChest, 1.0f);
  EXPECT_EQ(camera->timeFollow, 1.0f);
  for (int i = 0; i < static_cast<int>(Modules::timeShowChest / kStep) - 2; ++i) {
    Steps(1);
    ASSERT_EQ(Place(), (Vector3{0, 19.5f, -5.5f})) << "frame " << i;
    ASSERT_NEAR(Signed(cameraObject->EulerAngles()).x, 25, 1e-3f);
  }
  EXPECT_FALSE(camera->allowFollow);
  Seconds(0.2f);
  EXPECT_TRUE(camera->allowFollow);
  // From rest, with the slow lag: a long way still to go after half a second.
  Seconds(0.5f);
  EXPECT_GT(Place().y, 7 + 4);
  EXPECT_EQ(camera->timeFollow, 1.0f);
  Seconds(6);
  ExpectNear(Place(), Vector3{5, 7, -12}, 0.05f);
}

}  // namespace
}  // namespace tramvolta
