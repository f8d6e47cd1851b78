// The on-screen debug label for development: it registers itself as the registry's
// textDebug, then either adds the frame rate to it once a second or, when the frame rate is
// not wanted, keeps only its last lines so that messages logged to it do not pile up.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class DebugController final : public platform::BehaviourOf<DebugController> {
 public:
  static constexpr float kFpsInterval = 1.0f;
  static constexpr float kTrimInterval = 3.0f;
  static constexpr std::size_t kKeptLines = 30;

  platform::BehaviourRef<platform::Text> textDebug;
  bool checkFPS = true;

  static void DeclareFields(platform::FieldsOf<DebugController>& f) {
    f.Add("textDebug", &DebugController::textDebug).Add("checkFPS", &DebugController::checkFPS);
  }
  static void DeclareRoutines(platform::RoutinesOf<DebugController>& r) {
    r.Add("ShowFPS", &DebugController::ShowFPS).Add("TrimLines", &DebugController::TrimLines);
  }

  void OnCreated() override;
  void OnStart() override;

  // Adds a line "FPS:" and the frame rate from the smoothed frame time.
  void ShowFPS();
  // Keeps the label's last kKeptLines lines.
  void TrimLines();

  // The last `keep` of the lines of `text` (split at line feeds), joined again.
  static std::string LastLines(std::string_view text, std::size_t keep);
};

}  // namespace tramvolta
