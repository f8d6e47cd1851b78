// The resume countdown after a pause: the box shows "Resume in" over a big number that counts
// 3, 2, 1 on the real clock while the game clock stands still, then hands the game its clock
// back and closes. MessageTimeCount is the box; UpdateCountTime is the number, a copy of the
// countdown effect whose own looping animation calls UpdateValueCount once per number.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class MessageTimeCount final : public platform::BehaviourOf<MessageTimeCount> {
 public:
  platform::ObjectHandle effectTimeShow;   // the countdown effect's template
  platform::Vector3 pointShow{0, -35, 0};  // where the effect sits in the box
  int numberBegin = 3;
  platform::BehaviourRef<platform::Text> textStartIn;

  static void DeclareFields(platform::FieldsOf<MessageTimeCount>& f);
  static void DeclareRoutines(platform::RoutinesOf<MessageTimeCount>& r);

  // Shows the caption and starts a countdown from numberBegin; one that was running is
  // dropped. Without an effect to count with, the game resumes at once.
  void StartCount();
  // Drops a running countdown and hides the box, leaving the clock as it is.
  void StopCount();
  bool Counting() const { return effect_.Get() != nullptr; }

 private:
  platform::ObjectHandle effect_;
};

class UpdateCountTime final : public platform::BehaviourOf<UpdateCountTime> {
 public:
  platform::ObjectHandle parentMe;                // the countdown box, hidden at the end
  int timeBegin = 3;                              // the number shown now
  platform::BehaviourRef<platform::Text> myText;  // none: the label on the effect itself

  static void DeclareFields(platform::FieldsOf<UpdateCountTime>& f);
  static void DeclareRoutines(platform::RoutinesOf<UpdateCountTime>& r);

  void OnEnabled() override;

  // One number down; at 0 the game clock runs again, the box hides and the effect goes.
  void UpdateValueCount();
  // Shows timeBegin.
  void ShowValue();

 private:
  bool finished_ = false;
};

}  // namespace tramvolta
