// Reading and writing RIFF/WAVE PCM. Every length in the file is checked against what is
// really there before it is used: a file is outside input.
#include "platform/audio/wav.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/core/file_util.h"

namespace tramvolta::platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinimumRate = 1000;
constexpr int kMaximumRate = 192000;
// The sub-format of an extensible file that means integer PCM, after its first two bytes.
constexpr std::array<std::uint8_t, 14> kPcmGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Reads little-endian: bytes 0x44 0xAC give 0xAC44, 44100. The cast to an unsigned byte matters
// where char is signed, because 0xAC would otherwise extend its sign over the upper bits. The
// caller must have checked that both bytes exist.
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                    (static_cast<std::uint8_t>(b[at + 1]) << 8u));
}

// The upper half is widened before the shift; a 16-bit value would be promoted to a signed int,
// which a set top bit would overflow.
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) |
         (static_cast<std::uint32_t>(U16(b, at + 2)) << 16u);
}

// A chunk's tag as text, with anything unprintable shown as '?'.
std::string Tag(std::string_view b, std::size_t at) {
  std::string tag(b.substr(at, 4));
  for (char& c : tag) {
    // Where char is signed, bytes from 0x80 up are negative and caught by the first test; where it
    // is unsigned, by the second.
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return tag;
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

// The format chunk's fields, or a message saying what is wrong with them.
std::optional<Format> ReadFormat(std::string_view chunk, std::string* problem) {
  // Sixteen bytes cover every field read below, the last being the two at offset 14. `problem` is
  // written without a null check, so the caller must pass a string.
  if (chunk.size() < 16) {
    *problem = "the fmt chunk is " + std::to_string(chunk.size()) + " bytes, at least 16 expected";
    return std::nullopt;
  }
  Format f;
  f.tag = U16(chunk, 0);
  f.channels = U16(chunk, 2);
  std::uint32_t rate = U32(chunk, 4);
  f.blockAlign = U16(chunk, 12);
  f.bits = U16(chunk, 14);
  bool pcm = f.tag == kFormatPcm;
  // An extensible chunk names its real format in a sixteen-byte id at offset 24: two bytes of
  // format tag, then the fixed tail, ending at byte 40. A shorter chunk leaves `pcm` false and is
  // refused below.
  if (f.tag == kFormatExtensible && chunk.size() >= 40) {
    pcm = U16(chunk, 24) == kFormatPcm &&
          std::memcmp(chunk.data() + 26, kPcmGuidTail.data(), kPcmGuidTail.size()) == 0;
  }
  if (!pcm) {
    *problem = "format " + std::to_string(f.tag) + " is not supported (integer PCM expected)";
    return std::nullopt;
  }
  if (f.channels != 1 && f.channels != 2) {
    *problem = std::to_string(f.channels) + " channels (mono or stereo expected)";
    return std::nullopt;
  }
  // The range is tested while the rate is still unsigned; a value above the range of int could
  // turn negative in the cast that follows.
  if (rate < kMinimumRate || rate > kMaximumRate) {
    *problem = "sample rate " + std::to_string(rate) + " (" + std::to_string(kMinimumRate) +
               " to " + std::to_string(kMaximumRate) + " expected)";
    return std::nullopt;
  }
  f.sampleRate = static_cast<int>(rate);
  if (f.bits != 8 && f.bits != 16) {
    *problem = std::to_string(f.bits) + " bits per sample (8 or 16 expected)";
    return std::nullopt;
  }
  // Decode divides by blockAlign and steps through samples by channels and bits, so the two must
  // agree. Stereo at 16 bits needs 4, and the smallest value that passes is 1, so the division is
  // never by zero.
  if (f.blockAlign != f.channels * f.bits / 8) {
    *problem = "block size " + std::to_string(f.blockAlign) + " does not match " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return std::nullopt;
  }
  return f;
}

std::shared_ptr<AudioClip> Fail(std::string_view name, const std::string& problem,
                                std::string* error) {
  if (error != nullptr) *error = std::string(name) + ": " + problem;
  return nullptr;
}

void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFFu));
  out.push_back(static_cast<char>((v >> 8u) & 0xFFu));
}

void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFFu);
  PutU16(out, v >> 16u);
}

// The clip in `bytes`; `name` starts every message.
std::shared_ptr<AudioClip> Decode(std::string_view bytes, std::string_view name,
                                  std::string* error) {
  if (bytes.size() < 12) {
    return Fail(name, "too short for a WAV file (" + std::to_string(bytes.size()) + " bytes)",
                error);
  }
  if (bytes.substr(0, 4) != "RIFF") {
    return Fail(name,
                "not a RIFF file (\"RIFF\" expected at byte 0, found \"" + Tag(bytes, 0) + "\")",
                error);
  }
  if (bytes.substr(8, 4) != "WAVE") {
    return Fail(name,
                "not a WAVE file (\"WAVE\" expected at byte 8, found \"" + Tag(bytes, 8) + "\")",
                error);
  }
  // The announced size leaves out the first eight bytes. The sum is made in 64 bits because
  // 0xFFFFFFFF + 8 would wrap to 7 in 32 bits and slip past the check below. Bytes beyond `end`
  // are ignored.
  std::uint64_t end = std::uint64_t{U32(bytes, 4)} + 8;
  if (end > bytes.size()) {
    return Fail(name,
                "truncated: the RIFF header announces " + std::to_string(end) +
                    " bytes, the file has " + std::to_string(bytes.size()),
                error);
  }
  // An announced size under 4 would end before the WAVE tag just checked.
  if (end < 12) return Fail(name, "the RIFF header announces no content", error);

  // Both chunks are only noted during the walk and decoded after it, so they may come in either
  // order; chunks with other tags are skipped.
  std::optional<Format> format;
  std::optional<std::string_view> data;
  std::size_t at = 12;
  // A few stray bytes after the last chunk are padding, not a chunk.
  while (at + 8 <= end) {
    std::string tag = Tag(bytes, at);
    std::uint64_t size = U32(bytes, at + 4);
    std::size_t body = at + 8;
    // Compared with what remains, not added to `body`; the loop condition guarantees that `body`
    // is at most `end`, so the subtraction cannot wrap.
    if (size > end - body) {
      return Fail(name,
                  "truncated: chunk \"" + tag + "\" at byte " + std::to_string(at) + " announces " +
                      std::to_string(size) + " bytes, " + std::to_string(end - body) + " remain",
                  error);
    }
    // A view, not a copy: `data` points into `bytes` until the samples are converted below.
    std::string_view chunk = bytes.substr(body, static_cast<std::size_t>(size));
    if (tag == "fmt ") {
      if (format) return Fail(name, "a second fmt chunk at byte " + std::to_string(at), error);
      std::string problem;
      format = ReadFormat(chunk, &problem);
      if (!format) return Fail(name, problem, error);
    } else if (tag == "data") {
      if (data) return Fail(name, "a second data chunk at byte " + std::to_string(at), error);
      data = chunk;
    }
    // Chunks are padded to an even length; a missing pad byte at the very end is harmless.
    at = body + static_cast<std::size_t>(size) + (size & 1u);
  }
  if (!format) return Fail(name, "no fmt chunk", error);
  if (!data) return Fail(name, "no data chunk", error);

  // The division drops an incomplete last frame: 10 bytes in blocks of 4 give 2 frames, and the
  // last 2 bytes are not read.
  std::size_t frames = data->size() / static_cast<std::size_t>(format->blockAlign);
  if (frames == 0) return Fail(name, "the data chunk holds no samples", error);
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = format->sampleRate;
  clip->channels = format->channels;
  std::size_t count = frames * static_cast<std::size_t>(format->channels);
  clip->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (format->bits == 8) {
      // 8-bit WAV samples are unsigned around 128.
      int v = static_cast<std::uint8_t>((*data)[i]) - 128;
      // Scales to 16 bits: byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      clip->samples[i] = static_cast<std::int16_t>(v * 256);
    } else {
      // The cast keeps the bit pattern, so 0xFFFF is read as -1.
      clip->samples[i] = static_cast<std::int16_t>(U16(*data, i * 2));
    }
  }
  return clip;
}

}  // namespace

ResourceRef<AudioClip> ParseWav(std::string_view bytes, std::string_view name, std::string* error) {
  std::shared_ptr<AudioClip> clip = Decode(bytes, name, error);
  if (clip) clip->name = std::string(name);
  return clip;
}

// Messages carry the whole path while the clip is named by the stem alone: "sounds/bell.wav" gives
// "bell".
ResourceRef<AudioClip> LoadWavFile(const std::filesystem::path& file, std::string* error) {
  std::optional<std::string> bytes = ReadSmallFile(file, kMaxWavBytes, error);
  if (!bytes) return nullptr;
  std::shared_ptr<AudioClip> clip = Decode(*bytes, file.string(), error);
  if (clip) clip->name = file.stem().string();
  return clip;
}

// Writes a 44-byte header and then 16-bit samples, so a clip decoded from 8-bit data comes out as
// 16-bit. A channel count or rate of zero or less falls back to mono or 44100.
std::string EncodeWav(const AudioClip& clip) {
  auto channels = static_cast<std::uint32_t>(clip.channels > 0 ? clip.channels : 1);
  auto rate = static_cast<std::uint32_t>(clip.sampleRate > 0 ? clip.sampleRate : 44100);
  // Whole frames only: 5 samples in stereo give 2 frames, and the fifth is left out.
  std::size_t frames = clip.samples.size() / channels;
  auto dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The header's 44 bytes less the 8 that this size does not count. With 100 mono frames the data
  // takes 200 bytes, this field holds 236, and Decode arrives back at 244.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, channels);
  PutU32(out, rate);
  // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100. ReadFormat checks
  // the second and does not read the first.
  PutU32(out, rate * channels * 2);
  PutU16(out, channels * 2);
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  // Two bytes per sample keep the data chunk even, so it needs no pad byte.
  for (std::size_t i = 0; i < frames * channels; ++i)
    PutU16(out, static_cast<std::uint16_t>(clip.samples[i]));
  return out;
}

}  // namespace tramvolta::platform
