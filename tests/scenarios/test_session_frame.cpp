// The game's session as the executable builds it, headless: each engine service takes its
// turn in its own phase of the frame, between the behaviours' hooks, and is found through the
// world it serves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/core/services.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/user_interface.h"
#include "platform/web/web_client.h"
#include "support/temp_dir.h"

namespace tramvolta {
namespace {

using Lines = std::vector<std::string>;

// Notes the hooks of a game behaviour into the same record as the services' turns.
class HookNoter final : public platform::BehaviourOf<HookNoter> {
 public:
  explicit HookNoter(Lines* log = nullptr) : log(log) {}
  void OnFixedStep() override { log->push_back("fixed hook"); }
  void OnFrame() override { log->push_back("frame hook"); }
  void OnAfterFrame() override { log->push_back("after-frame hook"); }
  Lines* log;
};

class SessionFrame : public ::testing::Test {
 protected:
  SessionFrame() {
    options.headless = true;
    options.dataDir = data.path();
    options.deviceId = "Xy7Qa9Zt3";
    options.seed = 11;
  }
  test_support::TempDir data;
  app::Options options;
};

TEST_F(SessionFrame, EachServiceRunsInItsPhaseInTheTablesOrder) {
  std::unique_ptr<app::Session> session = app::OpenSession(options);
  platform::World& world = session->world;
  Lines log;
  world.SetTurnObserver([&](platform::Phase phase, std::string_view name) {
    log.push_back(std::string(platform::PhaseName(phase)) + ": " + std::string(name));
  });
  world.CreateObject("game").AddBehaviour<HookNoter>(&log);
  world.Frame(0.04f);  // two physics steps
  EXPECT_EQ(log, (Lines{"input: web replies", "fixed hook", "fixed steps: physics",
                        "fixed steps: physics 2D", "fixed hook", "fixed steps: physics",
                        "fixed steps: physics 2D", "frame hook", "animation: animation",
                        "layout: user interface", "audio: audio", "after-frame hook"}));

  // Paused, the physics stands still and everything else still takes its turn.
  world.SetTimeScale(0);
  log.clear();
  world.Frame(0.04f);
  EXPECT_EQ(log, (Lines{"input: web replies", "frame hook", "animation: animation",
                        "layout: user interface", "audio: audio", "after-frame hook"}));
}

TEST_F(SessionFrame, TheWorldHoldsTheServicesAndTheLocatorNamesTheSameOnes) {
  std::unique_ptr<app::Session> session = app::OpenSession(options);
  const platform::World& world = session->world;
  ASSERT_NE(session->physics, nullptr);
  EXPECT_EQ(world.Find<platform::PhysicsWorld>(), session->physics);
  EXPECT_EQ(world.Find<platform::AnimationSystem>(), session->animation);
  EXPECT_EQ(world.Find<platform::UserInterface>(), session->ui);
  EXPECT_EQ(world.Find<platform::AudioSystem>(), session->audio);
  EXPECT_EQ(world.Find<platform::WebClient>(), session->web);
  EXPECT_TRUE(session->audio->IsSilent());  // headless
  const platform::ServiceSet& services = platform::Services::Current();
  EXPECT_EQ(services.world, &session->world);
  EXPECT_EQ(services.physics, session->physics);
  EXPECT_EQ(services.audio, session->audio);
  session.reset();
  EXPECT_EQ(platform::Services::Current().world, nullptr);  // the locator is put back
}

}  // namespace
}  // namespace tramvolta
