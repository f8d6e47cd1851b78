// The run's message boxes as shipped, placed under a canvas and pressed as a player would:
// the save-me countdown and its exits, the not-enough-keys and first-bonus boxes, the pause
// with its resume countdown, going home, and the drawn shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "localisation/all_languages.h"
#include "localisation/language_folders.h"
#include "platform/animation/animation_loader.h"
#include "platform/animation/animation_system.h"
#include "platform/text/text_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"
#include "state/message_pause_game.h"
#include "state/message_save_me.h"
#include "state/message_time_count.h"
#include "state/modules.h"
#include "state_test.h"
#include "support/ui_elements.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// Plays the shipped message boxes through a player's actions and checks what remains in `Modules`,
// in the save record and on screen. `SetUp` loads languages, content and animations, places the
// boxes inactive under one canvas and joins them by handles, so that one box can open the next. A
// test then sets registry values, opens a box, runs frames and presses buttons by name. Two
// recorders take the place of the end-of-run pages and tell how often each was opened. The last
// tests examine a drawn picture and the measured size of captions.
constexpr float kStep = 0.02f;  // one physics step a frame

using test_support::PageRecorder;

class MessageBoxes : public test_support::StateTest {
 protected:
  // GoogleTest skips the test body after a fatal failure here, so the tests use the pointers below
  // without checking them. Resources come first, then the boxes, then the handles that point to
  // the boxes.
  void SetUp() override {
    // No test here loads a save record first, so the key is set by hand before a box saves score
    // or coins.
    SaveLoadData::UseDeviceKey(device.identifier);
    const std::string problems = AllLanguages::Load(test_support::ShippedLanguages());
    ASSERT_TRUE(problems.empty()) << problems;
    ui = &world.Own(std::make_unique<platform::UserInterface>(world));
    world.Own(std::make_unique<platform::AnimationSystem>(world));
    content = std::make_unique<content::GameContent>(world, TRAMVOLTA_ASSETS_DIR);
    platform::AnimationLoadResult animations = platform::LoadAnimationFile(
        std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation/message_boxes.json");
    ASSERT_TRUE(animations.Ok()) << animations.error;
    // Clips and controllers are added under their own names before the first `Place`, so they are
    // there when a template is loaded.
    for (const auto& clip : animations.library.clips)
      content->Resources().Add(clip->name, clip);
    for (const auto& controller : animations.library.controllers)
      content->Resources().Add(controller->name, controller);
    canvas = &test_support::AddCanvas(world, "Canvas");

    saveMe = Place("MessageSaveMe");
    buyKeys = Place("MessageBuyKeys");
    bonusFirst = Place("MessageBonusFirst");
    pause = Place("MessagePauseGame");
    countTime = Place("MessageTimeCount");
    resultOnline = Place("MessageResultOnline");
    // The boxes reach one another through these registry handles; the save-me box needs them to
    // open the not-enough-keys box and the bonus box.
    Modules::mesSaveMeBox = saveMe->Handle();
    Modules::mesNotEnoughKey = buyKeys->Handle();
    Modules::bonusFirstBox = bonusFirst->Handle();
    Modules::resultOnlineBox = resultOnline->Handle();
    pause->GetBehaviour<MessagePauseGame>()->countTimeResume = countTime->Handle();

    board = &Page(Modules::containAchievement, "ContainAchievement");
    openBox = &Page(Modules::containOpenBox, "ContainOpenBox");
    Modules::statusGame = StatusGame::over;
  }

  // Makes a new copy of a named template under the canvas and leaves it inactive, since opening a
  // box is part of what the tests exercise. The world owns the copy.
  SceneObject* Place(const std::string& name) {
    platform::SceneLoadResult loaded = content->Loader().LoadTemplate(name);
    EXPECT_TRUE(loaded.Ok()) << loaded.Text();
    // EXPECT is used above because GoogleTest's ASSERT needs a void function. The failure is
    // already recorded, and the bare object only keeps the returned pointer from being null.
    if (!loaded.Ok()) return &world.CreateObject(name, canvas);
    SceneObject& box = world.Instantiate(*loaded.roots.front().Get(), canvas);
    box.SetActive(false);
    return &box;
  }
  // Puts an inactive root into the given registry field and a recorder on its child, so the page
  // counts as closed until the game opens it.
  PageRecorder& Page(ObjectHandle& field, const std::string& name) {
    SceneObject& root = world.CreateObject(name);
    root.SetActive(false);
    field = root.Handle();
    return world.CreateObject("MainCamera", &root).AddBehaviour<PageRecorder>();
  }

  // As the runner opens it after a crash.
  MessageSaveMe& OpenSaveMe() {
    saveMe->SetActive(true);
    saveMe->SendMessage("StartShowMessage");
    return *saveMe->GetBehaviour<MessageSaveMe>();
  }
  void Frames(int count, float seconds = kStep) {
    for (int i = 0; i < count; ++i)
      world.Frame(seconds);
  }
  // Reads the text at a path below `root`. A missing object gives "(none)", which fails a
  // comparison with a readable value, but an object that is found must carry a Text.
  static std::string Label(SceneObject& root, std::string_view path) {
    SceneObject* o = root.FindChild(path);
    return o != nullptr ? o->GetBehaviour<platform::Text>()->text : "(none)";
  }

  platform::UserInterface* ui = nullptr;
  // As a derived member this is destroyed before the base fixture's world, which it was given a
  // reference to.
  std::unique_ptr<content::GameContent> content;
  SceneObject* canvas = nullptr;
  SceneObject *saveMe = nullptr, *buyKeys = nullptr, *bonusFirst = nullptr, *pause = nullptr,
              *countTime = nullptr, *resultOnline = nullptr;
  PageRecorder* board = nullptr;
  PageRecorder* openBox = nullptr;
};

TEST_F(MessageBoxes, TheSaveMeOfferRunsOutAfterItsSecondsOfPhysicsSteps) {
  Modules::bonusFirst = 1;
  Modules::totalKey = 3;
  // With this value the price is 2 keys, while the tests that leave it alone pay 1.
  Modules::timeSaveMe = 1;
  Modules::coinPlayer = 10;
  MessageSaveMe& box = OpenSaveMe();
  EXPECT_EQ(Label(*saveMe, "Panel/ButtonSaveMe/TextKey"), "2");
  EXPECT_EQ(Label(*saveMe, "Panel/Owned/TotalTextKey"), "3");
  EXPECT_EQ(Label(*saveMe, "Panel/TextSaveMe"), "Save me!");
  // Three seconds at 50 steps a second give 150 steps, so after 75 of them the ring below stands
  // at 75 / 150 = 0.5.
  ASSERT_EQ(box.totalTime, 150);
  const platform::Image* ring = box.iconCooldown.Get();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->fillAmount, 1.0f);

  Frames(75);
  EXPECT_FLOAT_EQ(ring->fillAmount, 0.5f);
  Frames(75);
  EXPECT_TRUE(box.mesShow) << "the last step of the offer still shows the box";
  EXPECT_TRUE(saveMe->ActiveSelf());
  // Step 151 closes the offer; step 150 still belongs to it.
  Frames(1);
  EXPECT_FALSE(box.mesShow);
  EXPECT_FALSE(saveMe->ActiveSelf());
  EXPECT_EQ(board->starts, 1);
  EXPECT_EQ(Modules::totalCoin, 10);
  EXPECT_EQ(Modules::totalKey, 3);
}

// Each case must end with one page opening and 10 banked coins. With 20 coins, a late press or the
// timer would have ended the run a second time.
TEST_F(MessageBoxes, EveryWayOutOfTheOfferEndsTheRunOnce) {
  // Presses as fast as a player can make them, the box's closing animation still playing.
  struct Case {
    const char* name;
    std::vector<std::string> presses;  // button names; "wait" runs out the offer
  };
  const std::vector<Case> cases = {
      {"run out, then presses", {"wait", "Backdrop", "ButtonSaveMe"}},
      {"outside twice, then the button", {"Backdrop", "Backdrop", "ButtonSaveMe", "wait"}},
      {"no keys, then every choice", {"ButtonSaveMe", "Backdrop", "ButtonCancel", "ButtonApply"}},
      {"no keys, apply still fails", {"ButtonSaveMe", "ButtonApply", "ButtonCancel", "wait"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board->starts = 0;
    Modules::totalCoin = 0;
    Modules::totalKey = 0;
    Modules::coinPlayer = 10;
    Modules::bonusFirst = 1;
    Modules::statusGame = StatusGame::over;
    OpenSaveMe();
    Frames(1);
    for (const std::string& press : c.presses) {
      if (press == "wait") {
        // 160 frames outlast the 150 steps of the offer and the closing step after them.
        Frames(160);
      } else {
        // The result is not checked, because the button may already be hidden and a press that
        // finds nothing is a valid part of a case.
        ui->PressButton(press);
        Frames(1);
      }
    }
    Frames(60);
    EXPECT_EQ(board->starts, 1);
    EXPECT_EQ(Modules::totalCoin, 10);
    EXPECT_FALSE(saveMe->ActiveSelf());
    EXPECT_FALSE(buyKeys->ActiveSelf());
  }
}

// The price is 1 key here, so 5 becomes 4. `mesShow` drops at the press itself, while switching
// the object off is left to its closing animation, so a second press can still come in between.
TEST_F(MessageBoxes, ABoughtSaveMeClosesTheBoxAndTheRunGoesOn) {
  Modules::totalKey = 5;
  MessageSaveMe& box = OpenSaveMe();
  Frames(10);
  ASSERT_TRUE(ui->PressButton("ButtonSaveMe"));
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(Modules::totalKey, 4);
  EXPECT_FALSE(box.mesShow);
  ui->PressButton("ButtonSaveMe");  // a second press as the box closes buys nothing
  EXPECT_EQ(Modules::totalKey, 4);
  Frames(30);
  EXPECT_FALSE(saveMe->ActiveSelf()) << "its closing animation switches it off";
  EXPECT_EQ(board->starts, 0);
}

// Apply tries the purchase again with the keys held at that moment, not with those counted when
// the box opened: 0 keys open the box, 2 are found later, 1 is paid and 1 is left.
TEST_F(MessageBoxes, KeysEarnedWhileTheBuyKeysBoxIsOpenPayForTheSaveMe) {
  Modules::totalKey = 0;
  OpenSaveMe();
  ASSERT_TRUE(ui->PressButton("ButtonSaveMe"));
  Frames(1);
  ASSERT_TRUE(buyKeys->ActiveSelf());
  EXPECT_EQ(Label(*buyKeys, "Panel/TextNeedKeys"), "NEED KEYS: 1");
  EXPECT_EQ(Label(*buyKeys, "Panel/Owned/TextTotalKey"), "0");
  Modules::totalKey = 2;  // a free-key video, say
  ASSERT_TRUE(ui->PressButton("ButtonApply"));
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(Modules::totalKey, 1);
  EXPECT_FALSE(buyKeys->ActiveSelf());
  EXPECT_EQ(board->starts, 0);
}

// The totals tell the order: 5000 while the bonus box is open, 5010 once it closes and the run's
// 10 coins are added, 5020 after a second run without a bonus.
TEST_F(MessageBoxes, OnlyTheFirstRunEndingThroughTheOfferGetsTheBonusBox) {
  Modules::bonusFirst = 0;
  Modules::coinPlayer = 10;
  OpenSaveMe();
  Frames(151);
  EXPECT_EQ(Modules::totalCoin, 5000) << "the bonus first; the run is banked as the box closes";
  EXPECT_TRUE(bonusFirst->ActiveSelf());
  EXPECT_EQ(board->starts, 0);
  Frames(20);
  EXPECT_EQ(Label(*bonusFirst, "Panel/ButtonClose/Label"), "OKAY");
  ASSERT_TRUE(ui->PressButton("ButtonClose"));
  ui->PressButton("ButtonClose");
  EXPECT_FALSE(bonusFirst->ActiveSelf());
  EXPECT_EQ(board->starts, 1);
  EXPECT_EQ(Modules::totalCoin, 5010);

  // Another run begins here, but the mark that the bonus was given has to outlive the reset.
  Modules::ResetGame();
  Modules::coinPlayer = 10;
  Modules::statusGame = StatusGame::over;
  OpenSaveMe();
  Frames(1);
  ASSERT_TRUE(ui->PressButton("Backdrop"));
  EXPECT_FALSE(bonusFirst->ActiveSelf());
  EXPECT_EQ(board->starts, 2);
  EXPECT_EQ(Modules::totalCoin, 5020);
}

// Game time stands still, yet the closing of the box and the countdown must move on, so neither
// may depend on the scaled clock.
TEST_F(MessageBoxes, ThePauseHoldsTheClockAndTheCountdownGivesItBackAfterThreeTwoOne) {
  Modules::statusGame = StatusGame::play;
  pause->SetActive(true);
  pause->SendMessage("ShowMessageBox");
  Frames(1, 1.0f / 60);
  const double held = world.GetTime().time;
  Frames(120, 1.0f / 60);
  EXPECT_EQ(world.GetTime().time, held);
  EXPECT_EQ(world.GetTime().timeScale, 0.0f);
  EXPECT_EQ(Label(*pause, "Panel/ButtonHome/Label"), "HOME");

  ui->PressBackKey();
  ui->PressBackKey();  // a second press while the box closes changes nothing
  ASSERT_TRUE(countTime->ActiveSelf());
  EXPECT_EQ(Label(*countTime, "TextStartIn"), "Resume in");
  // A number is noted only when it differs from the last one, so the many frames that show "3"
  // give a single entry.
  std::vector<std::string> shown;
  // The limit of 360 frames, six seconds, turns a countdown that never ends into a failed check
  // below instead of an endless loop.
  for (int frame = 0; frame < 6 * 60 && countTime->ActiveSelf(); ++frame) {
    const std::string number = Label(*countTime, "MessageTimeCountEffect/Label");
    if (countTime->ActiveSelf() && (shown.empty() || shown.back() != number))
      shown.push_back(number);
    EXPECT_EQ(world.GetTime().time, held) << "the clock stands still while it counts";
    Frames(1, 1.0f / 60);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_FALSE(countTime->ActiveSelf());
  EXPECT_EQ(countTime->ChildCount(), 1u) << "the effect is gone, the caption stays";
  EXPECT_EQ(world.GetTime().timeScale, 1.0f);
  EXPECT_FALSE(pause->ActiveSelf());
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  Frames(1, 1.0f / 60);
  EXPECT_GT(world.GetTime().time, held);
}

// Half a second into the countdown the pause opens again. If the old countdown went on, it would
// set the time scale back to 1 with the pause box still on screen.
TEST_F(MessageBoxes, APauseDuringTheCountdownStopsItSoTheClockStaysHeld) {
  pause->SetActive(true);
  pause->SendMessage("ShowMessageBox");
  Frames(2, 1.0f / 60);
  ASSERT_TRUE(ui->PressButton("ButtonResume"));
  Frames(30, 1.0f / 60);
  ASSERT_TRUE(countTime->ActiveSelf());
  // The window loses focus: the page opens the pause box again.
  pause->SetActive(true);
  pause->SendMessage("ShowMessageBox");
  Frames(5 * 60, 1.0f / 60);
  EXPECT_EQ(world.GetTime().timeScale, 0.0f);
  EXPECT_FALSE(countTime->ActiveSelf());
  EXPECT_TRUE(pause->ActiveSelf());
}

// The saved score is replaced because 500 beats 100, while coins are added, 7 + 30 = 37. A second
// press that banked again would give 67.
TEST_F(MessageBoxes, GoingHomeBanksTheRunAndNeverOpensTheEndOfRunPages) {
  struct Case {
    const char* name;
    SceneObject* box;
    const char* open;
    const char* press;
    // Going home from the pause sets the scale to 1, but the duel result has to leave the 0.5 that
    // was set before it opened.
    float timeScaleAfter;
  };
  const std::vector<Case> cases = {
      {"home from the pause", pause, "ShowMessageBox", "ButtonHome", 1.0f},
      {"the duel result's OK", resultOnline, "ShowMessageBox", "ButtonOkay", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.SetTimeScale(0.5f);
    Modules::totalScore = 100;
    Modules::totalCoin = 7;
    Modules::scorePlayer = 500;
    Modules::coinPlayer = 30;
    Modules::totalMysteryBox = 2;
    Modules::autoTapPlay = true;
    SceneObject* box = c.box;
    box->SetActive(true);
    box->SendMessage(c.open);
    Frames(20, 1.0f / 60);
    ASSERT_TRUE(ui->PressButton(c.press));
    ui->PressButton(c.press);
    EXPECT_EQ(Modules::totalScore, 500);
    EXPECT_EQ(ReadProtected("SaveScore"), "500");
    EXPECT_EQ(Modules::totalCoin, 37);
    EXPECT_EQ(ReadProtected("SaveCoin"), "37");
    EXPECT_FALSE(Modules::autoTapPlay);
    EXPECT_EQ(openBox->starts, 0);
    EXPECT_EQ(board->starts, 0);
    EXPECT_FALSE(box->ActiveSelf());
    EXPECT_EQ(world.GetTime().timeScale, c.timeScaleAfter);
  }
}

// Pixels are counted and not compared with a stored image, so the exact lines may change as long
// as a light impact point, dark cracks and mostly clear glass remain.
TEST_F(MessageBoxes, TheCrackedScreenIsDarkCracksAroundALightStar) {
  SceneObject* crack = Place("PanelCrackGlass");
  crack->SetActive(true);
  const platform::Image* image = crack->GetBehaviour<platform::Image>();
  ASSERT_NE(image->sprite, nullptr);
  const platform::Picture& picture = *image->sprite->picture;
  ASSERT_EQ(picture.width, 480);
  ASSERT_EQ(picture.height, 800);
  // Rows follow one another with four bytes a pixel, red first and alpha last. The impact point
  // below is cut to whole pixels, (297, 320), and starts at byte (320 * 480 + 297) * 4 = 615588.
  auto pixel = [&](int x, int y) { return &picture.rgba[(y * picture.width + x) * 4]; };
  const std::uint8_t* impact = pixel(static_cast<int>(0.62f * 480), static_cast<int>(0.4f * 800));
  EXPECT_GT(impact[0], 220);
  EXPECT_GT(impact[3], 220);
  int dark = 0, clear = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = pixel(x, y);
      // A nearly opaque pixel low in red counts as crack, and only an alpha of exactly 0 counts as
      // clear, so faint pixels fall in neither count.
      dark += p[3] > 150 && p[0] < 60 ? 1 : 0;
      clear += p[3] == 0 ? 1 : 0;
    }
  }
  const int total = picture.width * picture.height;
  EXPECT_GT(dark, total / 100) << "cracks run across the screen";
  EXPECT_GT(clear, total * 3 / 4) << "most of the screen stays visible through the glass";
  // Every edge of the screen is reached by some crack.
  auto darkIn = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pixel(x, y)[3] > 150 && pixel(x, y)[0] < 60) return true;
    return false;
  };
  EXPECT_TRUE(darkIn(0, 0, 480, 24));
  EXPECT_TRUE(darkIn(0, 776, 480, 800));
  EXPECT_TRUE(darkIn(0, 0, 24, 800));
  EXPECT_TRUE(darkIn(456, 0, 480, 800));
}

// Measures real text against the space the interface gives each label, so a translation that is
// too long or a narrower layout is caught here. A table is a function that returns one text for
// each language, and a label that shows different messages lists several tables.
TEST_F(MessageBoxes, EveryCaptionFitsItsBoxInEveryLanguageInItsTitleFont) {
  using Table = const AllLanguages::Texts& (*)();
  struct Caption {
    const char* box;
    const char* label;
    std::vector<Table> tables;
    std::string suffix;    // what follows the text, as the box shows it
    bool wrapped = false;  // a note broken into lines, which must fit the box's height
  };
  const std::vector<Caption> captions = {
      {"MessageSaveMe", "Panel/TextSaveMe", {&AllLanguages::playSaveMe}, ""},
      {"MessageSaveMe", "Panel/ButtonShareVideo/Label", {&AllLanguages::menuUpVideo}, ""},
      {"MessageBuyKeys", "Panel/TextTitle", {&AllLanguages::menuGetKeys}, ""},
      {"MessageBuyKeys", "Panel/TextNeedKeys", {&AllLanguages::playKeyNeed}, " 1024"},
      {"MessageBuyKeys", "Panel/TextNote", {&AllLanguages::menuNoteKeys}, "", true},
      {"MessageBonusFirst", "Panel/TextContent", {&AllLanguages::playBonusContent}, "", true},
      {"MessageBuyKeys", "Panel/ButtonApply/Label", {&AllLanguages::menuApply}, ""},
      {"MessageBuyKeys", "Panel/ButtonCancel/Label", {&AllLanguages::menuCancel}, ""},
      {"MessageBonusFirst", "Panel/TextTitle", {&AllLanguages::playBonusTitle}, ""},
      {"MessageBonusFirst", "Panel/ButtonClose/Label", {&AllLanguages::playBonusButton}, ""},
      {"MessagePauseGame", "Panel/ButtonHome/Label", {&AllLanguages::playGoHome}, ""},
      {"MessagePauseGame", "Panel/ButtonSetting/Label", {&AllLanguages::playSetting}, ""},
      {"MessagePauseGame", "Panel/ButtonShareVideo/Label", {&AllLanguages::menuUpVideo}, ""},
      {"MessageTimeCount", "TextStartIn", {&AllLanguages::playStartIn}, ""},
      {"MessageResultOnline", "Panel/ButtonOkay/Label", {&AllLanguages::playBonusButton}, ""},
      {"PanelTextEffectBonus",
       "Lines/TextTop",
       {&AllLanguages::playBonus, &AllLanguages::playWinTop, &AllLanguages::playLoseTop},
       ""},
      {"PanelTextEffectBonus",
       "Lines/TextDown",
       {&AllLanguages::playRoad, &AllLanguages::playWinDown, &AllLanguages::playLoseDown},
       ""},
      {"PanelTextEffectWinLose",
       "Lines/TextMain",
       {&AllLanguages::playYouWin, &AllLanguages::playYouLose},
       ""},
  };
  platform::TextSystem text;
  for (const Caption& caption : captions) {
    SceneObject* box = Place(caption.box);
    box->SetActive(true);
    SceneObject* label = box->FindChild(caption.label);
    ASSERT_NE(label, nullptr) << caption.box << "/" << caption.label;
    const platform::Text* t = label->GetBehaviour<platform::Text>();
    ui->Refresh();
    // Stays at -1 when the label is not in the draw list, which the ASSERT below turns into a
    // failure.
    float boxWidth = -1, boxHeight = -1;
    for (const platform::DrawItem& item : ui->DrawList()) {
      if (item.object != label) continue;
      boxWidth = item.screenRect.width;
      boxHeight = item.screenRect.height;
    }
    ASSERT_GT(boxWidth, 0) << caption.label;
    for (Table table : caption.tables) {
      for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
        const std::string tag(AllLanguages::listLangTag[language]);
        platform::TextStyle style;
        // Notes are in the language's regular face, every other caption in its bold one.
        const auto weight =
            caption.wrapped ? platform::FontWeight::regular : platform::FontWeight::bold;
        style.font = text.Fonts().FontForLanguage(tag, weight).value_or(platform::Font{});
        style.language = tag;
        style.size = static_cast<float>(t->fontSize);
        style.wrap = caption.wrapped;
        style.boxWidth = boxWidth;
        // The suffix counts towards the width: the key price is measured with " 1024" after it,
        // wider than the single digit seen in the test above.
        const std::string shown = table()[language] + caption.suffix;
        const platform::TextLayout layout = text.Measure(shown, style);
        // GTEST_SKIP leaves the whole test, so without fonts the remaining captions go unmeasured
        // as well.
        if (!layout.Ok()) GTEST_SKIP() << "no fonts to measure with: " << layout.error;
        EXPECT_LE(layout.width, boxWidth) << caption.box << "/" << caption.label << ": " << shown;
        // A wrapped note is broken to fit the width, so too much text shows in its height instead.
        if (caption.wrapped) {
          EXPECT_LE(layout.height, boxHeight)
              << caption.box << "/" << caption.label << ": " << shown;
        }
      }
    }
    box->SetActive(false);
  }
}

}  // namespace
}  // namespace tramvolta
