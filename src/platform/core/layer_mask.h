// Sets of the world's 32 named layers, one bit a layer: what a camera draws, a light lights
// and a ray or an overlap may meet.
#pragma once

#include <cstdint>

namespace tramvolta::platform {

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

inline LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? LayerMask{1} << static_cast<unsigned>(layer) : 0;
}
inline bool InMask(LayerMask mask, int layer) {
  return (mask & LayerBit(layer)) != 0;
}

}  // namespace tramvolta::platform
