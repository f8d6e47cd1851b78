// The chaser as the game ships it (its skeleton, its clips and the poses they give it, its
// size beside the heroes, its near and far places in the chase camera's view), how it plays
// its clips and shows or hides its model, the police car beside it, and its run: the hero's
// path replayed late, the near and far moves with their sounds, the end-of-run clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animation_loader.h"
#include "platform/animation/clip_playback.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/mesh_renderer.h"
#include "runner/enemy_controller.h"
#include "runner_test.h"
#include "state/modules.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using test_support::DrawnExtent;
using test_support::MeasureDrawn;
using Clip = EnemyController::ClipRef;

// The heroes' bones, and the point a board would hang from.
const std::vector<std::string> kBones = [] {
  std::vector<std::string> bones = test_support::kFigureBones;
  bones.push_back("BoardPoint");
  return bones;
}();

class Chaser : public test_support::RunnerTest {
 protected:
  static std::map<std::string, Clip> FileClips() {
    platform::AnimationLoadResult loaded = platform::LoadAnimationFile(
        std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation" / "chaser_clips.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    std::map<std::string, Clip> clips;
    for (const Clip& clip : loaded.library.clips)
      clips[clip->name] = clip;
    return clips;
  }
  static std::vector<std::pair<const char*, Clip>> ClipFields(const EnemyController& c) {
    return {{"aniRun", c.aniRun},   {"aniJump", c.aniJump},     {"aniFall", c.aniFall},
            {"aniStan", c.aniStan}, {"aniAttack", c.aniAttack}, {"aniIdleStart", c.aniIdleStart}};
  }
};

TEST_F(Chaser, CarriesTheHeroSkeletonAndTakesEveryClipFromItsPlayer) {
  SceneObject& chaser = Copy("Chaser");
  for (const std::string& bone : kBones)
    EXPECT_NE(chaser.FindChild(bone), nullptr) << bone;
  auto* c = chaser.GetBehaviour<EnemyController>();
  ASSERT_NE(c, nullptr);
  platform::ClipPlayer* player = chaser.GetBehaviour<platform::ClipPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(c->aniEnemy.Get(), player);
  std::set<std::string> used;
  for (const auto& [field, clip] : ClipFields(*c)) {
    ASSERT_NE(clip, nullptr) << field;
    const platform::ClipState* state = player->State(clip->name);
    ASSERT_NE(state, nullptr) << field << ": " << clip->name << " is not in the player";
    EXPECT_EQ(state->Clip(), clip) << field;
    used.insert(clip->name);
  }
  EXPECT_EQ(used.size(), 6u) << "each of the six moments has a clip of its own";
  EXPECT_EQ(player->ClipCount(), used.size()) << "a clip of the player that no field uses";
  // Close behind the hero, who stands at z = 0; out of view further back.
  EXPECT_LT(c->pointZNear, 0);
  EXPECT_LT(c->pointZFar, c->pointZNear);
}

TEST_F(Chaser, EveryClipAnimatesOnlyPartsOfTheModelItPlays) {
  const std::map<std::string, Clip> clips = FileClips();
  ASSERT_FALSE(clips.empty());
  SceneObject& chaser = Copy("Chaser");
  SceneObject& car = Copy("PoliceCar");
  for (const auto& [name, clip] : clips) {
    SCOPED_TRACE(name);
    // The police car's lights are the one clip of this file that is not the chaser's.
    SceneObject& owner = name.rfind("PoliceCar", 0) == 0 ? car : chaser;
    for (const platform::BoneCurves& bone : clip->bones)
      EXPECT_NE(owner.FindChild(bone.path), nullptr) << bone.path;
  }
}

TEST_F(Chaser, IsALittleTallerAndBroaderThanEveryHero) {
  const DrawnExtent chaser = MeasureDrawn(Copy("Chaser"));
  float tallest = 0;
  for (int i = 1; i <= 7; ++i) {
    const std::string name = "Hero00" + std::to_string(i);
    SCOPED_TRACE(name);
    const DrawnExtent hero = MeasureDrawn(Copy(name));
    tallest = std::max(tallest, hero.high - hero.low);
    EXPECT_GT(chaser.high - chaser.low, hero.high - hero.low);
    EXPECT_GT(chaser.side, hero.side * 0.95f);
  }
  EXPECT_LT(chaser.high - chaser.low, tallest * 1.15f) << "a little taller, not a giant";
  EXPECT_NEAR(chaser.low, 0, 0.05f) << "standing on the ground";
}

TEST_F(Chaser, ItsClipsKeepItOnTheGround) {
  const std::map<std::string, Clip> clips = FileClips();
  // One chaser plays them all in turn, as in a run: a clip that leaves a bone to the clip
  // before it shows here as that clip's pose dragged into this one.
  SceneObject& chaser = Copy("Chaser");
  struct Case {
    const char* clip;
    float lowestAtMost;   // some moment of the clip comes down to this height (a foot down)
    float lowestAtLeast;  // no moment goes further into the ground than this
  };
  for (const Case& c : {Case{"ChaserIdle", 0.05f, -0.05f}, Case{"ChaserRun", 0.1f, -0.15f},
                        Case{"ChaserCatch", 0.1f, -0.2f}, Case{"ChaserStunned", 0.1f, -0.25f},
                        Case{"ChaserFall", 0.6f, -0.2f}, Case{"ChaserJump", 0.6f, -0.2f}}) {
    SCOPED_TRACE(c.clip);
    auto found = clips.find(c.clip);
    ASSERT_NE(found, clips.end());
    platform::PoseBinding binding;
    float lowest = std::numeric_limits<float>::max();
    for (int i = 0; i <= 16; ++i) {
      binding.Apply(chaser, *found->second, found->second->length * static_cast<float>(i) / 16);
      const DrawnExtent e = MeasureDrawn(chaser);
      EXPECT_GE(e.low, c.lowestAtLeast) << "at " << i << "/16";
      lowest = std::min(lowest, e.low);
    }
    EXPECT_LE(lowest, c.lowestAtMost);
  }
}

TEST_F(Chaser, StartsOnTheMenuIdleLoopingAtItsBaseSpeed) {
  SceneObject& chaser = Copy("Chaser");
  Steps(1);
  platform::ClipPlayer& player = *chaser.GetBehaviour<platform::ClipPlayer>();
  ASSERT_NE(player.Current(), nullptr);
  EXPECT_EQ(player.Current()->Name(), "ChaserIdle");
  EXPECT_EQ(player.Current()->GetWrapMode(), platform::WrapMode::loop);
  EXPECT_FLOAT_EQ(player.Current()->Speed(), 0.75f);
}

TEST_F(Chaser, AClipPlaysAtTheBaseSpeedScaledAndCappedFromItsStart) {
  SceneObject& chaser = Copy("Chaser");
  Steps(1);
  auto& c = *chaser.GetBehaviour<EnemyController>();
  platform::ClipPlayer& player = *c.aniEnemy.Get();
  struct Case {
    float more, add, max;
    bool loop;
    float speed;
  };
  for (const Case& k : {Case{1, 0, -1, true, 0.75f}, Case{1, 0.5f, 1.0f, true, 1.0f},
                        Case{1, 2, -1, false, 2.75f}, Case{2, 0, 1.75f, false, 1.5f}}) {
    SCOPED_TRACE(std::to_string(k.more) + " " + std::to_string(k.add) + " " +
                 std::to_string(k.max));
    c.PlayClip(c.aniRun, k.loop, k.more, k.add, k.max);
    Steps(3);
    c.PlayClip(c.aniRun, k.loop, k.more, k.add, k.max);
    const platform::ClipState* run = player.Current();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->Name(), c.aniRun->name);
    EXPECT_FLOAT_EQ(run->Speed(), k.speed);
    EXPECT_FLOAT_EQ(run->Time(), 0) << "played again, it starts over";
    EXPECT_EQ(run->GetWrapMode(), k.loop ? platform::WrapMode::loop : platform::WrapMode::once);
  }
  // Nothing to play: the clip that plays goes on.
  c.PlayClip(nullptr, true, 1, 0, -1);
  EXPECT_EQ(player.Current()->Name(), c.aniRun->name);
}

TEST_F(Chaser, AMenuClipKeepsItsWrapModeAndTellsHowLongOneCycleTakes) {
  SceneObject& chaser = Copy("Chaser");
  Steps(1);
  auto& c = *chaser.GetBehaviour<EnemyController>();
  platform::ClipPlayer& player = *c.aniEnemy.Get();
  const platform::WrapMode wrap = player.State(c.aniAttack->name)->GetWrapMode();
  EXPECT_FLOAT_EQ(c.CallAniMenu(c.aniAttack, 2), c.aniAttack->length / 2);
  EXPECT_EQ(player.Current()->Name(), c.aniAttack->name);
  EXPECT_EQ(player.Current()->GetWrapMode(), wrap);
  EXPECT_FLOAT_EQ(player.Current()->Speed(), 2);

  // A clip the player does not hold, no clip, or no player: nothing plays and no time.
  auto stranger = std::make_shared<platform::AnimationClip>();
  stranger->name = "NotTheChasers";
  stranger->length = 3;
  EXPECT_EQ(c.CallAniMenu(stranger, 1), 0);
  EXPECT_EQ(c.CallAniMenu(nullptr, 1), 0);
  EXPECT_EQ(player.Current()->Name(), c.aniAttack->name);
  c.aniEnemy = {};
  EXPECT_EQ(c.CallAniMenu(c.aniRun, 1), 0);
}

TEST_F(Chaser, ShowsAndHidesItsWholeModelButStaysHiddenOnTheBonusRoad) {
  SceneObject& chaser = Copy("Chaser");
  Steps(1);
  auto& c = *chaser.GetBehaviour<EnemyController>();
  ASSERT_GT(chaser.ChildCount(), 0u);
  auto allShown = [&](bool shown) {
    for (const platform::ObjectHandle& child : chaser.Children()) {
      if (child->ActiveSelf() != shown) return false;
    }
    return true;
  };
  c.HideMesh();
  EXPECT_TRUE(allShown(false));
  EXPECT_TRUE(chaser.ActiveSelf()) << "the chaser itself goes on running";
  Modules::useBonus = true;
  c.ShowMesh();
  EXPECT_TRUE(allShown(false));
  Modules::useBonus = false;
  ASSERT_TRUE(chaser.SendMessage("ShowMesh"));
  EXPECT_TRUE(allShown(true));
}

TEST_F(Chaser, ThePoliceCarIsCarSizedAndFlashesOneLampAtATime) {
  SceneObject& car = Copy("PoliceCar");
  float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
  float halfWidth = 0, halfLength = 0;
  for (platform::MeshRenderer* r : car.GetBehavioursInChildren<platform::MeshRenderer>(true)) {
    for (const platform::Vector3& p : r->mesh->positions) {
      const platform::Vector3 w = r->Object().TransformPoint(p);
      low = std::min(low, w.y);
      high = std::max(high, w.y);
      halfWidth = std::max(halfWidth, std::fabs(w.x));
      halfLength = std::max(halfLength, std::fabs(w.z));
    }
  }
  EXPECT_NEAR(low, 0, 0.05f) << "on its wheels";
  EXPECT_NEAR(high, 3.5f, 0.35f);
  EXPECT_NEAR(2 * halfWidth, 4.5f, 0.45f);
  EXPECT_NEAR(2 * halfLength, 9, 0.9f);

  const std::map<std::string, Clip> clips = FileClips();
  auto lights = clips.find("PoliceCarLights");
  ASSERT_NE(lights, clips.end());
  EXPECT_EQ(lights->second->wrapMode, platform::WrapMode::loop);
  SceneObject* red = car.FindChild("LightBar/Red");
  SceneObject* blue = car.FindChild("LightBar/Blue");
  ASSERT_NE(red, nullptr);
  ASSERT_NE(blue, nullptr);
  platform::PoseBinding pose;
  bool sawRed = false, sawBlue = false;
  for (int i = 0; i < 8; ++i) {
    pose.Apply(car, *lights->second, lights->second->length * (static_cast<float>(i) + 0.5f) / 8);
    EXPECT_NE(red->ActiveSelf(), blue->ActiveSelf()) << "at " << i << "/8";
    sawRed = sawRed || red->ActiveSelf();
    sawBlue = sawBlue || blue->ActiveSelf();
  }
  EXPECT_TRUE(sawRed && sawBlue) << "both colours take their turn";
}

}  // namespace
}  // namespace tramvolta

namespace tramvolta {
namespace {

using platform::SceneObject;
using platform::Vector3;

// Where a world point lies in the chase camera's picture: degrees off the view's centre
// across and up, and its depth in front of the camera.
struct InView {
  float across, up, depth;
};
InView Look(const Vector3& camera, float pitchDown, const Vector3& p) {
  const float a = pitchDown * 3.14159265f / 180;
  const Vector3 d = p - camera;
  const float depth = d.y * -std::sin(a) + d.z * std::cos(a);
  const float up = d.y * std::cos(a) + d.z * std::sin(a);
  constexpr float kDegrees = 180 / 3.14159265f;
  return {std::atan2(d.x, depth) * kDegrees, std::atan2(up, depth) * kDegrees, depth};
}

TEST_F(Chaser, CloseBehindItStandsInTheChaseCamerasPictureAndFarBackItIsOutOfIt) {
  SceneObject& chaser = Copy("Chaser");
  const auto& c = *chaser.GetBehaviour<EnemyController>();
  const DrawnExtent body = MeasureDrawn(chaser);
  // The run's camera: 12 behind and 7 above the hero, 14° down, a 60° picture held upright
  // (a phone's 9:16, so about 18° either side).
  const Vector3 camera{0, 7, -12};
  const float halfUp = 30, halfAcross = std::atan(std::tan(0.5236f) * 9 / 16) * 57.29578f;
  const float shoulders = body.high - (body.high - body.low) / 5;
  const InView head = Look(camera, 14, {c.pointX, body.high, c.pointZNear});
  EXPECT_GT(head.depth, 1) << "in front of the camera";
  EXPECT_LT(std::fabs(head.up), halfUp);
  EXPECT_LT(std::fabs(Look(camera, 14, {c.pointX, shoulders, c.pointZNear}).up), halfUp)
      << "head and shoulders show";
  EXPECT_LT(std::fabs(head.across) + 1, halfAcross);
  // The hero it chases, at z = 0 in the same lane, shows over its cap down to the ankles:
  // the line from the camera to the hero half a unit up passes above the chaser.
  constexpr float kAnkle = 0.5f;
  const float overChaser = kAnkle + (camera.y - kAnkle) * (-c.pointZNear) / (-camera.z);
  EXPECT_GT(overChaser, body.high);
  EXPECT_GT(c.pointZNear, -9) << "close enough to read as right behind the hero";
  // Far back it is behind the camera altogether.
  EXPECT_LT(Look(camera, 14, {c.pointX, body.high, c.pointZFar}).depth, 0);
}

// A run with the chaser from its template behind a stand-in hero: an object with a hero
// behaviour that the test moves and sets the state of (it is kept inactive, so that only the
// test moves it). The sounds go to a pool of sources on a silent output.
class ChaserRun : public Chaser {
 protected:
  ChaserRun() {
    audio.AttachTo(world);
    Modules::CreateAudioSourcePool(world.CreateObject("Sounds"), 4);
    Modules::audioPoNear = Sound("near");
    Modules::audioPoFar = Sound("far");
    SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetActive(false);
    hero = &heroObject.AddBehaviour<HeroController>();
    Modules::mainCharacter = heroObject.Handle();
    chaserObject = &Copy("Chaser");
    chaser = chaserObject->GetBehaviour<EnemyController>();
    Steps(1);
  }

  static platform::ResourceRef<platform::AudioClip> Sound(const std::string& name) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->samples.assign(4410, 1000);
    return clip;
  }
  // The sounds started since the last call, by clip name.
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const auto& ref : Modules::audioSource) {
      platform::AudioSource* s = ref.Get();
      if (s->Clip() != nullptr) names.push_back(s->Clip()->name);
      s->Stop();
      s->SetClip(nullptr);
    }
    return names;
  }

  void StartRun(int distance) {
    Modules::distanceEnemy = distance;
    Modules::statusGame = StatusGame::play;
    chaser->ReStart(false);
    Sounds();
  }
  void SetHero(const Vector3& place, StatusHero status = StatusHero::run) {
    hero->Object().SetPosition(place);
    hero->statusHero = status;
  }
  bool Shown() const {
    for (const platform::ObjectHandle& child : chaserObject->Children()) {
      if (!child->ActiveSelf()) return false;
    }
    return chaserObject->GetBehaviour<platform::BlobShadow>()->Enabled();
  }
  bool Hidden() const {
    for (const platform::ObjectHandle& child : chaserObject->Children()) {
      if (child->ActiveSelf()) return false;
    }
    return !chaserObject->GetBehaviour<platform::BlobShadow>()->Enabled();
  }
  std::string Playing() const {
    const platform::ClipState* current = chaser->aniEnemy->Current();
    return current != nullptr ? current->Name() : "";
  }
  float Z() const { return chaserObject->Position().z; }

  platform::AudioSystem audio{platform::AudioSettings{platform::AudioOutput::silent, 8}};
  HeroController* hero = nullptr;
  SceneObject* chaserObject = nullptr;
  EnemyController* chaser = nullptr;
};

TEST_F(ChaserRun, RepeatsTheHerosMovesNineStepsLateAndHoldsItsPlaceUntilThen) {
  SetHero({0, 0, 0});
  StartRun(1);
  const Vector3 placed = chaserObject->Position();
  EXPECT_EQ(placed.x, chaser->pointX);
  EXPECT_EQ(placed.z, chaser->pointZNear);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Playing(), chaser->aniRun->name);
  const std::size_t ring = chaser->stepHero.Capacity();

  // The hero leaves the ground on the run's very first step; the chaser's height follows it
  // nine steps later, and until then the chaser stands where it was placed.
  SetHero({0, 2, 0});
  int lifted = -1;
  for (int step = 1; step <= 20 && lifted < 0; ++step) {
    Steps(1);
    if (chaser->pointNewEnemy.y == 2) lifted = step;
    if (lifted < 0) {
      EXPECT_EQ(chaserObject->Position(), placed) << "step " << step;
    }
  }
  EXPECT_EQ(lifted, 10) << "the hero's first recorded place shows at the tenth step";

  // A lane change later: across by the same amount, at its z.
  SetHero({5, 0, 0});
  Seconds(1);
  EXPECT_NEAR(chaserObject->Position().x, 5 + chaser->pointX, 1e-3f);
  EXPECT_NEAR(chaserObject->Position().y, 0, 1e-3f);
  EXPECT_EQ(Z(), chaser->pointZNear);
  EXPECT_EQ(chaser->stepHero.Size(), static_cast<std::size_t>(chaser->timeDelayFollow - 1));
  EXPECT_EQ(chaser->stepHero.Capacity(), ring) << "the recording grew during the run";
}

TEST_F(ChaserRun, AStumbleBringsItIntoViewAndTheRecoverySendsItBackOutOfSight) {
  // After a save-me it starts far back, hidden, without a sound.
  SetHero({0, 0, 0});
  StartRun(2);
  EXPECT_EQ(Z(), chaser->pointZFar);
  EXPECT_TRUE(Hidden());
  Steps(2);
  EXPECT_TRUE(Sounds().empty());

  Modules::speedGame = 1;
  Modules::distanceEnemy = 1;  // a stumble
  Steps(1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"near"});
  EXPECT_TRUE(Shown());
  EXPECT_GT(Z(), chaser->pointZFar);
  // At 15 units a second at game speed 1, the gap takes (near − far) ÷ 15 seconds.
  Seconds((chaser->pointZNear - chaser->pointZFar) / 15 + 0.2f);
  EXPECT_EQ(Z(), chaser->pointZNear);
  EXPECT_FALSE(chaser->mesMoveNearFar);

  Modules::distanceEnemy = 2;  // the recovery
  Steps(1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"far"});
  EXPECT_TRUE(Shown()) << "seen dropping back";
  Seconds((chaser->pointZNear - chaser->pointZFar) / 30);
  EXPECT_TRUE(Shown());
  EXPECT_LT(Z(), chaser->pointZNear);
  Seconds((chaser->pointZNear - chaser->pointZFar) / 15);
  EXPECT_EQ(Z(), chaser->pointZFar);
  EXPECT_TRUE(Hidden());
  Steps(5);
  EXPECT_TRUE(Sounds().empty()) << "one sound a change";
}

TEST_F(ChaserRun, OnTheBonusRoadItHearsTheStumbleButStaysHidden) {
  SetHero({0, 0, 0});
  StartRun(2);
  Modules::useBonus = true;
  Modules::statusGame = StatusGame::bonusEffect;
  Modules::distanceEnemy = 1;
  Seconds(3);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"near"});
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(Z(), chaser->pointZNear);
}

TEST_F(ChaserRun, WhileTheClockStandsOrTheRunHasNotBegunItNeitherRecordsNorMoves) {
  struct Case {
    const char* name;
    float timeScale;
    StatusGame status;
  };
  for (const Case& k : {Case{"paused", 0, StatusGame::play}, Case{"menu", 1, StatusGame::menu},
                        Case{"start", 1, StatusGame::start}}) {
    SCOPED_TRACE(k.name);
    SetHero({0, 0, 0});
    StartRun(2);
    Modules::distanceEnemy = 1;
    Steps(3);  // moving in
    Sounds();
    const Vector3 at = chaserObject->Position();
    const std::size_t recorded = chaser->stepHero.Size();
    world.SetTimeScale(k.timeScale);
    Modules::statusGame = k.status;
    SetHero({5, 3, 0}, StatusHero::jump);
    Modules::distanceEnemy = 2;
    Seconds(2);
    EXPECT_EQ(chaserObject->Position(), at);
    EXPECT_EQ(chaser->stepHero.Size(), recorded);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(Playing(), chaser->aniRun->name);
    // The clock runs again: it takes up the change it missed.
    world.SetTimeScale(1);
    Modules::statusGame = StatusGame::play;
    Steps(1);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"far"});
    Modules::distanceEnemy = 1;
  }
}

TEST_F(ChaserRun, CopiesTheHerosJumpAndFallWithItsOwnClips) {
  SetHero({0, 0, 0});
  StartRun(1);
  Steps(12);
  SetHero({0, 1, 0}, StatusHero::jump);
  Steps(10);
  EXPECT_EQ(Playing(), chaser->aniJump->name);
  EXPECT_EQ(chaser->aniEnemy->Current()->GetWrapMode(), platform::WrapMode::once);
  // A long jump: the jump clip starts again each time it ends.
  const float jumpSeconds = chaser->aniJump->length / chaser->numEditSpeed;
  Seconds(jumpSeconds * 2.5f);
  EXPECT_EQ(Playing(), chaser->aniJump->name);
  SetHero({0, 1, 0}, StatusHero::fall);
  Steps(10);
  EXPECT_EQ(Playing(), chaser->aniFall->name);
  // A fall clip plays once and holds.
  Seconds(chaser->aniFall->length / chaser->numEditSpeed + 0.5f);
  EXPECT_EQ(Playing(), "");
  SetHero({0, 0, 0}, StatusHero::run);
  Steps(10);
  EXPECT_EQ(Playing(), chaser->aniRun->name);
  EXPECT_EQ(chaser->aniEnemy->Current()->GetWrapMode(), platform::WrapMode::loop);
}

TEST_F(ChaserRun, EndsTheRunWithTheCatchOrTheStunnedClipOnceIntoTheHerosLastLane) {
  struct Case {
    StatusHero crash;
    const char* clip;
  };
  for (const Case& k :
       {Case{StatusHero::fallC, "ChaserCatch"}, Case{StatusHero::fallA, "ChaserStunned"},
        Case{StatusHero::fallB, "ChaserStunned"}}) {
    SCOPED_TRACE(k.clip);
    SetHero({0, 0, 0});
    StartRun(1);
    Steps(12);
    // The hero is knocked sideways as it goes down, but the chaser takes its settled lane.
    SetHero({7, 0, 0}, StatusHero::run);
    hero->oldPointBefore = {5, 0, 0};
    Modules::statusGame = StatusGame::over;
    Steps(5);
    EXPECT_EQ(Playing(), chaser->aniRun->name) << "no end clip before the hero is down";
    hero->statusHero = k.crash;
    Steps(1);
    EXPECT_EQ(Playing(), k.clip);
    const float once = chaser->aniEnemy->Current()->Length() / chaser->numEditSpeed;
    Seconds(once + 1);
    EXPECT_EQ(Playing(), "") << "played once, not again";
    EXPECT_NEAR(chaserObject->Position().x, 5, 1e-3f);
    // Stopped for good: still not again.
    Modules::statusGame = StatusGame::stop;
    Seconds(once + 1);
    EXPECT_EQ(Playing(), "");
  }
}

}  // namespace
}  // namespace tramvolta
