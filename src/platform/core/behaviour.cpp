/*
 * Passes a behaviour's delayed calls and timed routines on to the world of its owner, with the
 * behaviour itself as the key. Those calls go through owner_, so the behaviour must be attached to
 * an object first; CallRoutine needs only the type's own table.
 */
#include "platform/core/behaviour.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tramvolta::platform {

World& Behaviour::GetWorld() const {
  return owner_->GetWorld();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // An unattached behaviour, such as a fresh clone, only stores the flag, as it has no world to
  // tell.
  if (owner_ != nullptr) GetWorld().Announce(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
  return live_;
}

void Behaviour::Invoke(std::string_view routine, float delay) {
  // The -1 takes the place of the interval, for a call that does not repeat.
  GetWorld().Schedule(*this, routine, delay, -1);
}

void Behaviour::InvokeRepeating(std::string_view routine, float delay, float interval) {
  GetWorld().Schedule(*this, routine, delay, interval);
}

void Behaviour::CancelInvoke() {
  GetWorld().Cancel(*this, {});
}
void Behaviour::CancelInvoke(std::string_view routine) {
  GetWorld().Cancel(*this, routine);
}
bool Behaviour::IsInvoking() const {
  return GetWorld().IsScheduled(*this, {});
}
bool Behaviour::IsInvoking(std::string_view routine) const {
  return GetWorld().IsScheduled(*this, routine);
}

void Behaviour::StartRoutine(Routine routine) {
  GetWorld().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopAllRoutines() {
  GetWorld().StopRoutines(*this);
}

bool Behaviour::CallRoutine(std::string_view name, const MessageArg& arg) {
  return Routines().Call(*this, name, arg);
}

}  // namespace tramvolta::platform
