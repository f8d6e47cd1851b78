#include "platform/ui/user_interface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/ui/behaviour_lookup.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace tramvolta::platform {

using namespace vector2_ops;

namespace {

// Calls `visit(object, placement, clip)` for every active object below `object` and itself,
// depth first in child order, with the clip of the RectMasks above it.
template <class F>
void WalkTree(const SceneObject& object, const Placement& placement, std::optional<Rectangle> clip,
              F& visit) {
  // An object destroyed this frame is gone for the player already.
  if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
  visit(object, placement, clip);
  if (LiveBehaviour<RectMask>(object) != nullptr) {
    Rectangle own = placement.ScreenRect();
    clip = clip ? clip->Intersect(own) : own;
  }
  for (const ObjectHandle& handle : object.Children()) {
    if (const SceneObject* child = handle.Get())
      WalkTree(*child, ChildPlacement(placement, *child), clip, visit);
  }
}

template <class F>
void ForEachInDrawOrder(const std::vector<Canvas*>& canvases, F&& visit) {
  for (const Canvas* canvas : canvases) {
    const SceneObject& root = canvas->Object();
    WalkTree(root, RootPlacement(root), std::nullopt, visit);
  }
}

// Every live behaviour of interface type T on an object, gathered before any is called, so
// that a call that adds behaviours does not disturb the walk.
template <class T>
std::vector<std::pair<Behaviour*, T*>> LiveHandlers(const SceneObject& object) {
  std::vector<std::pair<Behaviour*, T*>> found;
  for (const auto& b : object.Behaviours()) {
    if (!b->IsActiveAndEnabled()) continue;
    if (T* t = As<T>(b.get())) found.emplace_back(b.get(), t);
  }
  return found;
}

// One event to every live pointer handler of the object; one that an earlier handler switched
// off is skipped.
template <class F>
void Deliver(SceneObject* target, F&& call) {
  if (target == nullptr) return;
  for (auto [behaviour, handler] : LiveHandlers<PointerHandler>(*target)) {
    if (behaviour->IsActiveAndEnabled()) call(*handler);
  }
}

// The object that takes a press on `hit`: the nearest at or above it with a pointer handler.
SceneObject* HandlerObjectAt(SceneObject* hit) {
  for (SceneObject* o = hit; o != nullptr; o = o->Parent()) {
    if (LiveBehaviour<PointerHandler>(*o) != nullptr) return o;
  }
  return nullptr;
}

bool TakesOverDrags(const SceneObject& object) {
  for (auto [behaviour, handler] : LiveHandlers<PointerHandler>(object)) {
    if (handler->TakesOverDrags()) return true;
  }
  return false;
}

// The object above `target` that takes over a drag begun on it, unless `target` itself does.
SceneObject* DragTakerAbove(const SceneObject& target) {
  if (TakesOverDrags(target)) return nullptr;
  for (SceneObject* o = target.Parent(); o != nullptr; o = o->Parent()) {
    if (TakesOverDrags(*o)) return o;
  }
  return nullptr;
}

void CollectBackKeyHandlers(const SceneObject& object,
                            std::vector<std::pair<Behaviour*, BackKeyHandler*>>& out) {
  auto found = LiveHandlers<BackKeyHandler>(object);
  out.insert(out.end(), found.begin(), found.end());
}

}  // namespace

UserInterface::UserInterface(World& world, Vector2 screenSize)
    : world_(world), screenSize_(kReferenceResolution) {
  SetScreenSize(screenSize);
  world_.AddFrameService(*this);
}

UserInterface::~UserInterface() {
  world_.RemoveFrameService(*this);
}

void UserInterface::SetScreenSize(const Vector2& pixels) {
  if (!(pixels.x > 0 && pixels.y > 0) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
    Log::Warning("the screen size " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y) +
                 " is not a size; the user interface keeps " + std::to_string(screenSize_.x) +
                 " x " + std::to_string(screenSize_.y));
    return;
  }
  screenSize_ = pixels;
}

float UserInterface::DragThreshold() const {
  return kDragThresholdReference *
         CanvasScaleFor(screenSize_, kReferenceResolution, CanvasScaling::expand, 0);
}

// ---------------------------------------------------------------- the frame turn

void UserInterface::SampleAnimation(float /*deltaTime*/) {
  Update(world_.GetTime().unscaledDeltaTime);
}

void UserInterface::Update(float unscaledDeltaTime) {
  Refresh();
  std::vector<ScrollRect*> scrolls;
  ForEachInDrawOrder(Canvases(),
                     [&](const SceneObject& o, const Placement&, const std::optional<Rectangle>&) {
                       for (auto [behaviour, scroll] : LiveHandlers<ScrollRect>(o))
                         scrolls.push_back(scroll);
                     });
  for (ScrollRect* scroll : scrolls) {
    if (scroll->IsActiveAndEnabled()) scroll->Advance(unscaledDeltaTime);
  }
}

void UserInterface::Refresh() {
  for (const ObjectHandle& handle : world_.Roots()) {
    SceneObject* root = handle.Get();
    if (root == nullptr) continue;
    if (Canvas* canvas = FindBehaviour<Canvas>(*root)) {
      canvas->SetScreenSize(screenSize_);
      if (canvas->IsActiveAndEnabled()) ApplyLayout(*root);
    }
  }
}

// ---------------------------------------------------------------- what is shown

std::vector<Canvas*> UserInterface::Canvases() const {
  std::vector<Canvas*> canvases;
  for (const ObjectHandle& handle : world_.Roots()) {
    SceneObject* root = handle.Get();
    if (root == nullptr || !root->ActiveInHierarchy()) continue;
    if (Canvas* canvas = LiveBehaviour<Canvas>(*root)) canvases.push_back(canvas);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return canvases;
}

std::vector<DrawItem> UserInterface::CollectDrawList() const {
  std::vector<DrawItem> items;
  for (const Canvas* canvas : Canvases()) {
    const SceneObject& root = canvas->Object();
    auto visit = [&](const SceneObject& o, const Placement& placement,
                     const std::optional<Rectangle>& clip) {
      for (const auto& b : o.Behaviours()) {
        if (!b->IsActiveAndEnabled()) continue;
        DrawItem item{canvas, &o, As<const Image>(b.get()), As<const Text>(b.get()), {}, clip};
        if (item.image == nullptr && item.text == nullptr) continue;
        item.screenRect = placement.ScreenRect();
        items.push_back(item);
      }
    };
    WalkTree(root, RootPlacement(root), std::nullopt, visit);
  }
  return items;
}

std::vector<DrawItem> UserInterface::DrawList() {
  Refresh();
  return CollectDrawList();
}

SceneObject* UserInterface::RaycastNow(const Vector2& screen) const {
  std::vector<DrawItem> items = CollectDrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    bool target = it->image != nullptr ? it->image->raycastTarget : it->text->raycastTarget;
    if (!target || !it->screenRect.Contains(screen)) continue;
    if (it->clip && !it->clip->Contains(screen)) continue;
    return const_cast<SceneObject*>(it->object);
  }
  return nullptr;
}

SceneObject* UserInterface::Raycast(const Vector2& screen) {
  Refresh();
  return RaycastNow(screen);
}

// ---------------------------------------------------------------- pointers

void UserInterface::PressPointer(int pointerId, const Vector2& screen) {
  // A press on a pointer still held means its release was lost; end that press first.
  if (auto it = pointers_.find(pointerId); it != pointers_.end()) {
    EndPress(pointerId, it->second.lastPosition, nullptr);
  }
  Refresh();
  pointerPosition_ = screen;
  BeginPress(pointerId, screen, HandlerObjectAt(RaycastNow(screen)));
}

void UserInterface::MovePointer(int pointerId, const Vector2& screen) {
  pointerPosition_ = screen;
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  PointerState& state = it->second;
  PointerEvent event{pointerId, screen, screen - state.lastPosition, state.pressPosition};
  state.lastPosition = screen;
  SceneObject* target = state.target.Get();
  if (!state.pastThreshold && target != nullptr) {
    Vector2 moved = screen - state.pressPosition;
    if (std::hypot(moved.x, moved.y) >= DragThreshold()) {
      state.pastThreshold = true;
      if (SceneObject* taker = DragTakerAbove(*target)) {
        // The drag belongs to the scroll view or slider above: the press on the element
        // beneath ends without a click, and the taker's press starts here.
        state.clickable = false;
        state.target = taker->Handle();
        Deliver(target, [&](PointerHandler& h) { h.OnPointerUp(event); });
        PointerEvent down{pointerId, screen, {}, event.pressPosition};
        Deliver(taker, [&](PointerHandler& h) { h.OnPointerDown(down); });
        return;
      }
    }
  }
  Deliver(target, [&](PointerHandler& h) { h.OnDrag(event); });
}

void UserInterface::ReleasePointer(int pointerId, const Vector2& screen) {
  pointerPosition_ = screen;
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  if (screen != it->second.lastPosition) MovePointer(pointerId, screen);
  if (!pointers_.contains(pointerId)) return;  // a drag handler ended it
  Refresh();
  EndPress(pointerId, screen, HandlerObjectAt(RaycastNow(screen)));
}

void UserInterface::BeginPress(int pointerId, const Vector2& screen, SceneObject* target) {
  UpdateFocus(target);
  PointerState state;
  if (target != nullptr) state.target = target->Handle();
  state.pressPosition = screen;
  state.lastPosition = screen;
  pointers_[pointerId] = state;
  PointerEvent event{pointerId, screen, {}, screen};
  Deliver(target, [&](PointerHandler& h) { h.OnPointerDown(event); });
}

void UserInterface::EndPress(int pointerId, const Vector2& screen, SceneObject* releasedOver) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // Out of the table before any handler runs, so that a handler may press again.
  PointerState state = it->second;
  pointers_.erase(it);
  SceneObject* target = state.target.Get();
  PointerEvent event{pointerId, screen, screen - state.lastPosition, state.pressPosition};
  Deliver(target, [&](PointerHandler& h) { h.OnPointerUp(event); });
  if (state.clickable && target != nullptr && target == releasedOver) {
    Deliver(target, [&](PointerHandler& h) { h.OnPointerClick(event); });
  }
}

// ---------------------------------------------------------------- keys and text

void UserInterface::PressBackKey() {
  backKeyFrame_ = world_.GetTime().frameCount + 1;
  std::vector<std::pair<Behaviour*, BackKeyHandler*>> onCanvases;
  std::vector<std::pair<Behaviour*, BackKeyHandler*>> elsewhere;
  std::vector<Canvas*> canvases = Canvases();
  ForEachInDrawOrder(canvases,
                     [&](const SceneObject& o, const Placement&, const std::optional<Rectangle>&) {
                       CollectBackKeyHandlers(o, onCanvases);
                     });
  auto walk = [&](auto& self, const SceneObject& o) -> void {
    if (!o.ActiveInHierarchy()) return;
    CollectBackKeyHandlers(o, elsewhere);
    for (const ObjectHandle& child : o.Children()) {
      if (const SceneObject* c = child.Get()) self(self, *c);
    }
  };
  for (const ObjectHandle& handle : world_.Roots()) {
    const SceneObject* root = handle.Get();
    if (root == nullptr) continue;
    bool isCanvas = std::any_of(canvases.begin(), canvases.end(),
                                [&](const Canvas* c) { return &c->Object() == root; });
    if (!isCanvas) walk(walk, *root);
  }
  std::vector<std::pair<Behaviour*, BackKeyHandler*>> order(onCanvases.rbegin(), onCanvases.rend());
  order.insert(order.end(), elsewhere.rbegin(), elsewhere.rend());
  for (auto [behaviour, handler] : order) {
    if (behaviour->IsActiveAndEnabled() && handler->OnBackKey()) return;
  }
}

bool UserInterface::BackKeyDown() const {
  return backKeyFrame_ != 0 && world_.GetTime().frameCount == backKeyFrame_;
}

InputField* UserInterface::FocusedField() const {
  SceneObject* object = focused_.Get();
  if (object == nullptr) return nullptr;
  InputField* field = LiveBehaviour<InputField>(*object);
  return field != nullptr && field->IsFocused() ? field : nullptr;
}

void UserInterface::Focus(InputField* field) {
  InputField* current = FocusedField();
  if (current == field) return;
  focused_ = field != nullptr ? field->Object().Handle() : ObjectHandle{};
  if (field != nullptr) field->Focus();
  if (current != nullptr) current->EndEdit();
}

void UserInterface::UpdateFocus(SceneObject* pressed) {
  InputField* field = pressed != nullptr ? LiveBehaviour<InputField>(*pressed) : nullptr;
  Focus(field != nullptr && field->IsInteractable() ? field : nullptr);
}

void UserInterface::TypeText(std::string_view utf8) {
  if (InputField* field = FocusedField()) field->Type(utf8);
}

void UserInterface::PressEditKey(EditKey key) {
  if (InputField* field = FocusedField()) field->Press(key);
}

// ---------------------------------------------------------------- scripted presses

bool UserInterface::PressButton(std::string_view objectName) {
  Refresh();
  Button* chosen = nullptr;
  ForEachInDrawOrder(Canvases(),
                     [&](const SceneObject& o, const Placement&, const std::optional<Rectangle>&) {
                       if (o.Name() != objectName) return;
                       Button* button = LiveBehaviour<Button>(o);
                       if (button != nullptr && button->IsInteractable()) chosen = button;
                     });
  if (chosen == nullptr) return false;
  SceneObject& object = chosen->Object();
  Vector2 centre = PlacementOf(object).ScreenRect().Center();
  EndPress(kScriptedPointer, centre, nullptr);
  pointerPosition_ = centre;
  BeginPress(kScriptedPointer, centre, &object);
  EndPress(kScriptedPointer, centre, &object);
  return true;
}

}  // namespace tramvolta::platform
