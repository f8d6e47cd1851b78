// A power-up's timer panel on the HUD: it draws the power-up's duration when it opens, counts
// physics steps, shows the time left as the fill of its "RunTime" image, and when the time is
// up closes itself, ends the power-up on the hero and lets the panels above it in its column
// drop a row into the gap. Panels are opened and restarted by Modules::SetPanelShowItem.
// A panel that has ended is switched off and waits, as a child of the HUD's column, to be
// opened again for the next power-up: a run makes no new ones once it has had a few.
//
// The power-up is ended by a message by name to the hero's object (RemovePowerItem,
// RemoveMagnetItem(true), RemoveXPointItem, RemoveSkisItem(true)); without a hero, or a hero
// that has no such routine, nothing happens.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "state/modules_fields.h"

namespace tramvolta {

class PanelShowUseItem final : public platform::BehaviourOf<PanelShowUseItem> {
 public:
  // The push a panel gets when it opens and when it drops a row: down, a hair to the right.
  static constexpr platform::Vector2 kPush{1, -7000};
  // From the closing animation's start to the panel's end.
  static constexpr float kCloseDelay = 0.3f;

  int numberSlot = 0;  // even: left column, odd: right column; row = slot / 2
  TypeItems codeItemNow = TypeItems::coin;
  platform::Vector2 timeUseItem{0, 0};  // shortest and longest duration, seconds
  int totalTime = 0;                    // the drawn duration in physics steps
  int runTimeCool = 0;                  // physics steps counted so far
  platform::BehaviourRef<platform::Image> imgProgressBar;
  bool handleContent = true;  // end the power-up when the panel goes

  static void DeclareFields(platform::FieldsOf<PanelShowUseItem>& f);
  static void DeclareRoutines(platform::RoutinesOf<PanelShowUseItem>& r);

  void OnStart() override;
  void OnFixedStep() override;

  // Draws a new duration from `newTime` and counts from 0 again.
  void ResetTime(const platform::Vector2& newTime);
  // Ends the panel at the next physics step, ending its power-up when asked to.
  void RemovePanel(bool handleContentInput);
  // The closing animation, and the panel's end kCloseDelay later.
  void SetClosePanel();
  void DestroyPanel();

  // Whether the panel is on its way out (closing, or ended and waiting to be opened again).
  bool Closing() const { return closing_ || destroyed_; }
  // Whether it has ended and waits, switched off, to be opened again.
  bool Pooled() const { return destroyed_ && !Object().ActiveSelf(); }
  // Takes an ended panel out of the pool as a new one: its count and state from the start,
  // its 2D body at rest, its animation at its first state. It opens (OnStart) as a new
  // panel would once the caller has switched it on.
  void Reopen();
  // Ends the panel at once, without ending its power-up (a new run clears those itself).
  void PutAway();

 private:
  // Whether this panel's timer moves on in the present state of the run.
  bool Counts() const;
  void EndPowerUp() const;
  void Push();
  // The panel's end: switched off, to wait for the next power-up.
  void End();

  bool closing_ = false;
  bool destroyed_ = false;
};

}  // namespace tramvolta
