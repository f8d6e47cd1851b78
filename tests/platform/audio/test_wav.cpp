// WAV files: good PCM files become clips; anything else is refused with a message, never a
// crash nor a read past the end of the bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/wav.h"
#include "support/temp_dir.h"

namespace tramvolta::platform {
namespace {

// Writes the low byte first whatever the byte order of the host, as WAV requires: 1000 is 0x03E8
// and goes out as E8 03. Bits above the lowest sixteen are dropped.
void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFFu));
  out.push_back(static_cast<char>((v >> 8u) & 0xFFu));
}
// The low half goes first, which keeps the whole number little-endian: 22050 is 0x5622 and becomes
// 22 56 00 00.
void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFFu);
  PutU16(out, v >> 16u);
}

// The tag is copied as it stands, so callers must pass exactly four characters; "fmt " needs its
// trailing space.
std::string Chunk(std::string_view tag, std::string_view body) {
  std::string out(tag);
  // The size leaves out the pad byte. A body of "abc" announces 3 but fills 4, making a chunk of
  // 12 bytes with its tag and size.
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  if (body.size() % 2 == 1) out.push_back('\0');
  return out;
}

// Lays out the 16 bytes of a plain format chunk. Nothing is checked, so the refusal tests can ask
// for zero rates or odd bit depths.
std::string FormatBody(std::uint32_t format, std::uint32_t channels, std::uint32_t rate,
                       std::uint32_t bits) {
  std::string body;
  PutU16(body, format);
  PutU16(body, channels);
  PutU32(body, rate);
  PutU32(body, rate * channels * bits / 8);
  // The size of one frame across all channels: 2 channels of 16 bits give 4 bytes. It sits at
  // offset 12 of the body, which BadWavs relies on.
  PutU16(body, channels * bits / 8);
  PutU16(body, bits);
  return body;
}

std::string Riff(const std::string& chunks) {
  std::string out = "RIFF";
  // The announced size counts the "WAVE" tag and the chunks but not the 8 bytes before them. For
  // GoodMono that is 4 + 24 + 16 = 44, in a file of 52 bytes.
  PutU32(out, static_cast<std::uint32_t>(4 + chunks.size()));
  return out + "WAVE" + chunks;
}

std::string Samples16(const std::vector<std::int16_t>& samples) {
  std::string out;
  // The cast keeps the two's complement bits of a negative sample: -1000 becomes 0xFC18, written
  // as 18 FC.
  for (std::int16_t s : samples)
    PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

// A good little mono file of four 16-bit samples at 8000 Hz.
std::string GoodMono() {
  return Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 16)) +
              Chunk("data", Samples16({0, 1000, -1000, 32767})));
}

TEST(Wav, ReadsMono16Bit) {
  std::string error;
  ResourceRef<AudioClip> clip = ParseWav(GoodMono(), "click.wav", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "click.wav");
  EXPECT_EQ(clip->sampleRate, 8000);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{0, 1000, -1000, 32767}));
  EXPECT_FLOAT_EQ(clip->Length(), 4.0f / 8000.0f);
}

TEST(Wav, ReadsStereo8BitAroundTheMiddle) {
  // Other chunks, odd-sized ones with their pad byte among them, are stepped over.
  std::string bytes = Riff(Chunk("LIST", "abc") + Chunk("fmt ", FormatBody(1, 2, 22050, 8)) +
                           Chunk("data", std::string("\x00\x80\xFF\x80", 4)));
  std::string error;
  ResourceRef<AudioClip> clip = ParseWav(bytes, "s.wav", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->sampleRate, 22050);
  // Eight-bit samples are unsigned with silence at 0x80. Taking 128 off and multiplying by 256
  // turns 0 into -32768, 0x80 into 0 and 0xFF into 127 × 256 = 32512.
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{-32768, 0, 32512, 0}));
  // Four samples in two channels are two frames, and the length counts frames.
  EXPECT_FLOAT_EQ(clip->Length(), 2.0f / 22050.0f);
}

// The format tag 0xFFFE says that the real format is in the extension, whose 22 bytes are 2 of
// valid bits, 4 of mask and 16 of sub-format. A reader that judged by the tag alone would refuse
// this file.
TEST(Wav, ReadsExtensiblePcm) {
  std::string body = FormatBody(0xFFFE, 1, 8000, 16);
  PutU16(body, 22);   // extension size
  PutU16(body, 16);   // valid bits
  PutU32(body, 0x4);  // speaker mask
  PutU16(body, 1);    // sub-format: PCM ...
  // The length is given because the bytes begin with a null, at which a plain literal would end.
  body += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  std::string error;
  ResourceRef<AudioClip> clip =
      ParseWav(Riff(Chunk("fmt ", body) + Chunk("data", Samples16({5, 6}))), "x.wav", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{5, 6}));
}

// The samples include both ends of the 16-bit range and values either side of zero, where a slip
// in sign or byte order would show.
TEST(Wav, WhatIsWrittenReadsBackTheSame) {
  AudioClip clip;
  clip.sampleRate = 44100;
  clip.channels = 2;
  clip.samples = {-32768, 32767, 0, -1, 12345, -12345};
  std::string error;
  ResourceRef<AudioClip> back = ParseWav(EncodeWav(clip), "round.wav", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->samples, clip.samples);
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->sampleRate, 44100);
}

// The bytes are a std::string because the files contain nulls, which would cut a C string short.
struct BadWav {
  const char* what;
  std::string bytes;
  const char* message;  // the whole message after "bad.wav: "
};

// Each case spoils one thing and leaves the rest consistent, so that the intended check is the one
// that answers. Byte 36 in the messages is where a second chunk starts: 12 bytes of header and 24
// of format chunk.
std::vector<BadWav> BadWavs() {
  std::string good = GoodMono();
  std::string fmt = Chunk("fmt ", FormatBody(1, 1, 8000, 16));
  std::string data = Chunk("data", Samples16({1, 2}));
  std::string hugeData = "data";
  // Announces 1000 bytes with only 4 following. Riff still writes a true outer size, so the fault
  // is found at the chunk and not at the header.
  PutU32(hugeData, 1000);
  hugeData += Samples16({1, 2});
  std::string shortFmt = Chunk("fmt ", FormatBody(1, 1, 8000, 16).substr(0, 12));
  std::string badAlign = FormatBody(1, 2, 8000, 16);
  // Overwrites the low byte of the block size at offset 2 + 2 + 4 + 4 = 12; the right value would
  // be 4.
  badAlign[12] = 3;
  return {
      {"empty", "", "too short for a WAV file (0 bytes)"},
      {"wrong first tag", "RIFX" + good.substr(4),
       "not a RIFF file (\"RIFF\" expected at byte 0, found \"RIFX\")"},
      {"wrong form tag", good.substr(0, 8) + "AVI " + good.substr(12),
       "not a WAVE file (\"WAVE\" expected at byte 8, found \"AVI \")"},
      {"cut short", good.substr(0, good.size() - 3),
       "truncated: the RIFF header announces 52 bytes, the file has 49"},
      {"chunk longer than the file", Riff(fmt + hugeData),
       "truncated: chunk \"data\" at byte 36 announces 1000 bytes, 4 remain"},
      {"floating point", Riff(Chunk("fmt ", FormatBody(3, 1, 8000, 32)) + data),
       "format 3 is not supported (integer PCM expected)"},
      {"24 bits", Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 24)) + data),
       "24 bits per sample (8 or 16 expected)"},
      {"three channels", Riff(Chunk("fmt ", FormatBody(1, 3, 8000, 16)) + data),
       "3 channels (mono or stereo expected)"},
      {"no sample rate", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 16)) + data),
       "sample rate 0 (1000 to 192000 expected)"},
      {"block size", Riff(Chunk("fmt ", badAlign) + data),
       "block size 3 does not match 2 channels of 16 bits"},
      {"short format chunk", Riff(shortFmt + data),
       "the fmt chunk is 12 bytes, at least 16 expected"},
      {"no format", Riff(data), "no fmt chunk"},
      {"no data", Riff(fmt), "no data chunk"},
      {"two formats", Riff(fmt + fmt + data), "a second fmt chunk at byte 36"},
      {"empty data", Riff(fmt + Chunk("data", "")), "the data chunk holds no samples"},
  };
}

TEST(Wav, RefusesBadFilesSayingWhy) {
  for (const BadWav& bad : BadWavs()) {
    std::string error;
    EXPECT_FALSE(ParseWav(bad.bytes, "bad.wav", &error)) << bad.what;
    EXPECT_EQ(error, std::string("bad.wav: ") + bad.message) << bad.what;
  }
}

TEST(Wav, EveryCutOfAGoodFileIsRefused) {
  // Under the address sanitizer this also shows that no length in the file is trusted.
  std::string good = GoodMono();
  // Stops one short of the full 52 bytes, since the whole file is valid. The cuts pass through the
  // header, both chunk headers and the samples.
  for (std::size_t size = 0; size < good.size(); ++size) {
    std::string cut = good.substr(0, size);
    std::string error;
    EXPECT_FALSE(ParseWav(cut, "cut.wav", &error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

TEST(Wav, LoadsAFileNamedAfterItAndSaysWhichFileFailed) {
  test_support::TempDir dir;
  // Binary mode matters on Windows, where text mode would write an extra byte before any byte
  // equal to a newline.
  std::ofstream(dir / "jump.wav", std::ios::binary) << GoodMono();
  std::string error;
  ResourceRef<AudioClip> clip = LoadWavFile(dir / "jump.wav", &error);
  ASSERT_TRUE(clip) << error;
  // The loader names the clip by the file's stem, while ParseWav keeps the name it is given,
  // extension included.
  EXPECT_EQ(clip->name, "jump");

  std::ofstream(dir / "bad.wav", std::ios::binary) << "RIFF";
  EXPECT_FALSE(LoadWavFile(dir / "bad.wav", &error));
  EXPECT_EQ(error, (dir / "bad.wav").string() + ": too short for a WAV file (4 bytes)");

  EXPECT_FALSE(LoadWavFile(dir / "missing.wav", &error));
  EXPECT_NE(error.find((dir / "missing.wav").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace tramvolta::platform
