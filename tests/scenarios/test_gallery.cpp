// The developer's gallery (--gallery) over the main scene, built headless in the game's own
// session: a row for every text table in the current language, a button for every sound, and
// the language list box whose choice relabels the gallery and is kept for the next start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/gallery.h"
#include "app/session.h"
#include "content/game_content.h"
#include "content/sound_clips.h"
#include "localisation/all_languages.h"
#include "localisation/button_language.h"
#include "localisation/language_resources.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/preference_store.h"
#include "platform/text/text_system.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"
#include "state/modules.h"
#include "support/temp_dir.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// One start of the game with the gallery, on a data folder that outlives it.
struct GalleryStart {
  // The order follows the dependencies: static state is reset before the session opens, and clips
  // and language tables are loaded before the saved data is read and the gallery built. Failures
  // use EXPECT because ASSERT cannot be used in a constructor, so each test must check `gallery`
  // for null before using the helpers.
  explicit GalleryStart(const std::filesystem::path& dataDir) {
    Modules::RestoreInitialValues();
    app::Options options;
    options.headless = true;
    options.dataDir = dataDir;
    options.deviceId = "Gallery42";
    options.seed = 5;
    // This is the device's language, used when the data folder holds no earlier choice; a kept
    // choice wins over it, as the second test shows.
    options.language = platform::SystemLanguage::english;
    session = app::OpenSession(options);
    content = std::make_unique<content::GameContent>(session->world, TRAMVOLTA_ASSETS_DIR);
    EXPECT_TRUE(content->LoadResources().empty());
    content::BindRegistryClips(content->Resources());
    EXPECT_EQ(AllLanguages::Load(content->AssetsDir() / "languages"), "");
    Modules::LoadDataSave();
    FillLanguageResources(text.Fonts());
    std::string error;
    EXPECT_TRUE(platform::SceneFileBuilder(content->Loader(), content->AssetsDir() / "scenes")(
        session->world, "MainGame", &error))
        << error;
    gallery = app::BuildGallery(session->world, *content, text, &error);
    EXPECT_NE(gallery, nullptr) << error;
    // Thirty frames, so the gallery has started and been laid out before a test reads it.
    if (gallery != nullptr) Run(0.5f);
  }
  // Writes the store out before the session goes, so a later start on the same folder finds what
  // this one saved.
  ~GalleryStart() { session->store->Flush(); }

  void Run(float seconds) {
    // The count is cut to whole frames: 0.05 seconds gives three, and 0.01 gives none.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
      session->world.Frame(1.0f / 60);
  }
  SceneObject& ListBox() { return *gallery->listLanguageBox.Get(); }
  // The rows come in child order, which the first test relies on when it compares them with the
  // tables by index.
  std::vector<SceneObject*> Rows() {
    std::vector<SceneObject*> rows;
    for (const auto& child : gallery->tableContent.Get()->Children())
      rows.push_back(child.Get());
    return rows;
  }

  // Declared before the session and content so that it is destroyed after them, as the gallery in
  // the session's world was built with it.
  platform::TextSystem text;
  std::unique_ptr<app::Session> session;
  std::unique_ptr<content::GameContent> content;
  app::GalleryController* gallery = nullptr;
};

// The rows of the language list box, by the language they stand for.
std::vector<ButtonLanguage*> LanguageRows(SceneObject& box) {
  std::vector<ButtonLanguage*> rows;
  // An explicit stack walks the whole tree under the box, at any depth. The last child pushed is
  // visited first, so the result is not in list order and callers find a row by its indexLang.
  std::vector<SceneObject*> open{&box};
  while (!open.empty()) {
    SceneObject* object = open.back();
    open.pop_back();
    // Rows that are hidden, or lie under a hidden parent, are left out, though their children are
    // still walked.
    if (auto* row = object->GetBehaviour<ButtonLanguage>(); row && object->ActiveInHierarchy()) {
      rows.push_back(row);
    }
    for (const auto& child : object->Children())
      open.push_back(child.Get());
  }
  return rows;
}

TEST(Gallery, ShowsEveryTableInTheCurrentLanguageAndEverySound) {
  test_support::TempDir data;
  GalleryStart start(data.path());
  ASSERT_NE(start.gallery, nullptr);
  std::vector<std::string> expected;
  // The expected texts are gathered in the order the rows must have: the plain tables first, then
  // the items of the tables of tables. Entry 0 is the English text, the language this start asks
  // for.
  AllLanguages::VisitTables(
      [&](std::string_view, const AllLanguages::Texts& t) { expected.push_back(t[0]); });
  AllLanguages::VisitTablesOfTables(
      [&](std::string_view, const std::vector<AllLanguages::Texts>& items) {
        for (const auto& item : items)
          expected.push_back(item[0]);
      });
  std::vector<SceneObject*> rows = start.Rows();
  // Fatal, because the loop below indexes both lists with the same i.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SceneObject* value = Modules::GetChildObject(rows[i], "Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetBehaviour<platform::Text>()->text, expected[i]);
    // Laid out across the panel, so that long texts wrap inside it.
    EXPECT_GT(value->GetBehaviour<platform::RectTransform>()->Size().x, 400) << expected[i];
  }
  const std::vector<std::string> names =
      start.content->Resources().Names(std::type_index(typeid(platform::AudioClip)));
  EXPECT_EQ(start.gallery->soundLabels.size(), names.size());
  // The shipped clips may outnumber those the registry names, but not fall short of them.
  EXPECT_GE(names.size(), content::RegistryClipNames().size());

  // A key plays the sound shown beside it.
  ASSERT_TRUE(start.gallery->KeyTyped('1'));
  // Three frames are enough for the sound to start and few enough that it should still be playing.
  start.Run(0.05f);
  bool playing = false;
  // The sound may come from any of the shared sources, so all are searched for one that plays the
  // first clip, the one under key 1. Empty handles are skipped.
  for (const auto& source : Modules::audioSource) {
    if (source.Get() != nullptr && source->IsPlaying() &&
        source->Clip() == start.gallery->sounds[0]) {
      playing = true;
    }
  }
  EXPECT_TRUE(playing);
  EXPECT_FALSE(start.gallery->KeyTyped('w'));  // the track's swipe, not a sound
}

TEST(Gallery, ALanguageChosenInTheListRelabelsTheGalleryAndIsKeptAtTheNextStart) {
  test_support::TempDir data;
  constexpr int kVietnamese = 10;
  {
    // The first start lives in its own scope: its destructor must flush the store before the
    // second start opens the same folder, while `data` outlives both.
    GalleryStart start(data.path());
    ASSERT_NE(start.gallery, nullptr);
    ASSERT_TRUE(start.session->ui->PressButton("LanguageButton"));
    start.Run(0.5f);
    ASSERT_TRUE(start.ListBox().ActiveSelf());
    // Opened twice, the list still has one row a language.
    start.ListBox().SetActive(false);
    ASSERT_TRUE(start.session->ui->PressButton("LanguageButton"));
    start.Run(0.5f);
    std::vector<ButtonLanguage*> rows = LanguageRows(start.ListBox());
    // A list filled again without being emptied would show twice kLanguageCount here. As hidden
    // rows are not counted, this also shows that the second press opened the box again.
    ASSERT_EQ(rows.size(), std::size_t{AllLanguages::kLanguageCount});
    ButtonLanguage* vietnamese = nullptr;
    for (ButtonLanguage* row : rows) {
      if (row->indexLang == kVietnamese) vietnamese = row;
    }
    ASSERT_NE(vietnamese, nullptr);
    // Clicks the row's own button, so the choice takes the same path as a player's.
    ASSERT_TRUE(vietnamese->Object().GetBehaviour<platform::Button>()->Click());
    start.Run(1.0f);
    EXPECT_EQ(Modules::indexLanguage, kVietnamese);
    EXPECT_FALSE(start.ListBox().ActiveSelf());
    EXPECT_EQ(start.gallery->scoreCaption->text, AllLanguages::topScore()[kVietnamese]);
    EXPECT_EQ(start.gallery->languageName->text, AllLanguages::listLanguage[kVietnamese]);
    // The first row belongs to the first table visited, whose text shows that the rows were
    // relabelled and not just the captions.
    const SceneObject* first = Modules::GetChildObject(start.Rows().front(), "Value");
    EXPECT_EQ(first->GetBehaviour<platform::Text>()->text,
              AllLanguages::menuWaitMoment()[kVietnamese]);
    // The choice is stored as a language code, not as the index 10.
    EXPECT_EQ(start.session->store->GetString("SaveSetLanguage"), "VN");
  }
  GalleryStart again(data.path());
  ASSERT_NE(again.gallery, nullptr);
  // The options still ask for English, so index 10 can only have come from the data folder: the
  // static state was reset when this start began.
  EXPECT_EQ(Modules::indexLanguage, kVietnamese);
  EXPECT_EQ(again.gallery->scoreCaption->text, AllLanguages::topScore()[kVietnamese]);
}

}  // namespace
}  // namespace tramvolta
