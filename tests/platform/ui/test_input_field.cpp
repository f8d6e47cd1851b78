// The input field: focus by a press, typed text within the limit, the placeholder, and the end
// of editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "ui_scene.h"

namespace tramvolta::platform::ui_test {
namespace {

using Lines = std::vector<std::string>;

TEST(TypedText, KeepsWellFormedPrintableCharactersOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"Tramvolta 7", "Tramvolta 7"},
      {"héllo 😀 東京", "héllo 😀 東京"},
      {"a\nb\tc\r", "abc"},      // line breaks and tabs: one line only
      {"\x01x\x7F", "x"},        // control characters
      {"x\xC2\x85y", "xy"},      // a C1 control character
      {"ok\xFFok", "okok"},      // a byte that starts nothing
      {"cut \xC3", "cut "},      // a sequence cut short
      {"\xC0\xAF", ""},          // an overlong slash
      {"\xED\xA0\x80", ""},      // a surrogate
      {"\xF4\x90\x80\x80", ""},  // beyond the last code point
  };
  for (const auto& [typed, kept] : cases) {
    EXPECT_EQ(CleanTypedText(typed), kept) << typed;
  }
  EXPECT_EQ(CharacterCount("héllo 😀"), 7u);
}

class InputFieldTest : public UiScene {
 protected:
  void SetUp() override {
    SceneObject& canvas = MakeCanvas();
    SceneObject& object = Panel("NameField", canvas, 100, 100, 200, 40);
    field = &object.AddBehaviour<InputField>();
    SceneObject& label = world.CreateObject("Text", &object);
    label.AddBehaviour<RectTransform>().Stretch();
    SceneObject& hint = world.CreateObject("Placeholder", &object);
    hint.AddBehaviour<RectTransform>().Stretch();
    hint.AddBehaviour<Text>().text = "Your name";
    field->textComponent = BehaviourRef<Text>(label.AddBehaviour<Text>());
    field->placeholder = BehaviourRef<Text>(*hint.GetBehaviour<Text>());
    field->characterLimit = 5;
    field->onValueChanged.push_back({page.Object().Handle(), "Name", {}});
    field->onEndEdit.push_back({page.Object().Handle(), "Ping", {}});
  }

  const Text& Label() const { return *field->textComponent.Get(); }
  bool PlaceholderShown() const { return field->placeholder.Get()->Enabled(); }

  Calls& page = MakeCalls();
  InputField* field = nullptr;
};

TEST_F(InputFieldTest, APressFocusesItAndTypedTextGoesInWithinTheLimit) {
  ui.TypeText("ignored");  // nothing has the focus yet
  EXPECT_EQ(field->Value(), "");
  EXPECT_TRUE(PlaceholderShown());

  Tap({150, 120});
  EXPECT_EQ(ui.FocusedField(), field);
  ui.TypeText("Jo");
  ui.TypeText("sé\nMaría");  // the line break is dropped; five characters in all
  EXPECT_EQ(field->Value(), "JoséM");
  EXPECT_EQ(Label().text, "JoséM");
  EXPECT_FALSE(PlaceholderShown());
  ui.PressEditKey(EditKey::backspace);
  ui.PressEditKey(EditKey::backspace);  // the é, both of its bytes
  EXPECT_EQ(field->Value(), "Jos");
  EXPECT_EQ(page.log, (Lines{"Name Jo", "Name JoséM", "Name José", "Name Jos"}));
}

TEST_F(InputFieldTest, MarkupTypedInIsShownAsTyped) {
  field->characterLimit = 0;
  Tap({150, 120});
  ui.TypeText("<color=red>x</color>");
  EXPECT_EQ(Label().text, "<color=red>x</color>");
  EXPECT_FALSE(Label().richText);
}

TEST_F(InputFieldTest, EditingEndsOnSubmitOrAPressElsewhere) {
  Tap({150, 120});
  ui.TypeText("Ann");
  ui.PressEditKey(EditKey::submit);
  EXPECT_EQ(ui.FocusedField(), nullptr);
  ui.TypeText("x");
  EXPECT_EQ(field->Value(), "Ann");

  Tap({150, 120});
  Tap({400, 700});  // away from the field
  EXPECT_EQ(ui.FocusedField(), nullptr);
  EXPECT_EQ(page.log, (Lines{"Name Ann", "Ping", "Ping"}));

  field->SetValue("");
  EXPECT_TRUE(PlaceholderShown());
  field->interactable = false;
  Tap({150, 120});
  EXPECT_EQ(ui.FocusedField(), nullptr);
}

}  // namespace
}  // namespace tramvolta::platform::ui_test
