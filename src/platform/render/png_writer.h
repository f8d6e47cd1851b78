// Writes a picture as a PNG file (screenshots, render-target previews).
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/resources.h"

namespace tramvolta::platform {

// Empty on success; otherwise what went wrong, with the path.
std::string WritePng(const std::filesystem::path& path, const Picture& picture);

}  // namespace tramvolta::platform
