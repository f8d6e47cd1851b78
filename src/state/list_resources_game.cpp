// The resource holder: the registry's and the language tables' shared resources, the sound
// source pool and the display's pacing, set once the loading scene runs.
#include "state/list_resources_game.h"

#include "localisation/all_languages.h"
#include "localisation/language_resources.h"
#include "platform/core/scene_object.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/text/font_discovery.h"
#include "state/modules.h"

namespace tramvolta {

namespace {

void DeclareMissionFields(platform::FieldsOf<ListMissionsClass>& f) {
  f.Add("icon", &ListMissionsClass::icon).Add("model", &ListMissionsClass::model);
}

void DeclareChallengeFields(platform::FieldsOf<ListChallengeClass>& f) {
  f.Add("value", &ListChallengeClass::value).Add("model", &ListChallengeClass::model);
}

constexpr int kFrameRate = 60;

}  // namespace

void ListResourcesGame::DeclareFields(platform::FieldsOf<ListResourcesGame>& f) {
  using L = ListResourcesGame;
  f.Add("listIconLang", &L::listIconLang)
      .Add("listFontLangA", &L::listFontLangA)
      .Add("listFontLangB", &L::listFontLangB);
  f.Add("listIconItem", &L::listIconItem).Add("listIconBonus", &L::listIconBonus);
  f.Add("listMissions", &L::listMissions, DeclareMissionFields);
  f.Add("listChallenge", &L::listChallenge, DeclareChallengeFields);
  f.Add("iconHeadStart", &L::iconHeadStart)
      .Add("iconScoreBooster", &L::iconScoreBooster)
      .Add("iconAvatarNull", &L::iconAvatarNull);
  f.Add("textWaitAMoment", &L::textWaitAMoment);
  f.Add("audioSource", &L::audioSource).Add("numberAudioSource", &L::numberAudioSource);
#define TRAMVOLTA_ADD_CLIP(name) f.Add(#name, &L::name);
  TRAMVOLTA_RESOURCE_CLIPS(TRAMVOLTA_ADD_CLIP)
#undef TRAMVOLTA_ADD_CLIP
}

void ListResourcesGame::OnCreated() {
  // Every later page plays its sounds on this holder's sources.
  Object().SetPersistent(true);
}

void ListResourcesGame::OnStart() {
  if (listFontLangA.empty() && listFontLangB.empty() && listIconLang.empty()) {
    // The faces installed here; a game that draws nothing has none to look for.
    if (auto* fonts = GetWorld().Find<platform::FontDiscovery>()) FillLanguageResources(*fonts);
  } else {
    AllLanguages::listIconLang = listIconLang;
    AllLanguages::listFontLangA = listFontLangA;
    AllLanguages::listFontLangB = listFontLangB;
  }
  Modules::listIconItem = listIconItem;
  Modules::listIconBonus = listIconBonus;
  Modules::listMissions = listMissions;
  Modules::listChallenge = listChallenge;
  Modules::iconHeadStart = iconHeadStart;
  Modules::iconScoreBooster = iconScoreBooster;
  Modules::iconAvatarNull = iconAvatarNull;
  if (audioSource.empty()) {
    Modules::CreateAudioSourcePool(Object(), numberAudioSource);
    audioSource = Modules::audioSource;
  } else {
    Modules::audioSource = audioSource;
  }
#define TRAMVOLTA_COPY_CLIP(name) Modules::name = name;
  TRAMVOLTA_RESOURCE_CLIPS(TRAMVOLTA_COPY_CLIP)
#undef TRAMVOLTA_COPY_CLIP

  if (platform::Text* caption = textWaitAMoment.Get()) {
    caption->font = AllLanguages::NoteFont(Modules::indexLanguage);
    caption->text = AllLanguages::Current(AllLanguages::menuWaitMoment());
  }
  // Without the game's device (a tool's bare world) there is no display to ask.
  if (platform::Device* device = platform::Services::Current().device)
    device->SetFrameRate(kFrameRate, false);
}

}  // namespace tramvolta
