// Opening, closing and labelling the run's message boxes.
#include "state/message_box.h"

#include <algorithm>
#include <climits>

#include "localisation/all_languages.h"
#include "pages/page_main_game.h"
#include "platform/animation/animator.h"
#include "state/modules.h"

namespace tramvolta {

namespace {

// Null unless the box has an animator whose controller knows the trigger (FindTrigger gives a
// negative index otherwise), so callers may use the result's controller without checking it again.
platform::Animator* AnimatorWith(platform::SceneObject& box, std::string_view trigger) {
  auto* animator = box.GetBehaviour<platform::Animator>();
  if (animator == nullptr || animator->controller == nullptr) return nullptr;
  if (animator->controller->FindTrigger(trigger) < 0) return nullptr;
  return animator;
}

}  // namespace

void OpenMessageBox(platform::SceneObject* box) {
  if (box == nullptr) return;
  box->SetActive(true);
  if (platform::Animator* animator = AnimatorWith(*box, "TriOpen")) {
    // A close asked for during an earlier opening must not shut the box again.
    if (animator->controller->FindTrigger("TriClose") >= 0) animator->ResetTrigger("TriClose");
    animator->SetTrigger("TriOpen");
  }
}

void CloseMessageBox(platform::SceneObject* box) {
  if (box == nullptr) return;
  platform::Animator* animator = AnimatorWith(*box, "TriClose");
  // An animation that cannot run (the box already off) would leave the close pending for the
  // next opening.
  if (animator != nullptr && animator->IsActiveAndEnabled()) {
    animator->SetTrigger("TriClose");
  } else {
    // Also the path for a box with no "TriClose" trigger at all.
    box->SetActive(false);
  }
}

void SetBoxLabel(const platform::BehaviourRef<platform::Text>& label, const std::string& text,
                 bool noteFont) {
  platform::Text* t = label.Get();
  if (t == nullptr) return;
  t->text = text;
  // The font is set along with the text on every call, so a label follows a language change the
  // next time it is filled.
  t->font = noteFont ? AllLanguages::NoteFont(Modules::indexLanguage)
                     : AllLanguages::TitleFont(Modules::indexLanguage);
}

int SaveMePrice() {
  // A negative count is taken as 0, since shifting by a negative amount is undefined.
  const int times = std::max(Modules::timeSaveMe, 0);
  // Doubles with each use: a count of 0 gives 1, 3 gives 8, and 30 gives 1073741824, the last
  // power of two a 32-bit int holds. From 31 on the shift would overflow, so INT_MAX stands in.
  return times >= 31 ? INT_MAX : 1 << times;
}

void EndRunThroughOffer() {
  if (Modules::bonusFirst < 1) {
    // The run is not ended on this branch: the bonus box's close button calls HandleGameOver
    // later.
    Modules::ShowBonusFirst();
  } else {
    Modules::HandleGameOver();
  }
}

void BankRunAndGoHome(platform::SceneObject& box) {
  Modules::CheckShowAds();
  Modules::UpdateIndexRunTerrain();
  // Strictly greater, so equalling the best score writes nothing.
  if (Modules::scorePlayer > Modules::totalScore) {
    Modules::totalScore = Modules::scorePlayer;
    Modules::SaveScore();
  }
  // coinPlayer is not cleared in this function, so a second call before it is reset elsewhere
  // would add the same coins again.
  Modules::totalCoin += Modules::coinPlayer;
  Modules::SaveCoin();
  box.SetActive(false);
  Modules::autoTapPlay = false;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // Last, so that the run's score and coins are read and saved before the page is reset.
  if (PageMainGame* page = FindPageMainGame()) page->ResetGame();
}

}  // namespace tramvolta
