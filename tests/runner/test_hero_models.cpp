// The seven hero models as the game ships them: their skeleton and run points, their codes
// and prices, every clip they name, and the shapes their clips put them in.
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
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "runner/hero_controller.h"
#include "runner_test.h"
#include "state/list_character_use.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using test_support::DrawnExtent;
using test_support::MeasureDrawn;
using Clip = HeroController::Clip;

// The order counts: the code test derives each hero's expected codes from its index, and the
// holder test compares this whole list with the shipped one. A new hero belongs at its numbered
// place.
const std::vector<std::string> kHeroes = {"Hero001", "Hero002", "Hero003", "Hero004",
                                          "Hero005", "Hero006", "Hero007"};
// The display models of the result pages beside each hero.
const std::vector<std::string> kPoses = {"Stun", "Win", "Lose"};
const std::vector<std::string>& kBones = test_support::kFigureBones;
// The underside of the bar a roll passes beneath.
constexpr float kHighBarrierUnderside = 2.4f;
// How far a limb may dip below the ground while the body lies or lands on it.
constexpr float kGroundTolerance = 0.1f;

class HeroModels : public test_support::RunnerTest {
 protected:
  // Has to return a reference, so a missing controller is recorded as a non-fatal failure and a
  // new one is attached. The caller can then go on and report its other mismatches instead of
  // dereferencing null.
  static HeroController& Controller(SceneObject& hero) {
    if (HeroController* c = hero.GetBehaviour<HeroController>()) return *c;
    ADD_FAILURE() << hero.Name() << " has no HeroController";
    return hero.AddBehaviour<HeroController>();
  }
  // The clips of the shared clip file, by name.
  static std::map<std::string, Clip> HeroClips() {
    // A failed load is only recorded here, as the function returns a value and cannot use a fatal
    // assertion. Callers must therefore notice an empty map themselves.
    platform::AnimationLoadResult loaded = platform::LoadAnimationFile(
        std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation" / "hero_clips.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    std::map<std::string, Clip> clips;
    // Keyed by name: of two clips with the same name, the later one in the file would replace the
    // earlier.
    for (const Clip& clip : loaded.library.clips)
      clips[clip->name] = clip;
    return clips;
  }
  // The drawn extent of `hero` posed by `clip` at each of `samples` times between the
  // fractions `from` and `to` of its length.
  static std::vector<DrawnExtent> Sweep(SceneObject& hero, const Clip& clip, float from, float to,
                                        int samples = 9) {
    // One binding serves the whole sweep. The hero is left in the last sampled pose, so a rest
    // measurement has to be taken before any sweep.
    platform::PoseBinding binding;
    std::vector<DrawnExtent> out;
    for (int i = 0; i < samples; ++i) {
      // Both ends are sampled, so `samples` must be at least 2, or the division is by zero. From
      // 0.15 to 0.75 with 9 samples the step is 0.6 / 8 = 0.075: 0.15, 0.225 and so on up to 0.75.
      // The cast keeps the division in floating point.
      const float f = from + (to - from) * static_cast<float>(i) / (samples - 1);
      // The fraction becomes a time in seconds: 0.15 of a clip 2 seconds long is posed at 0.3.
      binding.Apply(hero, *clip, f * clip->length);
      out.push_back(MeasureDrawn(hero));
    }
    return out;
  }

  // Being a member of the derived fixture, it is built after the base fixture and destroyed before
  // it.
  platform::PhysicsWorld physics3d{world};
};

TEST_F(HeroModels, EveryHeroCarriesTheSkeletonAndTheRunPoints) {
  for (const std::string& name : kHeroes) {
    SCOPED_TRACE(name);
    SceneObject& hero = Copy(name);
    EXPECT_EQ(hero.Layer(), world.NameToLayer("ZNV-Hero"));
    for (const std::string& bone : kBones)
      EXPECT_NE(hero.FindChild(bone), nullptr) << bone;
    // The board point, the collider and the ray points hang from the root itself.
    for (const char* child : {"BoardPoint", "Collider", "PointCheckRay", "PointShowHero"}) {
      SceneObject* found = hero.FindChild(child);
      // Fatal, because the parent check below dereferences the child; it ends the test for the
      // remaining heroes as well.
      ASSERT_NE(found, nullptr) << child;
      // Finding the child by name is not enough: one hung from a bone would move with the clips,
      // so its parent must be the hero's root.
      EXPECT_EQ(found->Parent(), &hero) << child;
    }
    EXPECT_FLOAT_EQ(hero.FindChild("BoardPoint")->Position().y, 0);
    EXPECT_FLOAT_EQ(hero.FindChild("PointCheckRay")->Position().y, 3);

    SceneObject& collider = *hero.FindChild("Collider");
    auto* capsule = collider.GetBehaviour<platform::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isTrigger);
    EXPECT_EQ(collider.Layer(), world.NameToLayer("ZNV-Hero"));
    // Feet on the ground, head at the top: a capsule from 0 to 4 about the collider's origin,
    // so that halving its height and place for a roll keeps it on the ground.
    EXPECT_NEAR(collider.Position().y + capsule->centre.y, 2, 0.01f);
    // The centre is held within 0.01 but the height within 0.3 and the radius within 0.1, so a
    // capsule may differ a little from hero to hero while staying centred at 2.
    EXPECT_NEAR(capsule->height, 4, 0.3f);
    EXPECT_NEAR(capsule->radius, 0.75f, 0.1f);
    auto* body = hero.GetBehaviour<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // A body under gravity that only the hero's own steps move across and along the track.
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    // The y position is the one axis left free, so gravity can still pull the hero down while
    // contacts cannot push it off its lane or along the track.
    EXPECT_TRUE(body->freezePositionX && body->freezePositionZ);
    EXPECT_TRUE(body->freezeRotationX && body->freezeRotationY && body->freezeRotationZ);

    HeroController& c = Controller(hero);
    // These compare object identity, not names: each reference must lead to this copy's own child,
    // not to a child of another hero or of the model it was copied from.
    EXPECT_EQ(c.pointCheckRay.Get(), hero.FindChild("PointCheckRay"));
    EXPECT_EQ(c.pointShowHero.Get(), hero.FindChild("PointShowHero"));
    EXPECT_EQ(c.myCollider.Get(), &collider);
    EXPECT_EQ(c.aniHero.Get(), hero.GetBehaviour<platform::ClipPlayer>());
    ASSERT_NE(c.mySkis.Get(), nullptr);
    // A starts-with test: searching backwards from position 0 can match only there. "Skis003"
    // gives 0, while "MySkis" gives npos and fails.
    EXPECT_EQ(c.mySkis->Name().rfind("Skis", 0), 0u) << c.mySkis->Name();
  }
}

TEST_F(HeroModels, CodesAreUniqueAndPricesRiseFromAFreeFirstHero) {
  std::set<std::string> ids, bodies;
  // Below any valid price, so that the free first hero, at 0, passes the strict comparison in the
  // loop.
  float lastCost = -1;
  for (std::size_t i = 0; i < kHeroes.size(); ++i) {
    SCOPED_TRACE(kHeroes[i]);
    HeroController& c = Controller(Copy(kHeroes[i]));
    // Codes count from 1 and `noteHero` from 0: index 2 expects "003", "N03" and 2. The fixed
    // zeros in front suit single-digit numbers, so a tenth hero would need other padding.
    const std::string number = std::to_string(i + 1);
    EXPECT_EQ(c.idHero, "00" + number);
    EXPECT_EQ(c.codeBody, "N0" + number);
    EXPECT_EQ(c.noteHero, static_cast<int>(i));
    // Strictly greater, so two heroes at the same price fail too.
    EXPECT_GT(c.costHero, lastCost);
    EXPECT_EQ(c.costHero, std::round(c.costHero)) << "prices are whole numbers";
    lastCost = c.costHero;
    ids.insert(c.idHero);
    bodies.insert(c.codeBody);
  }
  EXPECT_EQ(ids.size(), kHeroes.size());
  EXPECT_EQ(bodies.size(), kHeroes.size());
  EXPECT_EQ(Controller(Copy("Hero001")).costHero, 0) << "the starting hero is free";
}

TEST_F(HeroModels, EveryClipFieldIsFilledFromThePlayerAndThePlayerHoldsNothingElse) {
  for (const std::string& name : kHeroes) {
    SCOPED_TRACE(name);
    SceneObject& hero = Copy(name);
    HeroController& c = Controller(hero);
    platform::ClipPlayer& player = *hero.GetBehaviour<platform::ClipPlayer>();
    // `fields` collects the names of the controller's fields and `used` the names of their clips.
    // Sets are needed because several fields may share a clip and a list reports its field once
    // for each entry.
    std::set<std::string> fields, used;
    c.ForEachClip([&](std::string_view field, const Clip& clip) {
      fields.insert(std::string(field));
      // Reported and left at once, since everything after this reads through the clip.
      if (clip == nullptr) {
        ADD_FAILURE() << field << " names no clip";
        return;
      }
      used.insert(clip->name);
      const platform::ClipState* state = player.State(clip->name);
      // Inside the lambda a fatal assertion leaves only the lambda, so the walk goes on to the
      // next field and one run lists every missing clip.
      ASSERT_NE(state, nullptr) << field << ": " << clip->name << " is not in the player";
      // A clip of the same name is not enough; the player must hold the very clip the field refers
      // to.
      EXPECT_EQ(state->Clip(), clip) << field;
    });
    // 46 single clips and 16 lists, none of them empty.
    EXPECT_EQ(fields.size(), 62u);
    // Each used clip was found in the player above, so equal counts leave no room for an extra
    // one.
    EXPECT_EQ(used.size(), player.ClipCount()) << "a clip of the player that no field uses";
    EXPECT_EQ(player.playOnEnable, c.aniIdleMenu->name);
    for (const auto* list : {&c.aniJumpNormal, &c.aniDownNormal, &c.aniLeftCable})
      EXPECT_GE(list->size(), 2u) << "a list with a single clip draws nothing at random";
  }
}

TEST_F(HeroModels, EveryClipTrackNamesABoneOfEveryModel) {
  const std::map<std::string, Clip> clips = HeroClips();
  // With no clips the track loop below would run zero times and pass without checking anything.
  ASSERT_FALSE(clips.empty());
  // Grows to 28 names: the 7 heroes and 3 display models for each, such as "Hero001Stun".
  std::vector<std::string> models = kHeroes;
  for (const std::string& hero : kHeroes) {
    for (const std::string& pose : kPoses)
      models.push_back(hero + pose);
  }
  for (const std::string& name : models) {
    SCOPED_TRACE(name);
    SceneObject& model = Copy(name);
    for (const std::string& bone : kBones)
      EXPECT_NE(model.FindChild(bone), nullptr) << bone;
    for (const auto& [clipName, clip] : clips) {
      for (const platform::BoneCurves& curves : clip->bones)
        EXPECT_NE(model.FindChild(curves.path), nullptr) << clipName << ": " << curves.path;
    }
  }
  for (const std::string& hero : kHeroes) {
    for (const std::string& pose : kPoses) {
      SceneObject& model = Copy(hero + pose);
      const auto* player = model.GetBehaviour<platform::ClipPlayer>();
      ASSERT_NE(player, nullptr) << hero << pose;
      // The display models share one naming rule: the model ending in "Win" must hold and start
      // with the clip "HeroIdleWin".
      EXPECT_NE(player->State("HeroIdle" + pose), nullptr) << hero << pose;
      EXPECT_EQ(player->playOnEnable, "HeroIdle" + pose);
    }
  }
}

TEST_F(HeroModels, LoopsEndInThePoseTheyStartIn) {
  // Counted so that the test cannot pass by finding no looping clips, be it from a failed load or
  // from lost wrap modes.
  int loops = 0;
  for (const auto& [name, clip] : HeroClips()) {
    if (clip->wrapMode != platform::WrapMode::loop) continue;
    ++loops;
    for (const platform::BoneCurves& curves : clip->bones) {
      SCOPED_TRACE(name + ": " + curves.path);
      if (!curves.position.empty()) {
        const platform::Vector3 d = curves.position.back().value - curves.position.front().value;
        EXPECT_LT(d.Length(), 1e-4f);
      }
      if (!curves.euler.empty()) {
        // A whole turn between the ends is no seam.
        const platform::Vector3 d = curves.euler.back().value - curves.euler.front().value;
        // The remainder is taken to the nearest multiple of 360, so it lies between -180 and 180.
        // A difference of 720 gives 0 and one of 359.9995 gives -0.0005, both accepted, where a
        // plain modulo would leave the second near 360.
        for (float angle : {d.x, d.y, d.z})
          EXPECT_NEAR(std::remainder(angle, 360.0f), 0, 1e-3f);
      }
    }
  }
  EXPECT_GE(loops, 10);
}

TEST_F(HeroModels, HeroesStandOnTheGroundAtTheirOwnHeights) {
  std::map<std::string, float> heights;
  for (const std::string& name : kHeroes) {
    SCOPED_TRACE(name);
    SceneObject& hero = Copy(name);
    // Measured before any clip is applied, so this is the pose the model is stored in.
    const DrawnExtent rest = MeasureDrawn(hero);
    EXPECT_NEAR(rest.low, 0, 0.02f) << "the soles touch the ground";
    EXPECT_GT(rest.high, 3.6f);
    EXPECT_LT(rest.high, 4.8f);
    EXPECT_LT(rest.side, 1.1f) << "wider than the hero's lane share";
    // The scale of the model node is kept rather than the drawn height, so hair or headgear does
    // not affect the comparison below.
    heights[name] = hero.FindChild("Model")->LocalScale().y;
  }
  // The tallest and the smallest of the heroes' descriptions.
  EXPECT_GT(heights["Hero005"], heights["Hero003"]);
  EXPECT_GT(heights["Hero003"], heights["Hero001"]);
  EXPECT_GT(heights["Hero002"], heights["Hero004"]);
}

TEST_F(HeroModels, EveryRollPassesUnderTheHighBarrier) {
  for (const std::string& name : kHeroes) {
    SCOPED_TRACE(name);
    SceneObject& hero = Copy(name);
    HeroController& c = Controller(hero);
    // All four roll lists are walked, as the magnet and the board each bring their own clips and
    // any of them may be drawn in play.
    for (const auto* list :
         {&c.aniDownNormal, &c.aniDownMagnet, &c.aniDownSkis, &c.aniDownSkisMagnet}) {
      for (const Clip& clip : *list) {
        SCOPED_TRACE(clip->name);
        // Between ducking and standing up again, the whole body stays under the bar.
        for (const DrawnExtent& e : Sweep(hero, clip, 0.15f, 0.75f))
          EXPECT_LT(e.high, kHighBarrierUnderside);
      }
    }
  }
}

TEST_F(HeroModels, NoClipSinksTheBodyIntoTheGround) {
  // Two bodies stand for all seven here: the first hero and Hero005, whose model scale the height
  // test requires to be larger.
  for (const std::string& name : {kHeroes.front(), kHeroes[4]}) {
    SceneObject& hero = Copy(name);
    HeroController& c = Controller(hero);
    std::set<std::string> seen;
    c.ForEachClip([&](std::string_view field, const Clip& clip) {
      // The null test comes first because the insertion reads the clip's name. Insertion fails for
      // a name already seen, so a clip shared by several fields is measured once per hero.
      if (clip == nullptr || !seen.insert(clip->name).second) return;
      // Flights and the balloon are far above the ground; the rest must stay on it.
      const std::string f(field);
      // The choice goes by the field's name, not the clip's, so a new airborne field must contain
      // one of these words or be added here.
      if (f.find("Rocket") != std::string::npos || f.find("Jumper") != std::string::npos ||
          f == "aniDriver")
        return;
      SCOPED_TRACE(name + " " + clip->name);
      for (const DrawnExtent& e : Sweep(hero, clip, 0, 1))
        EXPECT_GT(e.low, -kGroundTolerance);
    });
  }
}

TEST_F(HeroModels, TheCharacterHolderListsEveryHeroAndEveryBoardInOrder) {
  SceneObject& holder = Copy("ListCharacterUse");
  auto* lists = holder.GetBehaviour<ListCharacterUse>();
  ASSERT_NE(lists, nullptr);
  std::vector<std::string> heroes, boards, expectedBoards;
  // An empty entry becomes a placeholder instead of being skipped, so the later names keep their
  // positions and the mismatch shows where the gap is.
  for (const auto& h : lists->listHeroUse)
    heroes.push_back(h ? h->Name() : "(none)");
  for (const auto& b : lists->listSkisUse)
    boards.push_back(b ? b->Name() : "(none)");
  // Pads to three digits: 9 gives "Skis009" and 10 gives "Skis010".
  for (int i = 1; i <= 10; ++i)
    expectedBoards.push_back((i < 10 ? "Skis00" : "Skis0") + std::to_string(i));
  EXPECT_EQ(heroes, kHeroes);
  EXPECT_EQ(boards, expectedBoards);
}

TEST_F(HeroModels, AMenuCopyPlaysItsClipsAndLeavesThePhysics) {
  SceneObject& hero = Copy("Hero002");
  HeroController& c = Controller(hero);
  platform::ClipPlayer& player = *c.aniHero.Get();
  const float length = c.aniActionMenu->length;
  // The result is the playing time at the given speed, not the clip's own length: 3 seconds at
  // speed 2 give 1.5. The last argument is false here, and the clip must then play once.
  EXPECT_FLOAT_EQ(c.CallAniMenu(c.aniActionMenu, 2, false), length / 2);
  EXPECT_TRUE(player.IsPlaying(c.aniActionMenu->name));
  EXPECT_EQ(player.State(c.aniActionMenu->name)->GetWrapMode(), platform::WrapMode::once);
  EXPECT_FLOAT_EQ(c.CallAniMenu(nullptr, 1, true), 0);
  EXPECT_TRUE(player.IsPlaying(c.aniActionMenu->name)) << "a missing clip changes nothing";

  auto& body = *hero.GetBehaviour<platform::Rigidbody>();
  // Mode 0 has to be tried first, while the body is still enabled; after mode 2 has switched it
  // off, the check would no longer show that 0 leaves it alone.
  c.SetupShowMenu(0);
  EXPECT_TRUE(body.Enabled());
  EXPECT_FALSE(c.OnlyShowMenu());
  c.SetupShowMenu(2);
  EXPECT_FALSE(body.Enabled());
  EXPECT_TRUE(c.OnlyShowMenu());
}

}  // namespace
}  // namespace tramvolta
