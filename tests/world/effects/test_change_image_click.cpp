// The list entry's highlight: a click sends the entry's code to the handler on the main
// camera's object and highlights; the highlight shows the front picture, puts the preview on
// the drawn layer and spins it; un-highlighting reverses all three.
#include "world/effects/change_image_click.h"

#include <memory>
#include <string>
#include <vector>

#include "effects_test.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "world/effects/rotate_effects.h"

namespace tramvolta {
namespace {

// What the hero page's handler heard.
class HeardClicks final : public platform::BehaviourOf<HeardClicks> {
 public:
  // Registers the handler under the name that the tests pass to ButtonClick; the message finds it
  // by this text, not by the C++ method.
  static void DeclareRoutines(platform::RoutinesOf<HeardClicks>& r) {
    r.Add("ButtonHeroClick", &HeardClicks::ButtonHeroClick);
  }
  void ButtonHeroClick(std::string code) { codes.push_back(std::move(code)); }
  std::vector<std::string> codes;
};

// A list entry with a picture, a preview that has a child of its own, and a turntable that spins,
// beside a camera object that records the codes it is sent. The members are built in declaration
// order from the inherited world, and the constructor body then fills in the entry's settings. The
// camera object carries the main camera's tag but no Camera component, so at first only the tag
// can lead a message to it.
class ChangeImageClickTest : public test_support::EffectsTest {
 protected:
  ChangeImageClickTest() {
    world.DefineLayer(11, "ZNV-Night");
    camera.SetTag("MainCamera");
    entry.codeObject = "hero3";
    entry.spriteFrontButton = front;
    entry.spriteOriginButton = origin;
    entry.colorFontButton = {1, 0.8f, 0, 1};
    entry.colorOriginButton = {0.5f, 0.5f, 0.5f, 1};
    spinner.originAngle = {0, 180, 0};
  }

  platform::SceneObject& camera = world.CreateObject("Main Camera");
  HeardClicks& heard = camera.AddBehaviour<HeardClicks>();
  platform::SceneObject& object = world.CreateObject("Hero3");
  platform::Image& frame = object.AddBehaviour<platform::Image>();
  ChangeImageClick& entry = object.AddBehaviour<ChangeImageClick>();
  platform::SceneObject& preview = world.CreateObject("Preview", &object);
  platform::SceneObject& previewPart = world.CreateObject("Body", &preview);
  platform::SceneObject& turntable = world.CreateObject("Turntable", &object);
  RotateZModels& spinner = turntable.AddBehaviour<RotateZModels>();
  std::shared_ptr<platform::Sprite> front = std::make_shared<platform::Sprite>();
  std::shared_ptr<platform::Sprite> origin = std::make_shared<platform::Sprite>();
};

TEST_F(ChangeImageClickTest, AClickSendsTheCodeToTheMainCameraAndHighlights) {
  // The argument names the routine to call on the camera's object; what that routine receives is
  // the entry's own codeObject, "hero3".
  EXPECT_TRUE(entry.CallRoutine("ButtonClick", std::string("ButtonHeroClick")));
  EXPECT_EQ(heard.codes, (std::vector<std::string>{"hero3"}));
  EXPECT_EQ(frame.sprite, front);
  EXPECT_TRUE(spinner.startStatus);
}

TEST_F(ChangeImageClickTest, OpeningAndClosingSwitchPictureLayerAndSpin) {
  // Both start on the layer defined in the fixture, so the move to layer 0 is a visible change.
  // The child is checked too, because the switch must reach below the preview itself.
  preview.SetLayer(11);
  previewPart.SetLayer(11);
  entry.OpenImageFront();
  EXPECT_EQ(frame.sprite, front);
  EXPECT_EQ(frame.colour, entry.colorFontButton);
  EXPECT_EQ(preview.Layer(), 0);
  EXPECT_EQ(previewPart.Layer(), 0);
  EXPECT_TRUE(spinner.startStatus);

  // Lets the turntable turn for five physics steps, so that the last check shows closing brings it
  // back to its originAngle of 180 degrees about y. The small tolerance allows for rounding in the
  // angles.
  Steps(5);
  entry.CloseImageFront();
  EXPECT_EQ(frame.sprite, origin);
  EXPECT_EQ(frame.colour, entry.colorOriginButton);
  EXPECT_EQ(preview.Layer(), 11);
  EXPECT_EQ(previewPart.Layer(), 11);
  EXPECT_FALSE(spinner.startStatus);
  EXPECT_NEAR(turntable.EulerAngles().y, 180, 1e-2f);
}

TEST_F(ChangeImageClickTest, AnEntryWithoutPreviewOrSpinnerOnlyChangesItsPicture) {
  platform::SceneObject& bare = world.CreateObject("Board1");
  platform::Image& image = bare.AddBehaviour<platform::Image>();
  ChangeImageClick& plain = bare.AddBehaviour<ChangeImageClick>();
  plain.spriteFrontButton = front;
  plain.OpenImageFront();
  EXPECT_EQ(image.sprite, front);
  plain.CloseImageFront();
  // No spriteOriginButton was set on this entry, so closing puts back an empty picture instead of
  // keeping the front one.
  EXPECT_EQ(image.sprite, nullptr);
}

TEST_F(ChangeImageClickTest, WithoutATaggedObjectTheCameraMarkedMainTakesTheMessage) {
  // Takes away the only mark that the lookup by tag could find.
  camera.SetTag(std::string(platform::SceneObject::kUntagged));
  entry.ButtonClick("ButtonHeroClick");
  EXPECT_TRUE(heard.codes.empty());  // no main camera at all: only the highlight shows
  EXPECT_EQ(frame.sprite, front);
  // The flag goes on the object that holds the handler, so the fallback lookup now ends there. The
  // list then holds one code, not two: the earlier click was dropped, not kept for later.
  camera.AddBehaviour<platform::Camera>().isMainCamera = true;
  entry.ButtonClick("ButtonHeroClick");
  EXPECT_EQ(heard.codes, (std::vector<std::string>{"hero3"}));
}

}  // namespace
}  // namespace tramvolta
