// The loading caption's dots.
#include "state/text_loading.h"

#include "localisation/all_languages.h"

namespace tramvolta {

void TextLoading::CallStart() {
  originText = AllLanguages::Current(AllLanguages::topLoading());
  CancelInvoke("UpdateText");
  numDots = 0;
  Invoke("UpdateText", kFirstDelay);
}

void TextLoading::UpdateText() {
  // A caption that has gone has nothing left to animate.
  platform::Text* label = textLoading.Get();
  if (label == nullptr) return;
  numDots = numDots < kMaxDots ? numDots + 1 : 0;
  label->text = originText + std::string(static_cast<std::size_t>(numDots), '.');
  Invoke("UpdateText", kPeriod);
}

}  // namespace tramvolta
