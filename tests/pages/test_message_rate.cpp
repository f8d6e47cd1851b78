// The rate box: rating is remembered and stored, closing is not; both close the box once.
#include "pages/message_rate.h"

#include "state/modules.h"
#include "state/state_test.h"

namespace tramvolta {
namespace {

class MessageRateTest : public test_support::StateTest {
 protected:
  MessageRate& Box() {
    platform::SceneObject& box = world.CreateObject("MessageRate");
    return box.AddBehaviour<MessageRate>();
  }
};

TEST_F(MessageRateTest, RatingIsRememberedAndClosingIsNot) {
  struct Case {
    bool rate;
    int clickRate;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    Modules::clickRate = 0;
    MessageRate& box = Box();
    box.StartShowMessage();
    if (c.rate) {
      box.ButtonRateClick();
    } else {
      box.ButtonCloseClick();
    }
    // Without a closing animation the box goes at once.
    EXPECT_FALSE(box.Object().ActiveSelf());
    EXPECT_EQ(Modules::clickRate, c.clickRate);
    Modules::clickRate = 0;
    Modules::LoadDataSave();
    EXPECT_EQ(Modules::clickRate, c.clickRate) << "as stored";
  }
}

}  // namespace
}  // namespace tramvolta
