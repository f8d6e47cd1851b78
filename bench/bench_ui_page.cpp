// Cost of the user interface on one page of about 400 elements (a canvas, nested panels with
// images, texts and buttons, a scroll view whose content is a fitted vertical layout of rows):
// the frame turn, a tap on a button, the back key, the draw list, and a frame in which one
// element moved. Each runs on a world with no other objects and with 10 000 of them (a
// streamed track's worth of segments and their parts), which the back key must not visit.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"

namespace {

using namespace tramvolta::platform;

constexpr float kFrame = 1.0f / 60.0f;

class Closer final : public BehaviourOf<Closer>, public BackKeyHandler {
 public:
  bool OnBackKey() override {
    ++presses;
    return used;
  }
  bool used = false;
  int presses = 0;
};

// Stands for a game behaviour on the world's objects: something the walk would have to look at.
class Marker final : public BehaviourOf<Marker> {};

RectTransform& Element(World& world, const std::string& name, SceneObject& parent, Vector2 position,
                       Vector2 size) {
  SceneObject& o = world.CreateObject(name, &parent);
  RectTransform& rt = o.AddBehaviour<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

void Labelled(World& world, SceneObject& parent, const std::string& name) {
  Element(world, name + "Icon", parent, {4, 4}, {32, 32}).Object().AddBehaviour<Image>();
  Text& text =
      Element(world, name + "Label", parent, {40, 4}, {120, 32}).Object().AddBehaviour<Text>();
  text.text = name;
  text.raycastTarget = false;
}

struct Page {
  explicit Page(int otherObjects) {
    for (int i = 0; i < otherObjects / 10; ++i) {
      SceneObject& segment = world.CreateObject("Segment" + std::to_string(i));
      segment.AddBehaviour<Marker>();
      for (int j = 0; j < 9; ++j)
        world.CreateObject("Part", &segment).AddBehaviour<Marker>();
    }
    world.CreateObject("Camera").AddBehaviour<Closer>();

    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddBehaviour<Canvas>();
    canvas.AddBehaviour<RectTransform>();
    // Eight panels of four rows, each row an icon, a label and a button with its own label.
    for (int p = 0; p < 8; ++p) {
      RectTransform& panel = Element(world, "Panel" + std::to_string(p), canvas,
                                     {float(p % 2) * 240, float(p / 2) * 100}, {240, 100});
      panel.Object().AddBehaviour<Image>();
      for (int r = 0; r < 4; ++r) {
        std::string name = "P" + std::to_string(p) + "R" + std::to_string(r);
        RectTransform& row = Element(world, name, panel.Object(), {0, float(r) * 25}, {240, 25});
        Labelled(world, row.Object(), name);
        RectTransform& button = Element(world, name + "Button", row.Object(), {170, 2}, {60, 20});
        button.Object().AddBehaviour<Image>();
        button.Object().AddBehaviour<Button>();
        Labelled(world, button.Object(), name + "Caption");
      }
    }
    // A scroll view over a fitted column of 48 rows.
    RectTransform& view = Element(world, "List", canvas, {20, 420}, {440, 360});
    view.Object().AddBehaviour<Image>();
    view.Object().AddBehaviour<RectMask>();
    ScrollRect& scroll = view.Object().AddBehaviour<ScrollRect>();
    scroll.horizontal = false;
    SceneObject& content = world.CreateObject("Content", &view.Object());
    RectTransform& contentRt = content.AddBehaviour<RectTransform>();
    contentRt.anchorMin = {0, 1};
    contentRt.anchorMax = {1, 1};
    contentRt.pivot = {0.5f, 1};
    contentRt.sizeDelta = {0, 0};
    VerticalLayoutGroup& column = content.AddBehaviour<VerticalLayoutGroup>();
    column.spacing = 4;
    column.controlChildWidth = column.controlChildHeight = true;
    content.AddBehaviour<ContentSizeFitter>().verticalFit = FitMode::preferredSize;
    scroll.content = BehaviourRef<RectTransform>(contentRt);
    for (int r = 0; r < 48; ++r) {
      std::string name = "Row" + std::to_string(r);
      RectTransform& row = Element(world, name, content, {}, {440, 40});
      row.Object().AddBehaviour<Image>();
      row.Object().AddBehaviour<LayoutElement>().preferredHeight = 40;
      Labelled(world, row.Object(), name);
      RectTransform& buy = Element(world, name + "Buy", row.Object(), {360, 4}, {70, 32});
      buy.Object().AddBehaviour<Image>();
      buy.Object().AddBehaviour<Button>();
    }
    // A box over the page that takes the back key, as a settings box would.
    RectTransform& box = Element(world, "Box", canvas, {40, 200}, {400, 200});
    box.Object().AddBehaviour<Image>();
    box.Object().AddBehaviour<Closer>().used = true;
    Labelled(world, box.Object(), "BoxTitle");
    moving = &Element(world, "Badge", canvas, {10, 10}, {20, 20});
    moving->Object().AddBehaviour<Image>();

    ui.Update(kFrame);
    button = canvas.Children()[0].Get()->Children()[0].Get()->Children()[2].Get();
    target = PlacementOf(*button).ScreenRect().Center();
  }

  World world;
  UserInterface ui{world};
  RectTransform* moving = nullptr;
  SceneObject* button = nullptr;
  Vector2 target;
};

void Args(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(10000)->ArgName("others");
}

void BM_UiFrame(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)));
  for (auto _ : state)
    page.ui.Update(kFrame);
}
BENCHMARK(BM_UiFrame)->Apply(Args);

void BM_UiFrameOneElementMoved(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)));
  float x = 0;
  for (auto _ : state) {
    x = x > 100 ? 0 : x + 1;
    page.moving->anchoredPosition.x = x;
    page.ui.Update(kFrame);
  }
}
BENCHMARK(BM_UiFrameOneElementMoved)->Apply(Args);

void BM_PressAndRelease(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    page.ui.PressPointer(0, page.target);
    page.ui.ReleasePointer(0, page.target);
  }
}
BENCHMARK(BM_PressAndRelease)->Apply(Args);

void BM_BackKey(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)));
  for (auto _ : state)
    page.ui.PressBackKey();
}
BENCHMARK(BM_BackKey)->Apply(Args);

void BM_DrawList(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)));
  page.ui.Update(kFrame);
  for (auto _ : state)
    benchmark::DoNotOptimize(page.ui.DrawList());
}
BENCHMARK(BM_DrawList)->Apply(Args);

// A frame as the game has it: the layout turn, then the drawing's draw list.
void BM_UiFrameAndDrawList(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    page.ui.Update(kFrame);
    benchmark::DoNotOptimize(page.ui.DrawList());
  }
}
BENCHMARK(BM_UiFrameAndDrawList)->Apply(Args);

void BM_PageSize(benchmark::State& state) {
  Page page(0);
  std::size_t elements = 0;
  for (auto _ : state)
    elements = page.world.ObjectCount();
  state.counters["objects"] = static_cast<double>(elements);
  state.counters["drawn"] = static_cast<double>(page.ui.DrawList().size());
}
BENCHMARK(BM_PageSize)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
