// A device for tests: its identifier, system language and local clock are whatever the
// test sets.
#pragma once

#include <string>

#include "platform/device/device.h"

namespace tramvolta::test_support {

class FakeClock : public platform::Clock {
 public:
  platform::LocalDateTime now{2024, 5, 17, 10, 30, 15};

  platform::LocalDateTime Now() const override { return now; }
};

class FakeDevice : public platform::Device {
 public:
  std::string identifier = "a1B2c3D4e5F6";
  platform::SystemLanguage language = platform::SystemLanguage::english;
  FakeClock clock;

  std::string UniqueIdentifier() const override;
  platform::SystemLanguage Language() const override;
  const platform::Clock& LocalClock() const override;
};

}  // namespace tramvolta::test_support
