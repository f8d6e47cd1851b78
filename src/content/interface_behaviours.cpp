// The behaviour types of the user interface that scene files may name: the canvas, its
// widgets and layouts, the 2D bodies of its panels, and the main page with its boxes and
// buttons.
#include "content/behaviour_registry.h"
#include "pages/button_item_buy.h"
#include "pages/guide_arrow.h"
#include "pages/message_rate.h"
#include "pages/page_main_game.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/rigidbody_2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_area.h"

namespace tramvolta::content {

using namespace platform;

void RegisterInterfaceBehaviours(BehaviourFactory& f) {
  f.Register<Canvas>("Canvas");
  f.Register<RectTransform>("RectTransform");
  f.Register<Image>("Image");
  f.Register<Text>("Text");
  f.Register<Button>("Button");
  f.Register<TouchArea>("TouchArea");
  f.Register<Slider>("Slider");
  f.Register<InputField>("InputField");
  f.Register<ScrollRect>("ScrollRect");
  f.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  f.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  f.Register<GridLayoutGroup>("GridLayoutGroup");
  f.Register<LayoutElement>("LayoutElement");
  f.Register<ContentSizeFitter>("ContentSizeFitter");
  f.Register<RectMask>("RectMask");
  f.Register<Rigidbody2D>("Rigidbody2D");
  f.Register<BoxCollider2D>("BoxCollider2D");
  f.Register<PageMainGame>("PageMainGame");
  f.Register<MessageRate>("MessageRate");
  f.Register<ButtonItemBuy>("ButtonItemBuy");
  f.Register<GuideArrow>("GuideArrow");
}

}  // namespace tramvolta::content
