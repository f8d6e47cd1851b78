// The test device's answers.
#include "support/fake_device.h"

namespace tramvolta::test_support {

std::string FakeDevice::UniqueIdentifier() const {
  return identifier;
}
// Tests change the public fields between calls; each answer reads the field's current value, so
// nothing needs rebuilding.
platform::SystemLanguage FakeDevice::Language() const {
  return language;
}
const platform::Clock& FakeDevice::LocalClock() const {
  return clock;
}

}  // namespace tramvolta::test_support
