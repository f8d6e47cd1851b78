// WAV files: RIFF/WAVE with integer PCM, 8 or 16 bits, mono or stereo, read into a clip; and
// a clip written back out as 16-bit WAV (to listen to synthesised sounds outside the game).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/resources.h"

namespace tramvolta::platform {

// Larger files are refused rather than read into memory.
constexpr std::size_t kMaxWavBytes = std::size_t{64} << 20u;

// The clip in `bytes`, named `name` (also the start of every message). Null, with `error` set
// to what is wrong and where, for anything that is not such a file; it never reads outside
// `bytes`.
ResourceRef<AudioClip> ParseWav(std::string_view bytes, std::string_view name, std::string* error);

// The clip in `file`, named after the file without its extension.
ResourceRef<AudioClip> LoadWavFile(const std::filesystem::path& file, std::string* error);

// The clip as a 16-bit PCM WAV file.
std::string EncodeWav(const AudioClip& clip);

}  // namespace tramvolta::platform
