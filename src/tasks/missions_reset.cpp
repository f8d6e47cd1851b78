// The current mission and challenge put back to their stored state for a new run, and the
// in-run panels that show their progress.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/utf8.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/modules.h"
#include "tasks/task_panels.h"

namespace tramvolta {

using platform::SceneObject;

namespace {

// The fields of a task line, split at every ";" (empty fields kept).
std::vector<std::string_view> Fields(std::string_view line) {
  // The views point into the caller's text, so they must not outlive it or be used after it
  // changes.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // "a;;b" gives "a", "" and "b"; a closing ";" adds one last empty field, and an empty line gives
  // a single empty field, so the result has at least one entry.
  while (true) {
    const std::size_t end = line.find(';', start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

// A line with too few fields reads as if the rest were empty, instead of indexing past the end.
std::string_view Field(const std::vector<std::string_view>& fields, std::size_t index) {
  return index < fields.size() ? fields[index] : std::string_view();
}

// One entry per character of the word. A byte that does not start a well-formed character
// stands for itself, so a damaged word still has one letter per byte rather than none.
std::vector<std::string> Letters(std::string_view word) {
  std::vector<std::string> letters;
  while (!word.empty()) {
    char32_t codePoint = 0;
    std::size_t length = platform::Utf8SequenceLength(word, &codePoint);
    // At least one byte must go each time round, or the loop would not end on a damaged word.
    if (length == 0) length = 1;
    letters.emplace_back(word.substr(0, length));
    word.remove_prefix(length);
  }
  return letters;
}

constexpr Colour kLetterCollected{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Colour kLetterMissing{0.0f, 40.0f / 255.0f, 70.0f / 255.0f, 1.0f};

}  // namespace

// With no stored mission the counters keep their values. Otherwise fields 2 to 5 are read,
// counting from 0: "a;b;1;10;2;5" gives item index 1, 10 items needed, bonus index 2 and bonus
// total 5. The run's own count starts again at 0.
void Modules::ResetMissions() {
  if (dataMissionsUse.empty()) return;
  const std::vector<std::string_view> fields = Fields(dataMissionsUse);
  indexItemMissions = IntParseFast(Field(fields, 2));
  totalItemMissions = IntParseFast(Field(fields, 3));
  indexBonusMissions = IntParseFast(Field(fields, 4));
  totalBonusMissions = IntParseFast(Field(fields, 5));
  runItemMissions = 0;
}

void Modules::ResetChallenge() {
  if (dataChallengeUse.empty()) return;
  const std::vector<std::string_view> fields = Fields(dataChallengeUse);
  // The word is split by character, not by byte, because the panel makes one label for each entry.
  listTextRequire = Letters(Field(fields, 2));
  listTextColect.clear();
  indexBonusChallenge = IntParseFast(Field(fields, 3));
  const std::string_view range = Field(fields, 4);
  const std::size_t comma = range.find(',');
  // "3,6" gives min 3 and max 6. Without a comma, substr takes the whole field, so "4" gives 4 for
  // both ends.
  const int min = IntParseFast(range.substr(0, comma));
  const int max = comma == std::string_view::npos ? min : IntParseFast(range.substr(comma + 1));
  totalBonusChallenge = platform::Services::GetRandom().Range(min, max);
}

// Unlike the MissionsPanel routine of the same name, this has no object to fall back on: without a
// registered panel nothing is refreshed.
void Modules::UpdateValueMissions() {
  RefreshMissionsPanel(panelMissions.Get());
}

void Modules::UpdateValueChallenge() {
  RefreshChallengePanel(panelChallenge.Get());
}

void RefreshMissionsPanel(SceneObject* panel) {
  if (panel == nullptr) return;
  if (SceneObject* icon = Modules::GetChildObject(panel, "IconMissions")) {
    if (auto* image = icon->GetBehaviour<platform::Image>()) {
      // An index outside the list leaves the icon as it was, and the count below is still written.
      if (Modules::indexItemMissions >= 0 &&
          static_cast<std::size_t>(Modules::indexItemMissions) < Modules::listMissions.size())
        image->sprite =
            Modules::listMissions[static_cast<std::size_t>(Modules::indexItemMissions)].icon;
    }
  }
  // The label may sit inside a child of the same name; the inner one is preferred and the outer
  // one is used when there is no inner one.
  SceneObject* outer = Modules::GetChildObject(panel, "TextMissions");
  SceneObject* inner = Modules::GetChildObject(outer, "TextMissions");
  SceneObject* labelObject = inner != nullptr ? inner : outer;
  if (labelObject == nullptr) return;
  if (auto* label = labelObject->GetBehaviour<platform::Text>()) {
    label->text =
        std::to_string(Modules::runItemMissions) + "/" + std::to_string(Modules::totalItemMissions);
  }
}

// Rebuilds the row from its "Text" child, which is kept as the pattern for the other letters.
// Everything else under "Content" is removed first, so repeated refreshes do not pile up labels.
void RefreshChallengePanel(SceneObject* panel) {
  if (panel == nullptr) return;
  SceneObject* content = panel->FindChild("Content");
  if (content == nullptr) return;
  SceneObject* first = content->FindChild("Text");
  // Gathered before anything is detached, because SetParent changes the list of children this loop
  // walks.
  std::vector<SceneObject*> others;
  for (const ObjectHandle& child : content->Children()) {
    if (SceneObject* c = child.Get(); c != nullptr && c != first) others.push_back(c);
  }
  platform::World& world = content->GetWorld();
  for (SceneObject* other : others) {
    // Out of the row at once, though destruction waits for the frame's end.
    other->SetParent(nullptr, false);
    world.Destroy(*other);
  }
  if (first == nullptr) return;
  const std::size_t collected = Modules::listTextColect.size();
  // For "CAT" with one letter collected, "Text" shows C in the collected colour, while the copies
  // "Text1" and "Text2" show A and T in the missing one.
  for (std::size_t i = 0; i < Modules::listTextRequire.size(); ++i) {
    SceneObject* letter = i == 0 ? first : &world.Instantiate(*first, content);
    if (i > 0) letter->SetName("Text" + std::to_string(i));
    if (auto* label = letter->GetBehaviour<platform::Text>()) {
      label->text = Modules::listTextRequire[i];
      // Only the number of collected letters counts here, not which they are: the colour fills the
      // word from its first letter.
      label->colour = i < collected ? kLetterCollected : kLetterMissing;
    }
  }
}

}  // namespace tramvolta
