// The resume countdown: the box starting it and the number counting down.
#include "state/message_time_count.h"

#include <string>

#include "localisation/all_languages.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "state/message_box.h"
#include "state/modules.h"

namespace tramvolta {

using platform::SceneObject;

void MessageTimeCount::DeclareFields(platform::FieldsOf<MessageTimeCount>& f) {
  f.Add("effectTimeShow", &MessageTimeCount::effectTimeShow)
      .Add("pointShow", &MessageTimeCount::pointShow)
      .Add("numberBegin", &MessageTimeCount::numberBegin)
      .Add("textStartIn", &MessageTimeCount::textStartIn);
}

void MessageTimeCount::DeclareRoutines(platform::RoutinesOf<MessageTimeCount>& r) {
  r.Add("StartCount", &MessageTimeCount::StartCount);
  r.Add("StopCount", &MessageTimeCount::StopCount);
}

namespace {

// Takes the handle by reference so that it can be emptied here as well. Counting() then turns
// false at once, and a second call on the empty handle does nothing.
void DropEffect(platform::ObjectHandle& effect) {
  if (SceneObject* old = effect.Get()) {
    old->SetActive(false);
    // Detached before it is destroyed, so the box no longer has the old number among its children
    // when StartCount adds the new one.
    old->SetParent(nullptr, false);
    old->GetWorld().Destroy(*old);
  }
  effect = platform::ObjectHandle();
}

}  // namespace

void MessageTimeCount::StartCount() {
  SetBoxLabel(textStartIn, AllLanguages::Current(AllLanguages::playStartIn()));
  DropEffect(effect_);
  const SceneObject* original = effectTimeShow.Get();
  if (original == nullptr) {
    // Nothing to count with: the player is not left on a stopped clock.
    GetWorld().SetTimeScale(1);
    Object().SetActive(false);
    return;
  }
  Object().SetActive(true);
  SceneObject& effect = GetWorld().Instantiate(*original, &Object());
  effect.SetActive(true);
  effect.SetLocalPosition(pointShow);
  if (auto* rect = effect.GetBehaviour<platform::RectTransform>()) {
    rect->anchoredPosition = {pointShow.x, pointShow.y};
  }
  effect_ = effect.Handle();
  if (auto* count = effect.GetBehaviour<UpdateCountTime>()) {
    count->parentMe = Object().Handle();
    count->timeBegin = numberBegin;
    // OnEnabled may already have drawn the number copied from the template, so the label is drawn
    // again now that timeBegin holds numberBegin.
    count->ShowValue();
  }
}

void MessageTimeCount::StopCount() {
  DropEffect(effect_);
  Object().SetActive(false);
}

void UpdateCountTime::DeclareFields(platform::FieldsOf<UpdateCountTime>& f) {
  f.Add("parentMe", &UpdateCountTime::parentMe)
      .Add("timeBegin", &UpdateCountTime::timeBegin)
      .Add("myText", &UpdateCountTime::myText);
}

void UpdateCountTime::DeclareRoutines(platform::RoutinesOf<UpdateCountTime>& r) {
  r.Add("UpdateValueCount", &UpdateCountTime::UpdateValueCount);
}

void UpdateCountTime::OnEnabled() {
  ShowValue();
}

void UpdateCountTime::ShowValue() {
  platform::Text* label = myText.Get();
  // A label set in myText wins, then one on the effect itself, then one below it. With none the
  // count still runs, only unseen.
  if (label == nullptr) label = Object().GetBehaviour<platform::Text>();
  if (label == nullptr) label = Object().GetBehaviourInChildren<platform::Text>();
  if (label != nullptr) label->text = std::to_string(timeBegin);
}

void UpdateCountTime::UpdateValueCount() {
  // The animation loops, so a further call could come after the end. Without this guard it would
  // set the clock running again, perhaps during a later pause.
  if (finished_) return;
  timeBegin -= 1;
  ShowValue();
  // From 3, the first call shows 2, the second shows 1, and the third writes 0 and goes on to the
  // ending below. A start of 0 or less ends on the first call.
  if (timeBegin > 0) return;
  finished_ = true;
  GetWorld().SetTimeScale(1);
  if (SceneObject* box = parentMe.Get()) box->SetActive(false);
  Object().SetActive(false);
  GetWorld().Destroy(Object());
}

}  // namespace tramvolta
