// The language list box: filling its rows, the choice of a language and its closing.
#include "localisation/message_list_language.h"

#include <string>
#include <vector>

#include "localisation/all_languages.h"
#include "localisation/button_language.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/user_interface.h"
#include "state/modules.h"

namespace tramvolta {

using platform::SceneObject;

namespace {

constexpr std::string_view kCloseTrigger = "TriClose";

// Copies of the row template are named after their language: the next opening tells them
// from the template, and a scripted press ("button Item_vi") can pick one.
std::string RowName(int language) {
  return std::string(MessageListLanguage::kRowTemplate) + "_" +
         std::string(AllLanguages::listLangTag[language]);
}

}  // namespace

void MessageListLanguage::OnEnabled() {
  closing_ = false;
}

void MessageListLanguage::OnFrame() {
  const platform::UserInterface* ui = GetWorld().Find<platform::UserInterface>();
  if (ui != nullptr && ui->BackKeyDown() && !closing_) CloseListLanguage();
}

void MessageListLanguage::StartShowMessage() {
  closing_ = false;
  if (platform::Text* title = textTitle.Get()) {
    title->font = AllLanguages::TitleFont(Modules::indexLanguage);
    title->text = AllLanguages::Current(AllLanguages::menuLanguage());
  }
  SceneObject* content = contentList.Get();
  if (content == nullptr) return;
  SceneObject* rowTemplate = nullptr;
  std::vector<SceneObject*> earlierRows;
  for (const platform::ObjectHandle& child : content->Children()) {
    SceneObject* row = child.Get();
    if (row == nullptr) continue;
    if (row->Name() == kRowTemplate) {
      if (rowTemplate == nullptr) rowTemplate = row;
    } else {
      earlierRows.push_back(row);
    }
  }
  platform::World& world = GetWorld();
  for (SceneObject* row : earlierRows) {
    // Out of the list at once, though destruction waits for the frame's end: the layout of
    // this frame already sees the new rows alone.
    row->SetParent(nullptr, false);
    world.Destroy(*row);
  }
  if (rowTemplate == nullptr) {
    platform::Log::Warning("the language list has no row named \"" + std::string(kRowTemplate) +
                           "\" to copy");
    return;
  }
  bool first = true;
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    if (!AllLanguages::listSupport[language]) continue;
    SceneObject* row = rowTemplate;
    if (!first) {
      row = &world.Instantiate(*rowTemplate, content);
      row->SetName(RowName(language));
      row->SetLocalPosition({0, 0, 0});
      row->SetLocalRotation(platform::Quaternion());
    }
    first = false;
    FillRow(*row, language);
  }
}

void MessageListLanguage::FillRow(SceneObject& row, int language) {
  if (SceneObject* avatar = row.FindChild("Avatar")) {
    const auto& flags = AllLanguages::listIconLang;
    if (auto* image = avatar->GetBehaviour<platform::Image>()) {
      const auto at = static_cast<std::size_t>(language);
      if (at < flags.size()) image->sprite = flags[at];
      // Without a flag the row shows its name alone rather than a blank patch.
      image->SetEnabled(image->sprite != nullptr);
    }
  }
  if (SceneObject* name = row.FindChild("Name")) {
    if (auto* text = name->GetBehaviour<platform::Text>()) {
      // In the row's own language's font, whatever the current language: a player who
      // cannot read the current script still finds their own.
      text->font = AllLanguages::TitleFont(language);
      text->text = AllLanguages::listLanguage[language];
    }
  }
  if (auto* button = row.GetBehaviour<ButtonLanguage>()) {
    button->indexLang = language;
    button->listLanguageBox = Object().Handle();
  }
}

void MessageListLanguage::ChangeLanguage(int indexLang) {
  if (indexLang < 0 || indexLang >= AllLanguages::kLanguageCount ||
      !AllLanguages::listSupport[indexLang]) {
    platform::Log::Warning("the language list was asked for language " + std::to_string(indexLang) +
                           ", which the game does not offer");
    return;
  }
  Modules::indexLanguage = indexLang;
  Modules::SaveSettingValue();
  // Only what can be on screen behind the list is refreshed now; every other page reads the
  // language as it opens. A view that is not there is simply skipped.
  if (SceneObject* box = settingBox.Get()) box->SendMessage("StartShowMessage");
  if (SceneObject* box = pauseBox.Get()) box->SendMessage("UpdateLanguages");
  if (SceneObject* page = platform::MainCameraObject(GetWorld())) {
    page->SendMessage("ChangeAllLanguage");
  }
  Close();
}

void MessageListLanguage::CloseListLanguage() {
  Close();
}

void MessageListLanguage::Close() {
  closing_ = true;
  auto* animator = Object().GetBehaviour<platform::Animator>();
  const bool animated = animator != nullptr && animator->IsActiveAndEnabled() &&
                        animator->controller != nullptr &&
                        animator->controller->FindTrigger(kCloseTrigger) >= 0;
  if (animated) {
    // The closing animation switches the box off at its end.
    animator->SetTrigger(std::string(kCloseTrigger));
  } else {
    Object().SetActive(false);
  }
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}

}  // namespace tramvolta
