// The platform's debug log: one line a message. Where it goes is the app's choice.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tramvolta::platform {

enum class LogLevel { debug, warning, error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // Replaces where lines go; an empty sink restores standard error.
  static void SetSink(Sink sink);
  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::debug, message); }
  static void Warning(std::string_view message) { Write(LogLevel::warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::error, message); }
};

}  // namespace tramvolta::platform
