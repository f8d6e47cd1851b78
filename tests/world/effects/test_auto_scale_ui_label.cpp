// The self-sizing label: the backdrop is as wide as a fixed start plus a width per 16-bit unit
// of the text, and the text's rectangle keeps its starting margin and the backdrop's height.
#include "world/effects/auto_scale_ui_label.h"

#include "effects_test.h"
#include "support/ui_elements.h"

namespace tramvolta {
namespace {

TEST(AutoScaleUILabelLengthTest, TextsAreCountedInSixteenBitUnits) {
  struct Case {
    const char* text;
    std::size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"Tramvolta", 9},
      {"Tiếng Việt", 10},  // precomposed letters count once
      {"日本語", 3},
      {"عربى", 4},
      {"\xF0\x9F\x87\xBB\xF0\x9F\x87\xB3", 4},  // a flag: two letters past U+FFFF
      {"a\xFF"
       "b",
       3},  // a bad byte counts as one character
  };
  for (const Case& c : cases)
    EXPECT_EQ(AutoScaleUILabel::Utf16Length(c.text), c.units) << c.text;
}

class AutoScaleUILabelTest : public test_support::EffectsTest {
 protected:
  AutoScaleUILabelTest() {
    text.text = "Hi";
    label.background = platform::BehaviourRef<platform::RectTransform>(
        *backdrop.GetBehaviour<platform::RectTransform>());
    label.widthStart = 50;
    label.widthPerUnit = 10;
  }
  platform::Vector2 SizeOf(const platform::SceneObject& o) const {
    return o.GetBehaviour<platform::RectTransform>()->Size();
  }

  platform::SceneObject& canvas = test_support::AddCanvas(world, "Canvas");
  platform::SceneObject& backdrop =
      test_support::AddElement(world, "Backdrop", canvas, {0, 0}, 10, 10, 120, 40);
  platform::SceneObject& textObject =
      test_support::AddElement(world, "Text", backdrop, {0, 0}, 8, 0, 100, 30);
  platform::Text& text = textObject.AddBehaviour<platform::Text>();
  AutoScaleUILabel& label = textObject.AddBehaviour<AutoScaleUILabel>();
};

TEST_F(AutoScaleUILabelTest, TheBackdropAndTheTextFollowTheTextsLength) {
  Steps(1);
  EXPECT_FLOAT_EQ(label.deltaWidth, 20);
  struct Case {
    const char* text;
    float backdropWidth;
  };
  for (const Case& c : {Case{"Hi", 70}, Case{"Hello there", 160}, Case{"", 50}}) {
    SCOPED_TRACE(c.text);
    text.text = c.text;
    Steps(1);
    EXPECT_FLOAT_EQ(SizeOf(backdrop).x, c.backdropWidth);
    EXPECT_FLOAT_EQ(SizeOf(backdrop).y, 40);  // height unchanged
    EXPECT_FLOAT_EQ(SizeOf(textObject).x, c.backdropWidth - 20);
    EXPECT_FLOAT_EQ(SizeOf(textObject).y, 40);
  }
}

}  // namespace
}  // namespace tramvolta
