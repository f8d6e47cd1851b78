// The power-up timer panels: where SetPanelShowItem opens them, a second pick-up restarting
// one, the drawn durations, which panels count in which state of the run, the closing that
// ends the power-up once, the drop of the panels above into the gap, and game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/physics2d/rigidbody_2d.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/panel_show_use_item.h"
#include "runner_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using test_support::HeroEndings;

// Opens real panels under the HUD container but gives them a HeroEndings as the main character, so
// the calls a closing panel makes on the hero are recorded in hero->calls and can be compared as
// text.
class TimerPanels : public test_support::RunnerTest {
 protected:
  void SetUp() override {
    container = &MakeHud();
    SceneObject& heroObject = world.CreateObject("Hero");
    hero = &heroObject.AddBehaviour<HeroEndings>();
    // Panels find the hero to notify through this handle; without it no ending would reach
    // hero->calls.
    Modules::mainCharacter = heroObject.Handle();
    icon = std::make_shared<platform::Sprite>();
    icon->name = "IconMagnet";
  }

  // The panels under the container, in child order.
  std::vector<PanelShowUseItem*> Panels() const {
    std::vector<PanelShowUseItem*> panels;
    for (const platform::ObjectHandle& h : container->Children()) {
      SceneObject* child = h.Get();
      if (child == nullptr || child->IsDestroyPending()) continue;
      // Ended panels stay in the container for reuse, so they are skipped here. A panel still
      // playing its closing animation is included.
      if (auto* p = child->GetBehaviour<PanelShowUseItem>(); p != nullptr && !p->Pooled())
        panels.push_back(p);
    }
    return panels;
  }
  // Whether the panel has left the HUD: destroyed, or ended and waiting to be opened again.
  static bool Gone(const platform::ObjectHandle& panel) {
    // The empty handle is tested first, since the second half reads through it.
    return !panel || !panel->ActiveInHierarchy();
  }
  // Returns the first open panel of the kind, or null when there is none, which tests also use to
  // show that one has gone.
  PanelShowUseItem* PanelOf(TypeItems kind) const {
    for (PanelShowUseItem* p : Panels()) {
      if (p->codeItemNow == kind) return p;
    }
    return nullptr;
  }
  // Looks the panel up after opening it, so a second pick-up of the same kind gives back the panel
  // already there.
  PanelShowUseItem& Open(TypeItems kind) {
    Modules::SetPanelShowItem(kind, icon);
    PanelShowUseItem* panel = PanelOf(kind);
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  template <class T>
  static T& Part(PanelShowUseItem& panel, const char* name) {
    // The name must exist in the panel's template and carry a T, as the result is used without a
    // check.
    return *Modules::GetChildObject(&panel.Object(), name)->GetBehaviour<T>();
  }

  SceneObject* container = nullptr;
  HeroEndings* hero = nullptr;
  std::shared_ptr<platform::Sprite> icon;
};

TEST_F(TimerPanels, EachPanelOpensInTheSlotAndPlaceItsOwnedItemsAllow) {
  struct Expected {
    int slot;
    float x, y;
    const char* templateName;
  };
  struct Case {
    const char* story;
    int headStarts, scoreBoosters;
    std::vector<Expected> panels;  // for magnet, sneaker, xpoint, opened in this order
  };
  // Even slots form the left column at x -490 and odd ones the right at x 250, with rows 60 apart:
  // slot 5 is in row 5 / 2 = 2, at y 120. With a head start or score booster in stock the left
  // column is skipped, so three panels take slots 1, 3 and 5.
  const std::vector<Case> cases = {
      {"nothing owned: both columns fill from the bottom",
       0,
       0,
       {{0, -490, 0, "PanelShowEatItemsLeft"},
        {1, 250, 0, "PanelShowEatItemsRight"},
        {2, -490, 60, "PanelShowEatItemsLeft"}}},
      {"a head start owned keeps the left column free",
       1,
       0,
       {{1, 250, 0, "PanelShowEatItemsRight"},
        {3, 250, 60, "PanelShowEatItemsRight"},
        {5, 250, 120, "PanelShowEatItemsRight"}}},
      {"a score booster owned does too",
       0,
       2,
       {{1, 250, 0, "PanelShowEatItemsRight"},
        {3, 250, 60, "PanelShowEatItemsRight"},
        {5, 250, 120, "PanelShowEatItemsRight"}}},
  };
  // Must keep the order of the expected panels above, because both are read with the same index.
  const TypeItems kinds[] = {TypeItems::magnet, TypeItems::sneaker, TypeItems::xpoint};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    for (PanelShowUseItem* p : Panels())
      world.Destroy(p->Object());
    // Lets the destroyed panels leave, so the next case starts with its slots free.
    Steps(1);
    Modules::totalHeadStart = c.headStarts;
    Modules::totalScoreBooster = c.scoreBoosters;
    for (std::size_t i = 0; i < c.panels.size(); ++i) {
      SCOPED_TRACE(i);
      PanelShowUseItem& panel = Open(kinds[i]);
      const Expected& e = c.panels[i];
      EXPECT_EQ(panel.numberSlot, e.slot);
      EXPECT_EQ(panel.Object().Name(), e.templateName);
      EXPECT_EQ(panel.Object().LocalPosition(), (platform::Vector3{e.x, e.y, 0}));
      EXPECT_EQ(PanelPlace(panel.Object()), (platform::Vector2{e.x, e.y}));
      EXPECT_EQ(panel.timeUseItem, Modules::GetTimeItemUse(kinds[i]));
    }
  }
}

TEST_F(TimerPanels, APanelOpensFullWithTheIconAndTheHoverboardsLeft) {
  // The expected label is 4, one less than this stock: the number counts the boards left besides
  // the one in use. A magnet shows no number.
  Modules::totalSkis = 5;
  struct Case {
    TypeItems kind;
    const char* number;
  };
  for (const Case& c : {Case{TypeItems::magnet, ""}, Case{TypeItems::hoverboard, "4"}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    PanelShowUseItem& panel = Open(c.kind);
    EXPECT_EQ(Part<platform::Image>(panel, "Icon").sprite, icon);
    EXPECT_EQ(Part<platform::Image>(panel, "RunTime").fillAmount, 1.0f);
    EXPECT_EQ(Part<platform::Text>(panel, "Number").text, c.number);
    EXPECT_TRUE(panel.Object().GetBehaviour<platform::Animator>()->IsTriggerSet("TriOpen"));
  }
}

TEST_F(TimerPanels, ASecondPickUpRestartsItsPanelInsteadOfAddingOne) {
  Modules::statusGame = StatusGame::play;
  PanelShowUseItem& magnet = Open(TypeItems::magnet);
  Seconds(2);
  // Two seconds are about 100 counts at 50 a second; the lower bound leaves room for the step in
  // which the panel starts.
  ASSERT_GT(magnet.runTimeCool, 90);
  auto& bar = Part<platform::Image>(magnet, "RunTime");
  EXPECT_LT(bar.fillAmount, 1.0f);
  auto* animator = magnet.Object().GetBehaviour<platform::Animator>();

  Modules::SetPanelShowItem(TypeItems::magnet, icon);
  EXPECT_EQ(Panels().size(), 1u);
  // The count returns to zero at once, in the call itself, before another step runs.
  EXPECT_EQ(magnet.runTimeCool, 0);
  EXPECT_TRUE(animator->IsTriggerSet("TriOpen"));
  // A close trigger left set would shut the panel right after it had opened again.
  EXPECT_FALSE(animator->IsTriggerSet("TriClose"));
  Steps(1);
  EXPECT_EQ(magnet.runTimeCool, 1);
  // One count out of the total leaves more than 0.99 for any duration above 100 counts.
  EXPECT_GT(bar.fillAmount, 0.99f) << "the bar starts again at full";
}

TEST_F(TimerPanels, ADurationIsAWholeNumberOfSecondsInItsRange) {
  PanelShowUseItem& panel = Open(TypeItems::magnet);
  std::set<int> seen;
  // Enough draws for all six possible durations to turn up, which the comparison with the full set
  // needs.
  for (int i = 0; i < 300; ++i) {
    panel.ResetTime({5, 10});
    EXPECT_EQ(panel.runTimeCool, 0);
    EXPECT_EQ(panel.totalTime % 50, 0) << panel.totalTime;
    seen.insert(panel.totalTime);
  }
  // Both ends of the range can be drawn: 5 s is 250 counts and 10 s is 500, with 50 counts to the
  // second.
  EXPECT_EQ(seen, (std::set<int>{250, 300, 350, 400, 450, 500}));
}

TEST_F(TimerPanels, APanelCountsOnlyWhileItsPowerUpRuns) {
  struct Case {
    const char* story;
    TypeItems kind;
    StatusGame status;
    bool useRocket, useJumper, useCable;
    bool counts;
  };
  // Ordinary power-ups count in play and stand still while a jetpack, balloon or hoverbike flag is
  // up. The jetpack and hoverbike count through their own flight, and also outside plain play.
  const std::vector<Case> cases = {
      {"a magnet in play", TypeItems::magnet, StatusGame::play, false, false, false, true},
      {"a magnet during a jetpack flight", TypeItems::magnet, StatusGame::play, true, false, false,
       false},
      {"sneakers on the balloon", TypeItems::sneaker, StatusGame::play, false, true, false, false},
      {"2x on the bonus road", TypeItems::xpoint, StatusGame::play, false, false, true, false},
      {"a hoverboard in the menu", TypeItems::hoverboard, StatusGame::menu, false, false, false,
       false},
      {"a magnet in a flying scene", TypeItems::magnet, StatusGame::flyScene, false, false, false,
       false},
      {"the jetpack during its flight", TypeItems::jetpack, StatusGame::play, true, false, false,
       true},
      {"the jetpack in the menu", TypeItems::jetpack, StatusGame::menu, false, false, false, true},
      {"the hoverbike on the bonus road", TypeItems::hoverbike, StatusGame::bonusEffect, false,
       false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    for (PanelShowUseItem* p : Panels())
      world.Destroy(p->Object());
    Modules::statusGame = StatusGame::menu;
    Steps(1);
    PanelShowUseItem& panel = Open(c.kind);
    // The panel gets its first step in the menu, before the state under test is set, so its start
    // does not disturb the ten steps measured.
    Steps(1);
    Modules::statusGame = c.status;
    Modules::useRocket = c.useRocket;
    Modules::useJumper = c.useJumper;
    Modules::useCable = c.useCable;
    // A difference is measured because the jetpack already counts in the menu, so its count need
    // not be zero here.
    const int before = panel.runTimeCool;
    Steps(10);
    EXPECT_EQ(panel.runTimeCool - before, c.counts ? 10 : 0);
    // The bar must match the count in the frozen cases too, where it stays at the share left when
    // the panel stopped.
    const float left = static_cast<float>(panel.totalTime - panel.runTimeCool) /
                       static_cast<float>(panel.totalTime);
    EXPECT_FLOAT_EQ(Part<platform::Image>(panel, "RunTime").fillAmount, left);
    // The flags are global and would freeze the panels of the next case.
    Modules::useRocket = Modules::useJumper = Modules::useCable = false;
  }
}

TEST_F(TimerPanels, WhenTheTimeIsUpThePanelClosesAndEndsItsPowerUpOnce) {
  struct Case {
    TypeItems kind;
    // The calls the hero must receive, in order. An empty list means the panel closes without
    // telling the hero anything.
    std::vector<std::string> endings;
  };
  const std::vector<Case> cases = {
      {TypeItems::sneaker, {"RemovePowerItem"}},
      {TypeItems::magnet, {"RemoveMagnetItem(true)"}},
      {TypeItems::xpoint, {"RemoveXPointItem"}},
      {TypeItems::hoverboard, {"RemoveSkisItem(true)"}},
      {TypeItems::jetpack, {}},  // a flight ends when the hero finds no panel of its kind
      {TypeItems::hoverbike, {}},
  };
  // One second of every power-up.
  for (platform::Vector2* range :
       {&Modules::timeUseSkis, &Modules::timeUsePower, &Modules::timeUseMagnet,
        &Modules::timeUseRocket, &Modules::timeUseXPoint, &Modules::timeUseCable})
    *range = {1, 1};
  // Every range above is now exactly one second, so the drawn duration is fixed at 50 counts and
  // the steps below can be exact.
  Modules::statusGame = StatusGame::play;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    hero->calls.clear();
    PanelShowUseItem& panel = Open(c.kind);
    platform::ObjectHandle handle = panel.Object().Handle();
    Steps(50);  // the first counts in the frame the panel starts
    // All 50 counts are used, yet the panel is still open: the closing begins in the step after
    // the last count.
    EXPECT_EQ(panel.runTimeCool, 50);
    EXPECT_FALSE(panel.Closing());
    Steps(1);
    EXPECT_TRUE(panel.Closing());
    EXPECT_EQ(Part<platform::Image>(panel, "RunTime").fillAmount, 0.0f);
    EXPECT_TRUE(hero->calls.empty()) << "ended before its closing animation";
    // The closing animation is still running 0.28 s later and is over by 0.38 s, and the hero
    // hears of the ending in between.
    Seconds(0.28f);
    ASSERT_FALSE(Gone(handle)) << "gone before its closing animation was over";
    Seconds(0.1f);
    EXPECT_TRUE(Gone(handle));
    EXPECT_EQ(hero->calls, c.endings);
    Seconds(1);
    EXPECT_EQ(hero->calls, c.endings) << "ended more than once";
  }
}

TEST_F(TimerPanels, RemovePanelClosesItAtTheNextStepEvenWhenFrozen) {
  struct Case {
    // True ends the power-up along with the panel; false takes the panel away and leaves the hero
    // alone.
    bool handleContent;
    std::vector<std::string> endings;
  };
  for (const Case& c : {Case{true, {"RemoveMagnetItem(true)"}}, Case{false, {}}}) {
    SCOPED_TRACE(c.handleContent);
    hero->calls.clear();
    Modules::statusGame = StatusGame::play;
    Modules::useRocket = true;  // the magnet's count stands still during a flight
    PanelShowUseItem& panel = Open(TypeItems::magnet);
    platform::ObjectHandle handle = panel.Object().Handle();
    Steps(5);
    // The count is frozen by the flight, so the closing seen one step later can come from this
    // request and not from the timer.
    panel.RemovePanel(c.handleContent);
    Steps(1);
    EXPECT_TRUE(panel.Closing());
    Seconds(0.4f);
    EXPECT_TRUE(Gone(handle));
    EXPECT_EQ(hero->calls, c.endings);
  }
}

TEST_F(TimerPanels, APickUpWhileThePanelClosesKeepsThePanelAndThePowerUp) {
  Modules::timeUseMagnet = {1, 1};
  Modules::statusGame = StatusGame::play;
  PanelShowUseItem& panel = Open(TypeItems::magnet);
  // The duration is 50 counts and step 51 starts the closing, so after 52 steps the panel is in
  // its closing animation.
  Steps(52);
  ASSERT_TRUE(panel.Closing());
  // Well inside the closing animation, so the pick-up meets a panel that is still on its way out.
  Seconds(0.1f);
  Modules::SetPanelShowItem(TypeItems::magnet, icon);
  EXPECT_FALSE(panel.Closing());
  // Longer than the rest of the old closing would take, so a removal still pending would show. It
  // is also shorter than the new one-second duration, so the panel has no reason of its own to
  // close.
  Seconds(0.5f);
  EXPECT_EQ(PanelOf(TypeItems::magnet), &panel);
  EXPECT_TRUE(hero->calls.empty());
}

TEST_F(TimerPanels, AtGameOverEveryPanelVanishesWithoutEndingItsPowerUp) {
  Modules::statusGame = StatusGame::play;
  std::vector<platform::ObjectHandle> handles;
  for (TypeItems kind : {TypeItems::magnet, TypeItems::sneaker, TypeItems::jetpack})
    handles.push_back(Open(kind).Object().Handle());
  Steps(5);
  Modules::statusGame = StatusGame::over;
  // One step is enough, as there is no closing animation at game over.
  Steps(1);
  for (const platform::ObjectHandle& h : handles)
    EXPECT_TRUE(Gone(h));
  // Gives a late ending the time to arrive before the list is checked.
  Seconds(1);
  EXPECT_TRUE(hero->calls.empty());
}

// An ended panel waits in the column and is opened again for the next power-up of its
// column, as a new one: a run makes no new panels once it has had a few.
TEST_F(TimerPanels, AnEndedPanelIsOpenedAgainAsNewForTheNextPowerUp) {
  Modules::timeUseMagnet = {1, 1};
  // A different duration from the magnet's, so a reused panel that kept its old total of 50 would
  // fail the check for 100.
  Modules::timeUsePower = {2, 2};
  Modules::statusGame = StatusGame::play;
  PanelShowUseItem& first = Open(TypeItems::magnet);
  const platform::ObjectHandle handle = first.Object().Handle();
  Seconds(1.5f);
  ASSERT_TRUE(Gone(handle));
  // Gone but still a live handle: the panel was put aside, not destroyed.
  ASSERT_TRUE(handle);
  // Taken once a spare panel exists. The count must stay the same over the rounds, which shows
  // that no further panel is made.
  const std::size_t children = container->ChildCount();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    hero->calls.clear();
    PanelShowUseItem& again = Open(TypeItems::sneaker);
    EXPECT_EQ(again.Object().Handle(), handle);
    EXPECT_EQ(again.numberSlot, 0);
    EXPECT_FALSE(again.Closing());
    EXPECT_EQ(Part<platform::Image>(again, "RunTime").fillAmount, 1.0f);
    Steps(50);
    EXPECT_EQ(again.runTimeCool, 50);
    EXPECT_EQ(again.totalTime, 100) << "its own duration, drawn as it opened";
    EXPECT_FALSE(again.Closing());
    // With the 50 steps above this makes 3.5 s, past the two-second duration and the closing
    // animation.
    Seconds(2.5f);
    EXPECT_TRUE(Gone(handle));
    EXPECT_EQ(hero->calls, std::vector<std::string>{"RemovePowerItem"});
    EXPECT_EQ(container->ChildCount(), children);
  }
}

TEST_F(TimerPanels, PanelsSettleInTheirRowsAndTheOnesAboveAClosedOneDropARow) {
  // Keeps the jetpack's panel from running out while it is being watched, since it also counts in
  // states where the others stand still.
  Modules::timeUseRocket = {100, 100};
  // The HUD as laid out, and scaled down as a 480-unit canvas shows the 1000-unit container.
  for (float scale : {1.0f, 0.48f}) {
    SCOPED_TRACE("container scale " + std::to_string(scale));
    for (PanelShowUseItem* p : Panels())
      world.Destroy(p->Object());
    Steps(1);
    container->SetLocalScale({scale, scale, 1});
    // Opened in this order without head starts: slots 0, 1, 2, 3, 4.
    for (TypeItems kind : {TypeItems::magnet, TypeItems::sneaker, TypeItems::xpoint,
                           TypeItems::hoverboard, TypeItems::jetpack})
      Open(kind);
    // Time for the panels to come to rest on each other and for their bodies to fall asleep.
    Seconds(2);
    struct Place {
      TypeItems kind;
      int slot;
      float x, y;
    };
    // Checks slot, place and rest for the kinds listed. A failed ASSERT inside leaves just this
    // lambda, so the test itself goes on.
    auto expectPlaces = [&](const std::vector<Place>& places) {
      for (const Place& p : places) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(p.kind)));
        PanelShowUseItem* panel = PanelOf(p.kind);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->numberSlot, p.slot);
        platform::Vector2 at = PanelPlace(panel->Object());
        // PanelPlace is in the container's own units, so the tolerance is divided by the scale:
        // half a canvas unit is 0.5 at full size and about 1.04 at 0.48. The height allows for
        // more contacts further up, so slot 4 gets three times the allowance of slot 0.
        EXPECT_NEAR(at.x, p.x, 0.5f / scale);
        // Resting boxes touch to within half a canvas unit at each contact down to the floor.
        EXPECT_NEAR(at.y, p.y, 0.6f / scale * static_cast<float>(p.slot / 2 + 1));
        // A body still awake would mean the column has not settled.
        EXPECT_TRUE(panel->Object().GetBehaviour<platform::Rigidbody2D>()->IsSleeping());
      }
    };
    expectPlaces({{TypeItems::magnet, 0, -490, 0},
                  {TypeItems::xpoint, 2, -490, 60},
                  {TypeItems::jetpack, 4, -490, 120},
                  {TypeItems::sneaker, 1, 250, 0},
                  {TypeItems::hoverboard, 3, 250, 60}});
    // Kept to compare exactly later: a gap in the left column must not move the right one at all.
    const platform::Vector2 rightLow = PanelPlace(PanelOf(TypeItems::sneaker)->Object());
    const platform::Vector2 rightHigh = PanelPlace(PanelOf(TypeItems::hoverboard)->Object());

    PanelOf(TypeItems::xpoint)->RemovePanel(true);
    // Covers the closing animation, after which the gap is open and the panel above can fall.
    Seconds(0.4f);
    ASSERT_EQ(PanelOf(TypeItems::xpoint), nullptr);
    SceneObject& dropped = PanelOf(TypeItems::jetpack)->Object();
    int steps = 0;
    // Counts the steps until the jetpack's panel is at rest, with a limit of 200 so that a body
    // that never sleeps cannot hang the test. The count is recorded as a property and not judged.
    while (!dropped.GetBehaviour<platform::Rigidbody2D>()->IsSleeping() && steps < 200) {
      Steps(1);
      ++steps;
    }
    RecordProperty("drop_and_sleep_steps_at_scale_" + std::to_string(scale), steps);
    Seconds(1);
    // The jetpack's panel falls one row, from y 120 to 60, and its slot goes from 4 to 2, because
    // slots in one column are two apart.
    expectPlaces({{TypeItems::magnet, 0, -490, 0},
                  {TypeItems::jetpack, 2, -490, 60},
                  {TypeItems::sneaker, 1, 250, 0},
                  {TypeItems::hoverboard, 3, 250, 60}});
    EXPECT_EQ(PanelPlace(PanelOf(TypeItems::sneaker)->Object()), rightLow);
    EXPECT_EQ(PanelPlace(PanelOf(TypeItems::hoverboard)->Object()), rightHigh);
  }
}

TEST_F(TimerPanels, TheLowestPanelClosingBringsTheColumnDownOneRow) {
  Modules::timeUseRocket = {100, 100};
  for (TypeItems kind : {TypeItems::magnet, TypeItems::sneaker, TypeItems::xpoint,
                         TypeItems::hoverboard, TypeItems::jetpack})
    Open(kind);
  Seconds(2);
  PanelOf(TypeItems::magnet)->RemovePanel(true);
  // Includes both the closing of the lowest panel and the fall of the two above it.
  Seconds(2.5f);
  // The whole left column moves down by one row, 2 to 0 and 4 to 2, while the right column keeps
  // slots 1 and 3.
  EXPECT_EQ(PanelOf(TypeItems::xpoint)->numberSlot, 0);
  EXPECT_EQ(PanelOf(TypeItems::jetpack)->numberSlot, 2);
  EXPECT_EQ(PanelOf(TypeItems::sneaker)->numberSlot, 1);
  EXPECT_EQ(PanelOf(TypeItems::hoverboard)->numberSlot, 3);
  EXPECT_NEAR(PanelPlace(PanelOf(TypeItems::xpoint)->Object()).y, 0, 0.6f);
  // Twice the allowance of the panel below, as this one rests on two contacts.
  EXPECT_NEAR(PanelPlace(PanelOf(TypeItems::jetpack)->Object()).y, 60, 1.2f);
  // A new panel takes the slot that came free at the top of the left column.
  Open(TypeItems::hoverbike);
  // Slots 0 to 3 are taken after the drop, so 4 is the lowest one free.
  EXPECT_EQ(PanelOf(TypeItems::hoverbike)->numberSlot, 4);
}

}  // namespace
}  // namespace tramvolta
