// Small file operations that must never lose what is on disk: moving a bad file aside
// instead of deleting it, and replacing a file so that a crash leaves the old or the new one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramvolta::platform {

// Renames `file` to a name beside it that nothing uses yet, "<file>.corrupt-YYYYMMDD-HHMMSS"
// in local time, with "-2", "-3", ... appended when that is taken. Each companion
// "<file><suffix>" that exists (e.g. "-wal") moves along to "<new name><suffix>". Nothing is
// ever overwritten. Returns the new name of `file`, or nothing with `error` set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               const std::vector<std::string>& companionSuffixes,
                                               std::string* error);

// Writes `text` to a temporary file beside `file`, syncs it, renames it over `file` and syncs
// the folder: after a crash `file` holds either its old content or all of `text`. Without
// `replaceExisting`, an existing `file` is left alone and the write fails.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text,
                         std::string* error, bool replaceExisting = true);

// The whole content of a regular file of at most `maxBytes` bytes, or nothing with `error` set.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string* error);

// The game's data folder: the folder `name` ("assets") beside the running executable or in the
// nearest folder above it (the source tree's, for a build folder inside it); `name` itself,
// relative to the working folder, when there is none.
std::filesystem::path FindDataFolderNearExecutable(std::string_view name);

// "line L, column C" (both from 1) of the character at `byte` (from 1, as JSON readers count) in
// `text`, for messages about a file's syntax.
std::string LineAndColumn(std::string_view text, std::size_t byte);

}  // namespace tramvolta::platform
