// SHA-256 and HMAC-SHA256, for deriving identifiers from secrets that must not be shown.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tramvolta::platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::span<const std::uint8_t> message);
Sha256Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

inline std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tramvolta::platform
