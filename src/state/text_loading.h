// A "loading" caption whose dots count up once a second (1, 2, 3, none, 1, ...) while
// something is on its way: the leaderboards start it when they ask the server.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class TextLoading final : public platform::BehaviourOf<TextLoading> {
 public:
  static constexpr float kFirstDelay = 0.25f;
  static constexpr float kPeriod = 1;
  static constexpr int kMaxDots = 3;

  platform::BehaviourRef<platform::Text> textLoading;
  // The caption before its dots; the language's own word once started.
  std::string originText = "Loading";
  int numDots = 0;

  static void DeclareFields(platform::FieldsOf<TextLoading>& f) {
    f.Add("textLoading", &TextLoading::textLoading).Add("originText", &TextLoading::originText);
    f.Add("numDots", &TextLoading::numDots);
  }
  static void DeclareRoutines(platform::RoutinesOf<TextLoading>& r) {
    r.Add("CallStart", &TextLoading::CallStart).Add("UpdateText", &TextLoading::UpdateText);
  }

  // Starts the dots over, in the current language.
  void CallStart();
  void UpdateText();
};

}  // namespace tramvolta
