// The one seeded random generator of the game. The generator and the range mappings are
// written out here rather than taken from <random>, whose distributions differ between
// standard libraries: the same seed must give the same run everywhere.
#pragma once

#include <cstdint>

namespace tramvolta::platform {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { Seed(seed); }

  void Seed(std::uint64_t seed);
  // A whole number in [min, max); min when the range is empty.
  int Range(int min, int max);
  // A float in [min, max], both ends included.
  float Range(float min, float max);
  std::uint32_t NextU32();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 0;
};

}  // namespace tramvolta::platform
