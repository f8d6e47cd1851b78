// The registry's shared routines: initial values, server links, power-up durations, step
// counts, digit parsing, child search, the hoverbike flag and rounding.
#include "state/modules.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace tramvolta {

void Modules::RestoreInitialValues() {
#define TRAMVOLTA_RESTORE_FIELD(Type, name, ...) name = Type{__VA_ARGS__};
  TRAMVOLTA_MODULES_FIELDS(TRAMVOLTA_RESTORE_FIELD)
#undef TRAMVOLTA_RESTORE_FIELD
}

void Modules::SetServerAddress(std::string_view base) {
  linkPost = ServerLink(base, kScriptPostScore);
  linkGet = ServerLink(base, kScriptGetScore);
  linkGetCountry = ServerLink(base, kScriptGetScoreCountry);
  linkGetDataMultiplayer = ServerLink(base, kScriptGetDataMultiplayer);
  linkGetMissions = ServerLink(base, kScriptGetMissions);
  linkGetChallenge = ServerLink(base, kScriptGetChallenge);
}

Vector2 Modules::GetTimeItemUse(TypeItems kind) {
  // The hoverboard's row serves every kind without a row of its own.
  Vector2 base = timeUseSkis;
  int level = levelUpgradeSkis;
  switch (kind) {
    case TypeItems::sneaker:
      base = timeUsePower;
      level = levelUpgradePower;
      break;
    case TypeItems::magnet:
      base = timeUseMagnet;
      level = levelUpgradeMagnet;
      break;
    case TypeItems::jetpack:
      base = timeUseRocket;
      level = levelUpgradeRocket;
      break;
    case TypeItems::xpoint:
      base = timeUseXPoint;
      level = levelUpgradeXPoint;
      break;
    case TypeItems::hoverbike:
      base = timeUseCable;
      level = levelUpgradeCable;
      break;
    default:
      break;
  }
  float extra = timeAddPerLevel * static_cast<float>(level);
  return {base.x + extra, base.y + extra};
}

int Modules::SecondsToTimePerFrame(int seconds) {
  double steps = seconds / static_cast<double>(platform::Time::kFixedDeltaTime);
  // The step is a decimal fraction that float cannot hold exactly; without the tolerance a
  // step a hair above its decimal value would lose a whole step to truncation.
  constexpr double kTolerance = 1e-3;
  steps = std::trunc(steps + (steps < 0 ? -kTolerance : kTolerance));
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  if (steps >= kMax) return std::numeric_limits<int>::max();
  if (steps <= kMin) return std::numeric_limits<int>::min();
  return static_cast<int>(steps);
}

int Modules::IntParseFast(std::string_view text) {
  // Unsigned arithmetic wraps where signed overflow would be undefined; the result is the
  // same as the 32-bit two's complement sum.
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = static_cast<int>(static_cast<unsigned char>(c)) - '0';
    value = value * 10u + static_cast<std::uint32_t>(digit);
  }
  return static_cast<int>(value);
}

platform::SceneObject* Modules::GetChildObject(const platform::SceneObject* root,
                                               std::string_view name) {
  if (root == nullptr) return nullptr;
  for (const ObjectHandle& handle : root->Children()) {
    platform::SceneObject* child = handle.Get();
    if (child == nullptr) continue;
    if (child->Name() == name) return child;
    if (platform::SceneObject* found = GetChildObject(child, name)) return found;
  }
  return nullptr;
}

void Modules::SetAllowHoverbike(bool value) {
  if (allowUseHoverbike == value) return;
  allowUseHoverbike = value;
  ++allowHoverbikeChanges_;
}

int Modules::RoundHalfToEven(double value) {
  if (std::isnan(value)) return 0;
  double lower = std::floor(value);
  double fraction = value - lower;
  double rounded = lower;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1;
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(rounded);
}

}  // namespace tramvolta
