// The gallery: a developer's page drawn over the main scene (--gallery). A bar with the title and
// the language button (which opens the language list box), a counting score, every text table in
// the current language, and a board of every sound of the game, each played by a click or by the
// key shown beside its name. The world under it bends and its sky turns as they will in a run.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta::content {
class GameContent;
}

namespace tramvolta::platform {
class TextSystem;
class World;
}  // namespace tramvolta::platform

namespace tramvolta::app {

class GalleryController final : public platform::BehaviourOf<GalleryController> {
 public:
  // The keys that play the sounds, in the board's order: the digits, then the letters the
  // track's swipes do not use.
  static constexpr std::string_view kSoundKeys = "1234567890bcefghijklmnopqrtuvxyz";
  static constexpr float kScorePeriod = 4;  // seconds between two counts of the score

  static void DeclareRoutines(platform::RoutinesOf<GalleryController>& r) {
    r.Add("ChangeAllLanguage", &GalleryController::ChangeAllLanguage);
    r.Add("ButtonLanguageClick", &GalleryController::ButtonLanguageClick);
    r.Add("ButtonPlaySoundClick", &GalleryController::ButtonPlaySoundClick);
    r.Add("ButtonLongestClick", &GalleryController::ButtonLongestClick);
  }

  // Every label again in the current language and its fonts: the language list calls it on
  // the main camera's object after a choice.
  void ChangeAllLanguage();
  void ButtonLanguageClick();
  void ButtonPlaySoundClick(int index);
  // Switches the text rows between the current language and, for each table, its widest
  // translation.
  void ButtonLongestClick();
  // A key typed in the window; true when it played a sound.
  bool KeyTyped(char key);

  void OnStart() override;
  void OnFrame() override;

  // Filled by BuildGallery.
  platform::TextSystem* textSystem = nullptr;
  platform::ObjectHandle listLanguageBox;
  platform::ObjectHandle tableContent;  // the rows of the text tables
  platform::BehaviourRef<platform::Text> title;
  platform::BehaviourRef<platform::Text> languageName;
  platform::ObjectHandle languageFlag;
  platform::BehaviourRef<platform::Text> scoreCaption;
  platform::BehaviourRef<platform::Text> score;
  platform::BehaviourRef<platform::Text> tablesCaption;
  platform::BehaviourRef<platform::Text> longestLabel;
  platform::BehaviourRef<platform::Text> soundsCaption;
  platform::BehaviourRef<platform::Text> nowPlaying;
  std::vector<platform::ResourceRef<platform::AudioClip>> sounds;
  std::vector<platform::BehaviourRef<platform::Text>> soundLabels;

 private:
  void FillTables();
  double nextScoreAt_ = 0;
  bool showLongest_ = false;
};

// Builds the gallery over the main scene (its main camera carries the controller). Its fonts and
// row heights come from `text`; the language list box is a copy of the shipped template. Null, with
// the reason in `error`, when a shipped file it needs is broken.
GalleryController* BuildGallery(platform::World& world, content::GameContent& content,
                                platform::TextSystem& text, std::string* error);

}  // namespace tramvolta::app
