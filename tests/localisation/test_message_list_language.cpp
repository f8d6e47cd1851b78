// The language list box as shipped: its rows, the choice of a language (stored, and restored
// at the next start), the refreshes of the views behind it, and its closing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "localisation/all_languages.h"
#include "localisation/button_language.h"
#include "localisation/language_folders.h"
#include "localisation/message_list_language.h"
#include "platform/animation/animation_loader.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer.h"
#include "platform/ui/user_interface.h"
#include "state/state_test.h"
#include "support/ui_elements.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// These indices go with the stored codes JP and VN, which the tests compare with the saved value.
constexpr int kJapanese = 7;
constexpr int kVietnamese = 10;
// Sixty of these make one second, which the frame counts below rely on.
constexpr float kFrame = 1.0f / 60;

// Stands for the settings box, the pause box and the main page: counts their refreshes and
// the language each one saw.
class RefreshRecorder final : public platform::BehaviourOf<RefreshRecorder> {
 public:
  // Registers the methods under the names by which the list calls them. A name that differs from
  // the one the list uses would leave calls empty.
  static void DeclareRoutines(platform::RoutinesOf<RefreshRecorder>& r) {
    r.Add("StartShowMessage", &RefreshRecorder::StartShowMessage);
    r.Add("UpdateLanguages", &RefreshRecorder::UpdateLanguages);
    r.Add("ChangeAllLanguage", &RefreshRecorder::ChangeAllLanguage);
  }
  void StartShowMessage() { Seen("StartShowMessage"); }
  void UpdateLanguages() { Seen("UpdateLanguages"); }
  void ChangeAllLanguage() { Seen("ChangeAllLanguage"); }

  std::vector<std::string> calls;

 private:
  // Notes the language at the moment of the call, as in "StartShowMessage 7". A refresh that ran
  // before the switch would be recorded with the old index.
  void Seen(const std::string& routine) {
    calls.push_back(routine + " " + std::to_string(Modules::indexLanguage));
  }
};

// Stands for the settings box under the list, which answers the back key itself.
class BackKeyTaker final : public platform::BehaviourOf<BackKeyTaker>,
                           public platform::BackKeyHandler {
 public:
  // Reports the press as answered. The list under test must close on the same press all the same.
  bool OnBackKey() override {
    ++presses;
    return true;
  }
  int presses = 0;
};

class ListLanguageTest : public test_support::StateTest {
 protected:
  void SetUp() override {
    const std::string problems = AllLanguages::Load(test_support::ShippedLanguages());
    ASSERT_TRUE(problems.empty()) << problems;
    // The world owns the interface; ui is a plain pointer for pressing buttons and reading the
    // draw list.
    ui = &world.Own(std::make_unique<platform::UserInterface>(world));
    world.Own(std::make_unique<platform::AnimationSystem>(world));
    content = std::make_unique<content::GameContent>(world, TRAMVOLTA_ASSETS_DIR);
    // The box's animations alone: the game's sounds take long to make and play no part here.
    platform::AnimationLoadResult animations = platform::LoadAnimationFile(
        std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation/list_language_box.json");
    ASSERT_TRUE(animations.Ok()) << animations.error;
    // Clips and controllers are added under their own names before the template that uses them is
    // loaded.
    for (const auto& clip : animations.library.clips)
      content->Resources().Add(clip->name, clip);
    for (const auto& controller : animations.library.controllers)
      content->Resources().Add(controller->name, controller);
    SceneObject& canvas = test_support::AddCanvas(world, "Canvas");
    platform::SceneLoadResult loaded = content->Loader().LoadTemplate("MessageListLanguage");
    ASSERT_TRUE(loaded.Ok()) << loaded.Text();
    // Works on a copy of the template placed under the canvas. The pointers box and list refer to
    // objects the world holds, so the fixture doesn't free them.
    box = &world.Instantiate(*loaded.roots.front().Get(), &canvas);
    list = box->GetBehaviour<MessageListLanguage>();
    ASSERT_NE(list, nullptr);
    // One test replaces these lists, which the whole process shares. TearDown puts them back, even
    // after a failed ASSERT.
    savedFonts = AllLanguages::listFontLangA;
    savedFlags = AllLanguages::listIconLang;
    // The first start, in English.
    Modules::LoadDataSave();
    ASSERT_EQ(Modules::indexLanguage, 0);
  }
  void TearDown() override {
    AllLanguages::listFontLangA = savedFonts;
    AllLanguages::listIconLang = savedFlags;
  }

  // As the settings box opens it: active, the opening trigger, then the rows.
  void Open() {
    box->SetActive(true);
    if (auto* animator = box->GetBehaviour<platform::Animator>()) animator->SetTrigger("TriOpen");
    list->StartShowMessage();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kFrame);
  }
  // Frames until the box is switched off, at most a second's worth.
  bool ClosesWithinASecond() {
    // Checks before each frame and stops as soon as the box is off, so a box that is already
    // closed costs no frame.
    for (int i = 0; i < 60 && box->ActiveSelf(); ++i)
      Frames(1);
    return !box->ActiveSelf();
  }
  // Leaves out rows already marked for destruction, which remain among the children for a while.
  // Right after a second opening the list can hold the old rows beside the eleven new ones.
  std::vector<SceneObject*> Rows() const {
    std::vector<SceneObject*> rows;
    for (const platform::ObjectHandle& child : list->contentList.Get()->Children()) {
      if (SceneObject* row = child.Get(); row != nullptr && !row->IsDestroyPending())
        rows.push_back(row);
    }
    return rows;
  }
  // The name is chosen by the test, so that the recorder stands in the scene under the name of the
  // view it replaces.
  RefreshRecorder& Recorder(const std::string& name) {
    return world.CreateObject(name).AddBehaviour<RefreshRecorder>();
  }

  platform::UserInterface* ui = nullptr;
  std::unique_ptr<content::GameContent> content;
  SceneObject* box = nullptr;
  MessageListLanguage* list = nullptr;
  std::vector<platform::ResourceRef<platform::Font>> savedFonts;
  std::vector<platform::ResourceRef<platform::Sprite>> savedFlags;
};

TEST_F(ListLanguageTest, OpeningTwiceLeavesOneRowPerLanguage) {
  Open();
  Frames(2);
  Open();
  // Read without a frame in between, while the rows of the first opening may still be waiting to
  // be destroyed. The count is repeated after one more frame to show that the right ones remained.
  std::vector<SceneObject*> rows = Rows();
  ASSERT_EQ(rows.size(), std::size_t{AllLanguages::kLanguageCount});
  std::set<std::string> names;
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    SceneObject& row = *rows[language];
    names.insert(row.Name());
    const ButtonLanguage* button = row.GetBehaviour<ButtonLanguage>();
    ASSERT_NE(button, nullptr);
    // Position and language index must agree, since the other tests take rows[language] to be the
    // row of that language.
    EXPECT_EQ(button->indexLang, language);
    EXPECT_EQ(button->listLanguageBox, box->Handle());
  }
  EXPECT_EQ(names.size(), rows.size()) << "each row has a name of its own";
  EXPECT_EQ(rows.front()->Name(), MessageListLanguage::kRowTemplate);
  Frames(1);
  EXPECT_EQ(Rows().size(), std::size_t{AllLanguages::kLanguageCount});
}

TEST_F(ListLanguageTest, EachNameKeepsItsOwnLanguagesFontBesideItsFlag) {
  // The lists are filled with a separate font and sprite per language. The loaded fonts may be
  // shared between languages, and a row with the wrong one would then go unnoticed.
  AllLanguages::listFontLangA.clear();
  AllLanguages::listIconLang.clear();
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    auto font = std::make_shared<platform::Font>();
    font->name = std::string(AllLanguages::listLangTag[language]);
    AllLanguages::listFontLangA.push_back(font);
    AllLanguages::listIconLang.push_back(std::make_shared<platform::Sprite>());
  }
  // With Japanese as the current language the title must take font 7, while the row for English
  // must still take font 0.
  Modules::indexLanguage = kJapanese;
  Open();
  const platform::Text* title = list->textTitle.Get();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, AllLanguages::menuLanguage()[kJapanese]);
  EXPECT_EQ(title->font, AllLanguages::listFontLangA[kJapanese]);
  std::vector<SceneObject*> rows = Rows();
  ASSERT_EQ(rows.size(), std::size_t{AllLanguages::kLanguageCount});
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    const platform::Text* name = rows[language]->FindChild("Name")->GetBehaviour<platform::Text>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, AllLanguages::listLanguage[language]);
    EXPECT_EQ(name->font, AllLanguages::listFontLangA[language]) << name->text;
    const platform::Image* flag =
        rows[language]->FindChild("Avatar")->GetBehaviour<platform::Image>();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->sprite, AllLanguages::listIconLang[language]);
    EXPECT_TRUE(flag->Enabled());
  }
}

TEST_F(ListLanguageTest, AChoiceIsStoredByItsCodeAndRestoredAtTheNextStart) {
  Open();
  Frames(1);
  // Presses the row through the interface, so the path from the button to the list is tested as
  // well, not just ChangeLanguage.
  ASSERT_TRUE(ui->PressButton("Item_vi"));
  EXPECT_EQ(Modules::indexLanguage, kVietnamese);
  // The save holds the code VN, not the index 10.
  EXPECT_EQ(ReadProtected("SaveSetLanguage"), "VN");

  // Clears the values in memory as a new start would. Without this step the index would still be
  // 10 from the choice, and the check after loading would prove nothing.
  Modules::RestoreInitialValues();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::indexLanguage, kVietnamese);
}

TEST_F(ListLanguageTest, AChoiceRefreshesTheViewsBehindTheListAndClosesIt) {
  RefreshRecorder& settings = Recorder("MessageSetting");
  RefreshRecorder& pause = Recorder("MessagePauseGame");
  SceneObject& eye = world.CreateObject("Main Camera");
  // The list reaches the main page through the main camera, so the recorder shares the object with
  // a camera marked as such.
  eye.AddBehaviour<platform::Camera>().isMainCamera = true;
  RefreshRecorder& page = eye.AddBehaviour<RefreshRecorder>();
  list->settingBox = settings.Object().Handle();
  list->pauseBox = pause.Object().Handle();
  Open();
  Frames(1);

  list->ChangeLanguage(kJapanese);
  // Comparing the whole list shows that each view is refreshed exactly once, by its own routine,
  // and after the index has become 7.
  EXPECT_EQ(settings.calls, std::vector<std::string>{"StartShowMessage 7"});
  EXPECT_EQ(pause.calls, std::vector<std::string>{"UpdateLanguages 7"});
  EXPECT_EQ(page.calls, std::vector<std::string>{"ChangeAllLanguage 7"});
  EXPECT_TRUE(ClosesWithinASecond());
}

// No settings box, pause box or main camera is set up here, so each refresh has to be left out
// without stopping the save or the closing.
TEST_F(ListLanguageTest, AChoiceWithNothingBehindTheListStillSwitchesTheLanguage) {
  Open();
  Frames(1);
  list->ChangeLanguage(kJapanese);
  EXPECT_EQ(Modules::indexLanguage, kJapanese);
  EXPECT_EQ(ReadProtected("SaveSetLanguage"), "JP");
  EXPECT_TRUE(ClosesWithinASecond());
}

TEST_F(ListLanguageTest, ALanguageTheGameDoesNotOfferChangesNothing) {
  const std::string stored = ReadProtected("SaveSetLanguage");
  Open();
  Frames(1);
  // The two values just outside the valid range.
  for (int wrong : {-1, AllLanguages::kLanguageCount}) {
    list->ChangeLanguage(wrong);
    EXPECT_EQ(Modules::indexLanguage, 0);
  }
  EXPECT_EQ(ReadProtected("SaveSetLanguage"), stored);
  // A closing box is switched off some frames after the request, so half a second passes before
  // the box is checked.
  Frames(30);
  EXPECT_TRUE(box->ActiveSelf());
}

TEST_F(ListLanguageTest, TheBackKeyAndTheCloseButtonCloseWithoutAChange) {
  const std::string stored = ReadProtected("SaveSetLanguage");
  // Both ways run on the same box, so the second round also shows that a closed list can be opened
  // again.
  for (const bool backKey : {true, false}) {
    SCOPED_TRACE(backKey ? "back key" : "close button");
    Open();
    // A third of a second for the opening to play before the box is asked to close.
    Frames(20);
    if (backKey) {
      ui->PressBackKey();
    } else {
      ASSERT_TRUE(ui->PressButton("ButtonClose"));
    }
    Frames(1);
    // The closing animation plays first and switches the box off at its end.
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_TRUE(ClosesWithinASecond());
    EXPECT_EQ(Modules::indexLanguage, 0);
    EXPECT_EQ(ReadProtected("SaveSetLanguage"), stored);
  }
}

TEST_F(ListLanguageTest, TheBoxBelowAndTheListBothAnswerTheSamePress) {
  BackKeyTaker& settings = world.CreateObject("MessageSetting").AddBehaviour<BackKeyTaker>();
  Open();
  Frames(20);
  ui->PressBackKey();
  // One press reaches the box below once, and the list closes on it too.
  EXPECT_EQ(settings.presses, 1);
  EXPECT_TRUE(ClosesWithinASecond());
}

TEST_F(ListLanguageTest, ABackPressWhileClosingLeavesNothingPendingForTheNextOpening) {
  Open();
  Frames(20);
  ui->PressBackKey();
  Frames(2);
  // Comes two frames into the closing. If this press left a closing trigger set, the box opened
  // below would close by itself within the 60 frames that follow.
  ui->PressBackKey();
  ASSERT_TRUE(ClosesWithinASecond());
  Open();
  Frames(60);
  EXPECT_TRUE(box->ActiveSelf());
}

TEST_F(ListLanguageTest, TheRowsStackDownTheListOneUnderAnother) {
  Open();
  Frames(30);  // the opening animation is over
  std::vector<platform::Rectangle> rows;
  for (const platform::DrawItem& item : ui->DrawList()) {
    // Picks the background image of each row: the name and the flag are objects with other names
    // and don't start with the row template's.
    if (item.image != nullptr && item.object->Name().starts_with(MessageListLanguage::kRowTemplate))
      rows.push_back(item.screenRect);
  }
  ASSERT_EQ(rows.size(), std::size_t{AllLanguages::kLanguageCount});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(rows[i].height, 56);
    EXPECT_GT(rows[i].width, 300);
    if (i > 0) {
      // Screen y grows upwards, so the top of a row must not rise above the bottom of the one
      // before. With rows 56 high, one at y = 100 is followed by one at 44, and 44 + 56 = 100
      // passes. The extra half allows for rounding where rows touch.
      EXPECT_LT(rows[i].y + rows[i].height, rows[i - 1].y + 0.5f) << "below the one before";
    }
  }
}

TEST_F(ListLanguageTest, WithoutAClosingAnimationTheBoxGoesAtOnce) {
  // With the animator off, nothing would play the closing and switch the box off at its end. The
  // box must therefore be off right after the call, with no frame in between.
  box->GetBehaviour<platform::Animator>()->SetEnabled(false);
  Open();
  list->CloseListLanguage();
  EXPECT_FALSE(box->ActiveSelf());
}

}  // namespace
}  // namespace tramvolta
