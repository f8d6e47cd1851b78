// SHA-256 and HMAC-SHA256 against the published test vectors.
#include "platform/device/hmac_sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace tramvolta::platform {
namespace {

// Writes a digest in the lowercase form in which the expected values are given, so a failure shows
// two strings that can be compared by eye.
std::string Hex(const Sha256Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t byte : digest) {
    // The high four bits come first: the byte 0xe3 gives "e" and then "3".
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0f];
  }
  return out;
}

// The lengths matter: the empty message is padding alone, and 56 bytes plus the marker byte and
// the 8-byte length make 65, one more than a block. A million bytes fill 15625 blocks exactly, so
// the padding needs another.
TEST(Sha256, MatchesTheStandardsVectors) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // Shows just the start of the message, or a failure would print a million letters.
  for (const auto& [message, digest] : cases)
    EXPECT_EQ(Hex(Sha256(BytesOf(message))), digest) << message.substr(0, 20);
}

// The first two keys are shorter than the 64-byte block and are filled up with zeros.
TEST(HmacSha256, MatchesRfc4231) {
  const struct {
    std::string key;
    std::string message;
    const char* mac;
  } cases[] = {
      {std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      // A key longer than a block is hashed first.
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Hex(HmacSha256(BytesOf(c.key), BytesOf(c.message))), c.mac) << c.message;
}

}  // namespace
}  // namespace tramvolta::platform
