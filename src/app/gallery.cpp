// The gallery's board: built in code over the main scene's camera, with the language list box
// copied from its template.
#include "app/gallery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeindex>

#include "content/game_content.h"
#include "localisation/all_languages.h"
#include "localisation/message_list_language.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/text/text_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "state/modules.h"
#include "world/effects/effect_up_score.h"
#include "world/effects/gradient.h"
#include "world/effects/rotate_effects.h"

namespace tramvolta::app {

using namespace platform;

namespace {

// The board's own marks are Latin-1 («, »): a symbol the language's face lacks would open a
// fallback face (a CJK one, some 3 MB) for one glyph.
// The board's palette: a night-blue glass over the bright track, one warm accent.
constexpr Colour kBar{0.07f, 0.11f, 0.18f, 0.92f};
constexpr Colour kPanel{0.05f, 0.08f, 0.13f, 0.82f};
constexpr Colour kAccent{0.98f, 0.65f, 0.12f, 1};
constexpr Colour kKey{0.62f, 0.7f, 0.8f, 1};
constexpr Colour kText{0.96f, 0.97f, 1, 1};
constexpr Colour kSoundButton{0.17f, 0.29f, 0.42f, 1};

constexpr float kWidth = 480;
constexpr float kBarHeight = 60;
// A heading of 28 and rows of 24 leave room for (196 - 28) / 24 = 7 rows, which is 28 sounds at
// four columns.
constexpr float kSoundsHeight = 196;
constexpr float kTablesHeight = 268;
constexpr float kRowKeySize = 11;
constexpr float kRowTextSize = 16;
constexpr float kRowPadding = 8;
// The panel is 480 - 16 = 464 wide and its viewport loses 12 on each side, which leaves 440.
// Measuring at 436 wraps a little early, so that a row errs on the side of being too tall.
constexpr float kTableWidth = 436;  // the text's width inside a row
constexpr int kSoundColumns = 4;
constexpr float kSoundRow = 24;

// Pins the object to one point of its parent: the same fractions serve as anchor and pivot, so
// `position` is the offset between matching corners, with y growing upwards. The anchor {1, 0.5}
// with {-12, 0} puts the right edge 12 inside the parent's right edge, at mid height. It adds the
// RectTransform itself, so the object should not have one yet.
RectTransform& Place(SceneObject& object, Vector2 anchor, Vector2 position, Vector2 size) {
  RectTransform& rect = object.AddBehaviour<RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return rect;
}

// Fills the parent but for the given margins.
RectTransform& Inset(SceneObject& object, float left, float bottom, float right, float top) {
  RectTransform& rect = object.AddBehaviour<RectTransform>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.pivot = {0.5f, 0.5f};
  // With stretched anchors the size is relative to the parent, hence negative. Margins of 12, 6,
  // 12 and 28 give a size of {-24, -34} and move the centre by {0, -11}, because the top margin is
  // the larger one.
  rect.sizeDelta = {-(left + right), -(bottom + top)};
  rect.anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
  return rect;
}

// Sets only the look; the caller or ChangeAllLanguage gives the text and, where needed, the font.
// The label takes no pointer input, so a press on a button's name reaches the button's backdrop. A
// fraction in `size` is cut off.
Text& Label(SceneObject& object, float size, Colour colour, Alignment alignment) {
  Text& text = object.AddBehaviour<Text>();
  text.fontSize = static_cast<int>(size);
  text.colour = colour;
  text.alignment = alignment;
  text.raycastTarget = false;
  return text;
}

// `blocks` decides whether the image takes the pointer. Buttons need it to be pressed at all; the
// flag and the score panel pass false so that they do not stand in the way.
Image& Backdrop(SceneObject& object, Colour colour, bool blocks = true) {
  Image& image = object.AddBehaviour<Image>();
  image.colour = colour;
  image.raycastTarget = blocks;
  return image;
}

// Clamped so that the result can index the per-language tables without a further check.
int Language() {
  return std::clamp(Modules::indexLanguage, 0, AllLanguages::kLanguageCount - 1);
}

void SetTitleFont(Text* text) {
  if (text != nullptr) text->font = AllLanguages::TitleFont(Language());
}

}  // namespace

// ---------------------------------------------------------------- the controller

void GalleryController::OnStart() {
  // The builders leave the captions that depend on the language empty, and this first call fills
  // them.
  ChangeAllLanguage();
  nextScoreAt_ = GetWorld().GetTime().time + 0.5;
}

// Keeps the score counting for show: once per kScorePeriod it hands a new random target to the
// effect on the score label.
void GalleryController::OnFrame() {
  const double now = GetWorld().GetTime().time;
  if (now < nextScoreAt_) return;
  // Counts from now and not from the time that was due, so a long frame is not followed by a burst
  // of late starts. It is set before the label is looked up, so a missing label also waits a full
  // period.
  nextScoreAt_ = now + kScorePeriod;
  Text* label = score.Get();
  if (label == nullptr) return;
  if (auto* effect = label->Object().GetBehaviour<EffectUpScore>()) {
    effect->StartEffect(static_cast<float>(Services::GetRandom().Range(100, 100000)));
  }
}

// Rewrites whatever depends on the language from the current index, and may be called at any time.
// Each reference is resolved again and skipped when its object is gone.
void GalleryController::ChangeAllLanguage() {
  const int language = Language();
  if (Text* t = title.Get()) {
    t->text = std::string(AllLanguages::gameName);
    SetTitleFont(t);
  }
  if (Text* t = languageName.Get()) {
    t->text = std::string(AllLanguages::listLanguage[language]);
    t->font = AllLanguages::TitleFont(language);
  }
  if (SceneObject* flag = languageFlag.Get()) {
    // The icon list has its own length; for a language beyond its end the flag keeps the sprite it
    // had.
    if (auto* image = flag->GetBehaviour<Image>();
        image != nullptr &&
        static_cast<std::size_t>(language) < AllLanguages::listIconLang.size()) {
      image->sprite = AllLanguages::listIconLang[language];
    }
  }
  if (Text* t = scoreCaption.Get()) {
    t->text = AllLanguages::Current(AllLanguages::topScore());
    SetTitleFont(t);
  }
  SetTitleFont(score.Get());
  if (Text* t = tablesCaption.Get()) {
    t->text = AllLanguages::Current(AllLanguages::menuLanguage()) + ": " +
              std::string(AllLanguages::listLanguage[language]);
    SetTitleFont(t);
  }
  if (Text* t = soundsCaption.Get()) {
    t->text = AllLanguages::Current(AllLanguages::menuActionSound());
    SetTitleFont(t);
  }
  // The rows carry text, font and height of the old language, so they are built anew.
  FillTables();
}

// The button in BuildTopBar names this method by a string, so a rename must be made there as well.
// The same holds for the other two click methods.
void GalleryController::ButtonLanguageClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  SceneObject* box = listLanguageBox.Get();
  if (box == nullptr) return;
  // BuildGallery leaves the box inactive, so it is switched on before its animator and its list
  // are asked to open.
  box->SetActive(true);
  if (auto* animator = box->GetBehaviour<Animator>()) animator->SetTrigger("TriOpen");
  if (auto* list = box->GetBehaviour<MessageListLanguage>()) list->StartShowMessage();
}

// Serves both the buttons and KeyTyped; an index outside the list does nothing. The buttons hold
// the index they were built with, so `sounds` must keep its order afterwards.
void GalleryController::ButtonPlaySoundClick(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sounds.size()) return;
  const ResourceRef<AudioClip>& clip = sounds[static_cast<std::size_t>(index)];
  // The coin sound is picked out by name: it alone is played with the flag set, and its line also
  // shows the current coin pitch.
  const bool coin = clip->name == "EatCoin";
  Modules::PlayAudioClipFree(clip, coin);
  if (Text* t = nowPlaying.Get()) {
    char length[32];
    std::snprintf(length, sizeof length, "%.2f s", static_cast<double>(clip->Length()));
    t->text = "<color=#f9a61f>»</color> " + clip->name + "  " + length;
    if (coin) {
      char pitch[32];
      std::snprintf(pitch, sizeof pitch, "  pitch %.2f", static_cast<double>(Modules::pitchCoin));
      t->text += pitch;
    }
  }
}

// A key's position in kSoundKeys is the index of its sound, the same pairing that BuildSounds
// prints on the buttons. Returns false when the key is not in the list or has no sound at its
// position, which tells the caller that it was not used.
bool GalleryController::KeyTyped(char key) {
  const std::size_t at = kSoundKeys.find(key);
  if (at == std::string_view::npos || at >= sounds.size()) return false;
  ButtonPlaySoundClick(static_cast<int>(at));
  return true;
}

// One row per text table, and one per item of a table of tables, each as tall as its text
// is. A row shows the current language's entry, or, while the longest are shown, the entry
// that runs widest on one line, in its own language and font: the one a label must fit.
void GalleryController::FillTables() {
  SceneObject* content = tableContent.Get();
  if (content == nullptr) return;
  // Walks a copy of the handles, so that the loop does not depend on what Destroy does to the live
  // list of children.
  for (const ObjectHandle& child : std::vector<ObjectHandle>(content->Children())) {
    if (SceneObject* row = child.Get()) GetWorld().Destroy(*row);
  }
  // Has to match the font and size given to the value label below, or the measured height would
  // not fit the drawn text. Without a note font the style keeps its default face.
  auto styleFor = [](int language) {
    TextStyle style;
    if (const ResourceRef<Font>& font = AllLanguages::NoteFont(language)) style.font = *font;
    style.language = std::string(AllLanguages::listLangTag[language]);
    style.size = kRowTextSize;
    return style;
  };
  auto widest = [&](const AllLanguages::Texts& table) {
    // The width starts at -1 so that an empty entry of width 0 still counts, and the strict
    // comparison below gives a tie to the lower language index.
    int found = 0;
    float width = -1;
    for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
      // No box width is set here, so the text is measured unwrapped. Without a text system the
      // length in bytes stands in, which favours scripts that take several bytes a letter.
      const float w = textSystem != nullptr
                          ? textSystem->Measure(table[language], styleFor(language)).width
                          : static_cast<float>(table[language].size());
      if (w > width) {
        width = w;
        found = language;
      }
    }
    return found;
  };
  // Measures the value first and then builds the row, since the column takes the row's height from
  // its LayoutElement.
  auto addRow = [&](std::string key, const AllLanguages::Texts& table) {
    const int language = showLongest_ ? widest(table) : Language();
    if (showLongest_) key += "  ·  " + std::string(AllLanguages::listLangTag[language]);
    const std::string& value = table[language];
    // Arabic reads from the right, and its rows are set against the right edge.
    const bool rightToLeft = AllLanguages::listLangTag[language] == "ar";
    TextStyle style = styleFor(language);
    // Set only for this measurement, so that the height includes the lines the text wraps to.
    style.boxWidth = kTableWidth;
    if (rightToLeft) style.horizontal = LineAlignment::right;
    // The least height is one line, 16 * 1.3 = 20.8, so an empty entry still gets a row that can
    // be seen.
    float height = kRowTextSize * 1.3f;
    if (textSystem != nullptr) height = std::max(height, textSystem->Measure(value, style).height);

    SceneObject& row = GetWorld().CreateObject("Row", content);
    row.AddBehaviour<RectTransform>();
    // For one line of 20.8 this is 11 + 4 + 20.8 + 8 = 43.8, rounded up to 44.
    row.AddBehaviour<LayoutElement>().preferredHeight =
        std::ceil(kRowKeySize + 4 + height + kRowPadding);
    SceneObject& keyObject = GetWorld().CreateObject("Key", &row);
    RectTransform& keyRect = keyObject.AddBehaviour<RectTransform>();
    keyRect.anchorMin = {0, 1};
    keyRect.anchorMax = {1, 1};
    keyRect.pivot = {0, 1};
    keyRect.sizeDelta = {0, kRowKeySize + 3};
    Text& keyText =
        Label(keyObject, kRowKeySize, kKey, {HorizontalAlignment::left, VerticalAlignment::top});
    keyText.text = key;
    // The table's name is drawn as it stands, not searched for tags.
    keyText.richText = false;
    SceneObject& valueObject = GetWorld().CreateObject("Value", &row);
    // The top margin of 15 clears the key, whose box is 14 tall. A row of 44 leaves 44 - 4 - 15 =
    // 25 for a line of 20.8.
    Inset(valueObject, 0, kRowPadding / 2, 0, kRowKeySize + 4);
    Text& valueText = Label(valueObject, kRowTextSize, kText,
                            {HorizontalAlignment::left, VerticalAlignment::top});
    valueText.text = value;
    valueText.font = AllLanguages::NoteFont(language);
    // The same edge that the style above was measured with.
    if (rightToLeft) valueText.alignment.horizontal = HorizontalAlignment::right;
  };
  AllLanguages::VisitTables([&](std::string_view name, const AllLanguages::Texts& table) {
    addRow(std::string(name), table);
  });
  AllLanguages::VisitTablesOfTables(
      [&](std::string_view name, const std::vector<AllLanguages::Texts>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
          // The items of one table of tables share its name, so the index tells them apart, as in
          // "name[0]", "name[1]".
          addRow(std::string(name) + "[" + std::to_string(i) + "]", items[i]);
        }
      });
}

void GalleryController::ButtonLongestClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // Flipped before FillTables, which reads it to choose the entries. The button's label names the
  // view that the next press leads to, not the one on show.
  showLongest_ = !showLongest_;
  if (Text* t = longestLabel.Get()) t->text = showLongest_ ? "« current" : "longest »";
  FillTables();
}

// ---------------------------------------------------------------- building

namespace {

// Builds the strip with the game's name and the language button, and leaves references in
// `gallery` through which ChangeAllLanguage later fills in title, flag and language name.
void BuildTopBar(World& world, SceneObject& canvas, GalleryController& gallery) {
  SceneObject& bar = world.CreateObject("TopBar", &canvas);
  RectTransform& rect = bar.AddBehaviour<RectTransform>();
  rect.anchorMin = {0, 1};
  rect.anchorMax = {1, 1};
  rect.pivot = {0.5f, 1};
  // The anchors span the parent's width, so a width of 0 here means exactly as wide as the canvas.
  rect.sizeDelta = {0, kBarHeight};
  Backdrop(bar, kBar);

  SceneObject& titleObject = world.CreateObject("Title", &bar);
  Place(titleObject, {0, 0.5f}, {16, 0}, {240, 44});
  Text& title =
      Label(titleObject, 30, kText, {HorizontalAlignment::left, VerticalAlignment::middle});
  Gradient& gradient = titleObject.AddBehaviour<Gradient>();
  gradient.StartColor = {255, 236, 170, 255};
  gradient.EndColor = {249, 140, 20, 255};
  gallery.title = BehaviourRef<Text>(title);

  SceneObject& button = world.CreateObject("LanguageButton", &bar);
  Place(button, {1, 0.5f}, {-12, 0}, {176, 42});
  Backdrop(button, kAccent);
  button.AddBehaviour<Button>().onClick.push_back(
      {gallery.Object().Handle(), "ButtonLanguageClick", {}});
  SceneObject& flag = world.CreateObject("Flag", &button);
  // The flag takes 8 to 47 of the button's 176 and the name 54 to 170, so they cannot overlap.
  Place(flag, {0, 0.5f}, {8, 0}, {39, 26});
  Backdrop(flag, {1, 1, 1, 1}, false);
  gallery.languageFlag = flag.Handle();
  SceneObject& name = world.CreateObject("Name", &button);
  Place(name, {0, 0.5f}, {54, 0}, {116, 38});
  gallery.languageName = BehaviourRef<Text>(Label(
      name, 19, {0.1f, 0.08f, 0.05f, 1}, {HorizontalAlignment::left, VerticalAlignment::middle}));
}

void BuildScore(World& world, SceneObject& canvas, GalleryController& gallery) {
  SceneObject& panel = world.CreateObject("ScorePanel", &canvas);
  // The offset is -60 - 268 - 16 = -344. The tables panel starts 6 below the bar and ends at -334,
  // which leaves a gap of 10.
  Place(panel, {0, 1}, {12, -kBarHeight - kTablesHeight - 16}, {170, 70});
  Backdrop(panel, kPanel, false);
  SceneObject& caption = world.CreateObject("Caption", &panel);
  Place(caption, {0, 1}, {12, -6}, {150, 18});
  gallery.scoreCaption = BehaviourRef<Text>(
      Label(caption, 13, kKey, {HorizontalAlignment::left, VerticalAlignment::middle}));
  SceneObject& number = world.CreateObject("Score", &panel);
  Place(number, {0, 0}, {12, 6}, {150, 40});
  Text& text = Label(number, 30, kText, {HorizontalAlignment::left, VerticalAlignment::middle});
  text.text = "0";
  // Must sit on the same object as the text: OnFrame looks for the effect on the label's object.
  number.AddBehaviour<EffectUpScore>();
  gallery.score = BehaviourRef<Text>(text);
}

// Builds the scrolling list in three layers: the viewport clips, the content inside it grows with
// its rows, and the ScrollRect moves the content. The rows themselves come from FillTables, which
// finds the content through tableContent.
void BuildTables(World& world, SceneObject& canvas, GalleryController& gallery) {
  SceneObject& panel = world.CreateObject("TablesPanel", &canvas);
  Place(panel, {0.5f, 1}, {0, -kBarHeight - 6}, {kWidth - 16, kTablesHeight});
  Backdrop(panel, kPanel);
  SceneObject& caption = world.CreateObject("Caption", &panel);
  Place(caption, {0, 1}, {12, -4}, {kTableWidth - 100, 22});
  gallery.tablesCaption = BehaviourRef<Text>(
      Label(caption, 15, kAccent, {HorizontalAlignment::left, VerticalAlignment::middle}));
  // Shows, for each table, the translation a label must make room for.
  SceneObject& longest = world.CreateObject("LongestButton", &panel);
  Place(longest, {1, 1}, {-12, -4}, {96, 20});
  Backdrop(longest, kSoundButton);
  longest.AddBehaviour<Button>().onClick.push_back(
      {gallery.Object().Handle(), "ButtonLongestClick", {}});
  SceneObject& longestName = world.CreateObject("Name", &longest);
  Inset(longestName, 0, 0, 0, 0);
  Text& longestText =
      Label(longestName, 11, kText, {HorizontalAlignment::center, VerticalAlignment::middle});
  longestText.text = "longest »";
  gallery.longestLabel = BehaviourRef<Text>(longestText);

  SceneObject& viewport = world.CreateObject("Viewport", &panel);
  Inset(viewport, 12, 6, 12, 28);
  viewport.AddBehaviour<RectMask>();
  // Invisible, but it takes the pointer. The labels in the rows do not, so a drag would otherwise
  // land on the panel behind and not on the viewport that scrolls.
  Backdrop(viewport, {0, 0, 0, 0});

  SceneObject& content = world.CreateObject("Content", &viewport);
  RectTransform& contentRect = content.AddBehaviour<RectTransform>();
  contentRect.anchorMin = {0, 1};
  contentRect.anchorMax = {1, 1};
  // With the pivot on the top edge the content grows downwards, and the first row stays at the
  // top.
  contentRect.pivot = {0.5f, 1};
  contentRect.sizeDelta = {0, 0};
  VerticalLayoutGroup& column = content.AddBehaviour<VerticalLayoutGroup>();
  column.spacing = 2;
  column.controlChildWidth = true;
  // Rows get the preferred height that FillTables worked out; with forceExpandHeight off they are
  // not stretched to share spare room.
  column.controlChildHeight = true;
  column.forceExpandWidth = true;
  column.forceExpandHeight = false;
  ContentSizeFitter& fitter = content.AddBehaviour<ContentSizeFitter>();
  // Makes the content as tall as its rows and their spacing, which gives the ScrollRect its range;
  // the size of 0 above is only a start.
  fitter.verticalFit = FitMode::preferredSize;

  ScrollRect& scroll = viewport.AddBehaviour<ScrollRect>();
  scroll.content = BehaviourRef<RectTransform>(contentRect);
  scroll.viewport = viewport.Handle();
  scroll.horizontal = false;
  gallery.tableContent = content.Handle();
}

void BuildSounds(World& world, SceneObject& canvas, GalleryController& gallery,
                 content::GameContent& content) {
  const ResourceLibrary& library = content.Resources();
  for (const std::string& name : library.Names(std::type_index(typeid(AudioClip)))) {
    // Names that find no clip are left out, so the entries can be used without a null check, as
    // the labels below and ButtonPlaySoundClick do. The order here sets both the button and the
    // key of a sound.
    if (auto clip = library.Find<AudioClip>(name)) gallery.sounds.push_back(clip);
  }

  SceneObject& panel = world.CreateObject("SoundsPanel", &canvas);
  Place(panel, {0.5f, 0}, {0, 0}, {kWidth, kSoundsHeight});
  Backdrop(panel, kBar);
  SceneObject& caption = world.CreateObject("Caption", &panel);
  Place(caption, {0, 1}, {12, -4}, {200, 20});
  gallery.soundsCaption = BehaviourRef<Text>(
      Label(caption, 14, kAccent, {HorizontalAlignment::left, VerticalAlignment::middle}));
  SceneObject& playing = world.CreateObject("NowPlaying", &panel);
  Place(playing, {1, 1}, {-12, -4}, {250, 20});
  Text& playingText =
      Label(playing, 12, kKey, {HorizontalAlignment::right, VerticalAlignment::middle});
  // A hint at the keys that play sounds, shown until the first one is played.
  playingText.text = "1–0, B–Z";
  gallery.nowPlaying = BehaviourRef<Text>(playingText);

  // (480 - 16) / 4 = 116 for each cell; the buttons are 4 narrower and 3 lower than their cells,
  // which makes the gaps.
  const float cell = (kWidth - 16) / kSoundColumns;
  for (std::size_t i = 0; i < gallery.sounds.size(); ++i) {
    const std::size_t rowIndex = i / kSoundColumns;  // whole rows, then the place in the row
    const float column = static_cast<float>(i % kSoundColumns);
    const float row = static_cast<float>(rowIndex);
    SceneObject& button = world.CreateObject("Sound", &panel);
    // Sound 5 falls in row 1, column 1: x is 8 + 116 + 2 = 126 and y is -28 - 24 = -52.
    Place(button, {0, 1}, {8 + column * cell + 2, -28 - row * kSoundRow},
          {cell - 4, kSoundRow - 3});
    Backdrop(button, kSoundButton);
    button.AddBehaviour<Button>().onClick.push_back(
        {gallery.Object().Handle(), "ButtonPlaySoundClick", static_cast<int>(i)});
    SceneObject& label = world.CreateObject("Name", &button);
    Inset(label, 5, 0, 3, 0);
    Text& text = Label(label, 10, kText, {HorizontalAlignment::left, VerticalAlignment::middle});
    text.wrap = false;
    // Sounds beyond the last key get a blank in its place and can be played only by their button.
    std::string key =
        i < GalleryController::kSoundKeys.size()
            ? std::string(1, static_cast<char>(std::toupper(GalleryController::kSoundKeys[i])))
            : std::string(" ");
    text.text = "<color=#f9a61f>" + key + "</color> " + gallery.sounds[i]->name;
    gallery.soundLabels.emplace_back(text);
  }
}

}  // namespace

// Adds the controller first, since the buttons need its object's handle, then the board, the
// language box and, if needed, the sound sources. Returns null with the reason in `error`, which
// must not be null. The controller belongs to the camera's object, so the returned pointer is good
// only while that object lives.
GalleryController* BuildGallery(World& world, content::GameContent& content, TextSystem& text,
                                std::string* error) {
  // The main camera carries the controller: the language list refreshes the page there.
  Camera* camera = MainCamera(world);
  if (camera == nullptr) {
    *error = "the gallery needs the main scene's main camera";
    return nullptr;
  }
  SceneObject& eye = camera->Object();
  // The main scene turns its own sky and drifts its own bending; a camera without them gets
  // the gallery's.
  if (camera->sky && eye.GetBehaviour<RotateSkyBox>() == nullptr) {
    RotateSkyBox& sky = eye.AddBehaviour<RotateSkyBox>();
    sky.myMatSky = camera->sky;
    sky.speed = 2;
  }
  // The bending drifts only during a run, and the gallery plays one.
  Modules::statusGame = StatusGame::play;
  // A speed that is already above zero is kept.
  if (!(Modules::speedGame > 0)) Modules::speedGame = 1;

  GalleryController& gallery = eye.AddBehaviour<GalleryController>();
  // Only the address is stored, and FillTables measures with it on each rebuild, so the text
  // system must outlive the controller.
  gallery.textSystem = &text;

  SceneObject& canvas = world.CreateObject("GalleryCanvas");
  Canvas& surface = canvas.AddBehaviour<Canvas>();
  surface.sortOrder = 1;
  canvas.AddBehaviour<RectTransform>();
  BuildTopBar(world, canvas, gallery);
  BuildScore(world, canvas, gallery);
  BuildTables(world, canvas, gallery);
  BuildSounds(world, canvas, gallery, content);

  SceneLoadResult box = content.Loader().LoadTemplate("MessageListLanguage");
  // The list is tested for being empty before front() is called on it, and the handle must still
  // lead to an object, as it is dereferenced below.
  if (!box.Ok() || box.roots.empty() || box.roots.front().Get() == nullptr) {
    *error = box.Text();
    return nullptr;
  }
  SceneObject& listBox = world.Instantiate(*box.roots.front().Get(), &canvas);
  // Stays hidden until ButtonLanguageClick switches it on.
  listBox.SetActive(false);
  gallery.listLanguageBox = listBox.Handle();

  // The loading scene made the pool of one-shot sources; a gallery built without it makes one.
  if (Modules::audioSource.empty()) {
    SceneObject& sources = world.CreateObject("OneShotSounds");
    Modules::CreateAudioSourcePool(sources, 8);
  }
  return &gallery;
}

}  // namespace tramvolta::app
