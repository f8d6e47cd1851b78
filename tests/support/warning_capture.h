// Collects the warnings of the debug log while it lives, for tests that expect one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace tramvolta::test_support {

class WarningCapture {
 public:
  WarningCapture() {
    platform::Log::SetSink([this](platform::LogLevel level, std::string_view message) {
      if (level == platform::LogLevel::warning) lines.emplace_back(message);
    });
  }
  ~WarningCapture() { platform::Log::SetSink({}); }
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  std::vector<std::string> lines;
};

}  // namespace tramvolta::test_support
