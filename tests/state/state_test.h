// A fixture for tests of the game state: an in-memory store, a fake device, a seeded random
// generator and a world as this process's services, and the registry and the cipher key
// back at their initial values, so that no test sees another's state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/store/memory_preference_store.h"
#include "state/modules.h"
#include "state/save_load_data.h"
#include "support/fake_device.h"

namespace tramvolta::test_support {

// Stands for a page behaviour on a container's "MainCamera" child: counts its starts.
class PageRecorder final : public platform::BehaviourOf<PageRecorder> {
 public:
  static void DeclareRoutines(platform::RoutinesOf<PageRecorder>& r) {
    r.Add("CallStart", &PageRecorder::CallStart);
  }
  void CallStart() { ++starts; }
  int starts = 0;
};

class StateTest : public ::testing::Test {
 protected:
  StateTest() : services_({&world, &random, &store, &device}) {
    Modules::RestoreInitialValues();
    SaveLoadData::defaultKey = std::string(kDefaultCipherKey);
    SaveLoadData::khoaBiMat = std::string(kDefaultCipherKey);
  }
  ~StateTest() override {
    Modules::RestoreInitialValues();
    SaveLoadData::khoaBiMat = std::string(kDefaultCipherKey);
  }

  // A protected entry as the game writes it, under the key the device will load it with.
  void StoreProtected(std::string_view key, std::string_view value) {
    SaveLoadData::UseDeviceKey(device.identifier);
    SaveLoadData::SaveData(key, value, true);
  }
  // The value of a protected entry as the game reads it.
  std::string ReadProtected(std::string_view key) {
    SaveLoadData::UseDeviceKey(device.identifier);
    return SaveLoadData::LoadData(key, true);
  }

  platform::MemoryPreferenceStore store;
  FakeDevice device;
  platform::Random random{7};
  platform::World world;

 private:
  platform::ScopedServices services_;
};

}  // namespace tramvolta::test_support
