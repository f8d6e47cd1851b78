// The chaser as the game ships it (its skeleton, its clips and the poses they give it, its
// size beside the heroes), how it plays its clips and shows or hides its model, and the
// police car beside it.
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
