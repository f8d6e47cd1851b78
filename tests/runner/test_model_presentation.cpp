// The hoverboard and model dressing: the wall-ride sparks, the carried board, the chosen
// design, the added prop and the random animation trigger.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/animation_loader.h"
#include "platform/animation/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"
#include "runner/hoverboard_presentation.h"
#include "runner/model_presentation.h"
#include "runner_test.h"
#include "state/item_add_hero.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

class ModelPresentation : public test_support::RunnerTest {};

TEST_F(ModelPresentation, EachSideRestartsOnlyItsOwnSparks) {
  SceneObject& board = world.CreateObject("Hoverboard");
  // With playOnStart and looping off, a system can be playing here just because PlayParticle
  // started it.
  auto sparks = [&](const char* name) -> platform::ParticleSystem& {
    auto& p = world.CreateObject(name, &board).AddBehaviour<platform::ParticleSystem>();
    p.playOnStart = false;
    p.looping = false;
    return p;
  };
  platform::ParticleSystem& left = sparks("SparksLeft");
  platform::ParticleSystem& right = sparks("SparksRight");
  auto& sides = board.AddBehaviour<PlaySparksSkis>();
  sides.parLeft = platform::BehaviourRef<platform::ParticleSystem>(left);
  sides.parRight = platform::BehaviourRef<platform::ParticleSystem>(right);
  Steps(1);

  // True picks the left sparks and false the right. The first call goes by message name, which
  // also checks that the behaviour answers to that name with a bool, and the second goes straight
  // to the method.
  ASSERT_TRUE(board.SendMessage("PlayParticle", true));
  EXPECT_TRUE(left.IsPlaying());
  EXPECT_FALSE(right.IsPlaying());
  sides.PlayParticle(false);
  // The left system is not checked again, since its first burst may still be running.
  EXPECT_TRUE(right.IsPlaying());
}

TEST_F(ModelPresentation, TheCarriedBoardShowsWhileOneIsOwnedAndNoneIsRidden) {
  SceneObject& hero = world.CreateObject("Hero");
  SceneObject& bone = world.CreateObject("BoneSkis", &hero);
  SceneObject& carried = world.CreateObject("SkisOnBack", &hero);
  auto& check = hero.AddBehaviour<CheckUseSkis>();
  // Riding is told from what hangs under this bone. The test never sets Modules::useSkis, and a
  // case with a rider creates a board as the bone's child instead.
  check.boneControllSkis = bone.Handle();
  check.meshShowSkis = carried.Handle();
  struct Case {
    int totalSkis;
    bool riding;
    bool shown;
  };
  // The board shows when the stock is above zero and the bone is empty. From the second row on,
  // the expected state changes or the riding does, so the object has to be switched both ways, and
  // 12 shows that any positive stock counts like 1.
  for (const Case& c : {Case{0, false, false}, Case{0, true, false}, Case{1, false, true},
                        Case{1, true, false}, Case{12, false, true}, Case{3, true, false}}) {
    SCOPED_TRACE(std::to_string(c.totalSkis) + (c.riding ? " riding" : " not riding"));
    Modules::totalSkis = c.totalSkis;
    SceneObject* ridden = c.riding ? &world.CreateObject("Skis", &bone) : nullptr;
    Steps(1);
    EXPECT_EQ(carried.ActiveSelf(), c.shown);
    // The step after this lets the destroyed board leave the bone, so the next case does not start
    // with a rider.
    if (ridden != nullptr) world.Destroy(*ridden);
    Steps(1);
  }
}

TEST_F(ModelPresentation, TheChosenDesignGoesToTheDrawnParent) {
  // Meshes are compared by pointer below, so each call makes a distinct one and the name just
  // helps to tell them apart.
  auto mesh = [](const char* name) {
    auto m = std::make_shared<platform::Mesh>();
    m->name = name;
    return m;
  };
  auto own = mesh("own"), second = mesh("002");
  auto secondMaterial = std::make_shared<platform::Material>();
  SceneObject& model = world.CreateObject("HoverboardModel");
  auto& renderer = model.AddBehaviour<platform::MeshRenderer>(own, nullptr);
  SceneObject& looks = world.CreateObject("Looks", &model);
  // Inactive while the behaviour is added and its list filled, because the design is applied when
  // the object becomes active and needs the list by then.
  looks.SetActive(false);
  // The id 002 appears twice on purpose: the first match has to win, so the mesh named later must
  // never reach the renderer.
  looks.AddBehaviour<ChangeMeshHoverboard>().listHoverboard = {
      SetupMeshHoverboard("001", mesh("001"), std::make_shared<platform::Material>()),
      SetupMeshHoverboard("002", second, secondMaterial),
      SetupMeshHoverboard("002", mesh("later"), nullptr),
  };
  struct Case {
    const char* code;
    platform::MeshRef mesh;
    platform::MaterialRef material;
  };
  // The unknown code has to come first. It leaves the renderer as it is, which can be checked
  // against own and the null material just as long as no other design has been applied.
  for (const Case& c : {Case{"009", own, nullptr}, Case{"002", second, secondMaterial}}) {
    SCOPED_TRACE(c.code);
    // Set before the activation, which reads it; no step runs between the activation and the
    // checks.
    Modules::codeSkisUse = c.code;
    looks.SetActive(true);
    EXPECT_EQ(renderer.mesh, c.mesh);
    EXPECT_EQ(renderer.material, c.material);
    // Switched off again so that the next case has an activation to react to.
    looks.SetActive(false);
  }
}

TEST_F(ModelPresentation, ThePropIsCopiedUnderTheModelInItsOwnPlacement) {
  SceneObject& prop = world.CreateTemplate("Guitar");
  // Position, rotation and scale all differ from the defaults, so a copy that drops one of them
  // fails.
  prop.SetLocalPosition({0, 1, -0.3f});
  prop.SetLocalEulerAngles({0, 0, 30});
  prop.SetLocalScale({2, 2, 2});
  SceneObject& model = world.CreateObject("Hero");
  // Away from the origin, so a copy that kept the prop's world place instead of its local one
  // would show.
  model.SetPosition({5, 0, 0});
  model.AddBehaviour<AddChangeMesh>().objectCheck = prop.Handle();
  Steps(1);
  // Stops the test here when there is no child, because the lines below use it.
  ASSERT_EQ(model.ChildCount(), 1u);
  SceneObject* copy = model.Child(0);
  EXPECT_EQ(copy->LocalPosition(), prop.LocalPosition());
  EXPECT_EQ(copy->LocalRotation(), prop.LocalRotation());
  EXPECT_EQ(copy->LocalScale(), prop.LocalScale());
  Steps(5);
  EXPECT_EQ(model.ChildCount(), 1u) << "added more than once";
}

// Builds an animated model two levels below the main page, so that hiding the page also makes the
// model inactive in the hierarchy. The caller fires TriPlay on the animator at random pauses of 1
// to 2 seconds.
class RandomTrigger : public test_support::RunnerTest {
 protected:
  RandomTrigger() {
    platform::AnimationLoadResult loaded = platform::ParseAnimationText(
        R"({"controllers": [{"name": "Idle", "triggers": ["TriPlay"],
            "layers": [{"states": [{"name": "Idle"}]}]}]})",
        "idle");
    // EXPECT rather than ASSERT, as the fatal kind returns from the function and cannot be used in
    // a constructor.
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    mainPage = &world.CreateObject("containMainGame");
    Modules::containMainGame = mainPage->Handle();
    SceneObject& stage = world.CreateObject("Stage", mainPage);
    model = &world.CreateObject("Hero", &stage);
    animator = &model->AddBehaviour<platform::Animator>();
    animator->controller = loaded.library.controllers.front();
    // Inactive until the caller has its animator and its range, so it does not wake with the
    // defaults.
    model->SetActive(false);
    caller = &model->AddBehaviour<CallAniRandom>();
    caller->myAnimator = platform::BehaviourRef<platform::Animator>(*animator);
    caller->timeRandom = {1, 2};
    model->SetActive(true);
  }

  SceneObject* mainPage = nullptr;
  SceneObject* model = nullptr;
  platform::Animator* animator = nullptr;
  CallAniRandom* caller = nullptr;
};

TEST_F(RandomTrigger, ItFiresWithinItsRangeAndKeepsItsSchedule) {
  Steps(1);
  EXPECT_EQ(caller->nameTrigger, "TriPlay");
  // Just under the shortest pause of 1 s, so nothing may have fired whatever was drawn.
  Seconds(0.95f);
  EXPECT_FALSE(animator->IsTriggerSet("TriPlay")) << "fired before the shortest pause";
  // Brings the total to 2.05 s, just past the longest pause of 2 s, so the first firing must have
  // happened.
  Seconds(1.1f);
  EXPECT_TRUE(animator->IsTriggerSet("TriPlay"));
  // A firing books the next one, so a call is still pending.
  EXPECT_TRUE(caller->IsInvoking("PlayAnimation"));
}

TEST_F(RandomTrigger, WhileTheMainPageIsHiddenItFiresNothingButKeepsItsSchedule) {
  Steps(1);
  mainPage->SetActive(false);
  // With pauses of at most 2 s, several firings fall due in this time. They must book their
  // successors without setting the trigger.
  Seconds(10);
  EXPECT_FALSE(animator->IsTriggerSet("TriPlay"));
  EXPECT_TRUE(caller->IsInvoking("PlayAnimation"));
  mainPage->SetActive(true);
  // Longer than the longest pause, so at least one firing falls after the page is back, wherever
  // the schedule stood.
  Seconds(2.1f);
  EXPECT_TRUE(animator->IsTriggerSet("TriPlay"));
}

}  // namespace
}  // namespace tramvolta

namespace tramvolta {
namespace {

class PresentationData : public test_support::RunnerTest {};

TEST_F(PresentationData, AModelsSetUpAndAHoverboardsDesignsReadFromData) {
  // The nested behaviours cover a list of structures, a mesh and a material described in place,
  // and a pair of numbers. CallAniRandom gives no trigger name, so the TriPlay checked below is
  // its default.
  platform::SceneLoadResult loaded = content.Loader().ParseTemplate(
      R"({"objects": [{"name": "Magnet", "behaviours": [
            {"type": "ItemAddHero", "setupItem": [
              {"codeBody": "N01", "nameBoneAdd": "Hand_R", "localPoint": [0, 0.1, 0],
               "localAngle": [0, 90, 0], "localScale": [2, 1, 3]}]}],
          "children": [{"name": "Looks", "behaviours": [
            {"type": "ChangeMeshHoverboard", "listHoverboard": [
              {"id": "002", "mesh": {"shape": "box", "size": [1, 0.1, 3]},
               "material": {"shader": "lit", "colour": "#ff00ff"}}]},
            {"type": "CallAniRandom", "timeRandom": [2, 4]}]}]}]})",
      "magnet", "Magnet");
  ASSERT_TRUE(loaded.Ok()) << loaded.Text();
  SceneObject* root = loaded.roots.front().Get();
  auto* setup = root->GetBehaviour<ItemAddHero>();
  ASSERT_NE(setup, nullptr);
  ASSERT_EQ(setup->setupItem.size(), 1u);
  const SetupItemBody& entry = setup->setupItem.front();
  EXPECT_EQ(entry.codeBody, "N01");
  EXPECT_EQ(entry.nameBoneAdd, "Hand_R");
  // Three different values, so axes read in the wrong order are noticed.
  EXPECT_EQ(entry.localScale, (platform::Vector3{2, 1, 3}));
  SceneObject* looks = root->FindChild("Looks");
  const auto* designs = looks->GetBehaviour<ChangeMeshHoverboard>();
  ASSERT_EQ(designs->listHoverboard.size(), 1u);
  EXPECT_NE(designs->listHoverboard.front().mesh, nullptr);
  EXPECT_NE(designs->listHoverboard.front().material, nullptr);
  const auto* caller = looks->GetBehaviour<CallAniRandom>();
  EXPECT_EQ(caller->nameTrigger, "TriPlay");
  EXPECT_EQ(caller->timeRandom, (platform::Vector2{2, 4}));
}

TEST_F(PresentationData, TheAddPointLabelFromItsTemplateRisesWithItsNumber) {
  // Creates the container the label is put under, so it has to come before containMesItems is
  // read.
  MakeHud();
  SceneObject& parent = *Modules::containMesItems.Get();
  Modules::ShowPanelEffectAddPoint(3, {0, 200, 0}, &parent, 0.8f);
  SceneObject* label = parent.FindChild("PanelEffectAddPoint");
  ASSERT_NE(label, nullptr);
  SceneObject* text = label->FindChild("TextXPoint");
  EXPECT_EQ(text->GetBehaviour<platform::Text>()->text, "+3");
  // A handle instead of the pointer, because the label is destroyed before the last check and the
  // handle then turns empty.
  platform::ObjectHandle handle = label->Handle();
  Seconds(0.4f);
  // The text moves inside the label, so its own local height is measured. At 0.4 s of the 0.8 s
  // life it is still there; by 0.9 s the whole label is gone.
  EXPECT_GT(text->LocalPosition().y, 20) << "it should float up";
  Seconds(0.5f);
  EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace tramvolta
