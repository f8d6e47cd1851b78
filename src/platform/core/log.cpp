#include "platform/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace tramvolta::platform {

namespace {
// Part of the platform's services: the one place lines of the debug log are sent.
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

// Lines may come from more than one thread (the store writes on its own): one at a time.
std::recursive_mutex& SinkMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return "";
    case LogLevel::warning:
      return "warning: ";
    case LogLevel::error:
      return "error: ";
  }
  return "";
}
}  // namespace

void Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, message);
    return;
  }
  if (level == LogLevel::debug) return;  // the debug log stays quiet unless someone listens
  std::fprintf(stderr, "tramvolta: %s%.*s\n", Prefix(level), static_cast<int>(message.size()),
               message.data());
}

}  // namespace tramvolta::platform
