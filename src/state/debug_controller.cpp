// The debug label: the frame rate once a second, or its older lines trimmed away.
#include "state/debug_controller.h"

#include <charconv>
#include <vector>

#include "platform/core/world.h"
#include "state/modules.h"

namespace tramvolta {

void DebugController::OnCreated() {
  Modules::textDebug = textDebug;
}

void DebugController::OnStart() {
  if (checkFPS) {
    InvokeRepeating("ShowFPS", kFpsInterval, kFpsInterval);
  } else {
    InvokeRepeating("TrimLines", kTrimInterval, kTrimInterval);
  }
}

void DebugController::ShowFPS() {
  platform::Text* label = textDebug.Get();
  if (label == nullptr) return;
  const float smoothed = GetWorld().GetTime().smoothDeltaTime;
  // Before any frame has been timed there is no rate to show.
  const float fps = smoothed > 0 ? 1.0f / smoothed : 0.0f;
  char digits[32];
  // The shortest form that reads back as the same float.
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, fps);
  label->text += "\nFPS:";
  if (error == std::errc()) label->text.append(digits, end);
}

void DebugController::TrimLines() {
  platform::Text* label = textDebug.Get();
  if (label == nullptr) return;
  label->text = LastLines(label->text, kKeptLines);
}

std::string DebugController::LastLines(std::string_view text, std::size_t keep) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() <= keep) return std::string(text);
  const std::size_t first = lines.size() - keep;
  std::string kept;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first) kept += '\n';
    kept += lines[i];
  }
  return kept;
}

}  // namespace tramvolta
