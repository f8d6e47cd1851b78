#include "platform/core/random.h"

namespace tramvolta::platform {

// PCG32 (XSH RR): small, fast and statistically sound for a game.
void Random::Seed(std::uint64_t seed) {
  state_ = 0;
  increment_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  NextU32();
}

std::uint32_t Random::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's multiply-and-reject: uniform without the bias of a plain modulo.
  std::uint64_t m = std::uint64_t{NextU32()} * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = std::uint64_t{NextU32()} * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32u));
}

float Random::Range(float min, float max) {
  // 24 random bits over 2^24 - 1 steps reach both ends exactly.
  float unit = static_cast<float>(NextU32() >> 8u) / static_cast<float>((1u << 24u) - 1u);
  return min + (max - min) * unit;
}

}  // namespace tramvolta::platform
