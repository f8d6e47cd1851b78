#include "platform/ui/user_interface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>

#include "platform/core/log.h"
#include "platform/ui/behaviour_lookup.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace tramvolta::platform {

using namespace vector2_ops;

namespace {

// What the interface's walks need to know of a behaviour's type. Comparing type_infos may
// compare their names, so the few types met on canvases are remembered by address.
enum Kind {
  other,
  rectTransform,
  image,
  text,
  layoutElement,
  fitter,
  vertical,
  horizontal,
  grid,
  canvas,
  scrollRect,
  rectMask
};

using TypeKinds = std::vector<std::pair<const std::type_info*, int>>;

Kind KindOfType(const std::type_info& type) {
  if (type == typeid(RectTransform)) return rectTransform;
  if (type == typeid(Image)) return image;
  if (type == typeid(Text)) return text;
  if (type == typeid(LayoutElement)) return layoutElement;
  if (type == typeid(ContentSizeFitter)) return fitter;
  if (type == typeid(VerticalLayoutGroup)) return vertical;
  if (type == typeid(HorizontalLayoutGroup)) return horizontal;
  if (type == typeid(GridLayoutGroup)) return grid;
  if (type == typeid(Canvas)) return canvas;
  if (type == typeid(ScrollRect)) return scrollRect;
  if (type == typeid(RectMask)) return rectMask;
  return other;
}

Kind KindOf(TypeKinds& kinds, const Behaviour& b) {
  const std::type_info* type = &typeid(b);
  for (const auto& [known, kind] : kinds) {
    if (known == type) return static_cast<Kind>(kind);
  }
  Kind kind = KindOfType(*type);
  kinds.emplace_back(type, kind);
  return kind;
}

bool HasLiveMask(TypeKinds& kinds, const SceneObject& object) {
  for (const auto& b : object.Behaviours()) {
    if (KindOf(kinds, *b) == rectMask && b->IsActiveAndEnabled()) return true;
  }
  return false;
}

// Calls `visit(object, placement, clip)` for every active object below `object` and itself,
// depth first in child order, with the clip of the RectMasks above it.
template <class F>
void WalkTree(TypeKinds& kinds, const SceneObject& object, const Placement& placement,
              std::optional<Rectangle> clip, F& visit) {
  // An object destroyed this frame is gone for the player already.
  if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
  visit(object, placement, clip);
  if (HasLiveMask(kinds, object)) {
    Rectangle own = placement.ScreenRect();
    clip = clip ? clip->Intersect(own) : own;
  }
  for (const ObjectHandle& handle : object.Children()) {
    if (const SceneObject* child = handle.Get())
      WalkTree(kinds, *child, ChildPlacement(placement, *child), clip, visit);
  }
}

// Every live behaviour of interface type T on an object, gathered before any is called, so
// that a call that adds behaviours does not disturb the walk.
// An object carries a handful of behaviours: they are held on the stack, so that a touch
// allocates nothing, and only an unusual object spills into a list.
template <class T>
class LiveHandlers {
 public:
  using Entry = std::pair<Behaviour*, T*>;
  explicit LiveHandlers(const SceneObject& object) {
    for (const auto& b : object.Behaviours()) {
      if (!b->IsActiveAndEnabled()) continue;
      T* t = As<T>(b.get());
      if (t == nullptr) continue;
      if (count_ < kHeld) {
        held_[count_++] = {b.get(), t};
      } else {
        spilled_.emplace_back(b.get(), t);
      }
    }
  }
  LiveHandlers(const LiveHandlers&) = delete;
  LiveHandlers& operator=(const LiveHandlers&) = delete;

  template <class F>
  void ForEach(F&& call) const {
    std::for_each(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count_), call);
    std::for_each(spilled_.begin(), spilled_.end(), call);
  }

 private:
  static constexpr std::size_t kHeld = 8;
  std::array<Entry, kHeld> held_{};
  std::size_t count_ = 0;
  std::vector<Entry> spilled_;
};

// One event to every live pointer handler of the object; one that an earlier handler switched
// off is skipped.
template <class F>
void Deliver(SceneObject* target, F&& call) {
  if (target == nullptr) return;
  LiveHandlers<PointerHandler>(*target).ForEach(
      [&](const std::pair<Behaviour*, PointerHandler*>& entry) {
        if (entry.first->IsActiveAndEnabled()) call(*entry.second);
      });
}

// The object that takes a press on `hit`: the nearest at or above it with a pointer handler.
SceneObject* HandlerObjectAt(SceneObject* hit) {
  for (SceneObject* o = hit; o != nullptr; o = o->Parent()) {
    if (LiveBehaviour<PointerHandler>(*o) != nullptr) return o;
  }
  return nullptr;
}

bool TakesOverDrags(const SceneObject& object) {
  for (const auto& b : object.Behaviours()) {
    if (!b->IsActiveAndEnabled()) continue;
    if (const PointerHandler* handler = As<PointerHandler>(b.get());
        handler != nullptr && handler->TakesOverDrags())
      return true;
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

// Writes down what the layout and the draw list read from an object and from everything
// below it that the layout visits: identities, activation, the object's own move and scale,
// its behaviours with their live flags and the fields of those that place elements. Counts
// come before lists and every object starts with its address, so two different trees never
// read the same; floats are kept as their bits, so that even a NaN compares as itself.
class InputRecorder {
 public:
  // Writes over `out`, which ends as long as what was written.
  InputRecorder(TypeKinds& kinds, std::vector<std::uint32_t>& out) : kinds_(kinds), out_(out) {}
  ~InputRecorder() { out_.resize(written_); }
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  void Object(const SceneObject& o) {
    Address(&o);
    bool active = o.ActiveInHierarchy();
    Word((active ? 1u : 0u) | (o.IsDestroyPending() ? 2u : 0u));
    // The layout leaves inactive objects alone and draws nothing of them.
    if (!active) return;
    Floats(o.LocalPosition().x, o.LocalPosition().y, o.LocalScale().x, o.LocalScale().y);
    Word(static_cast<std::uint32_t>(o.Behaviours().size()));
    for (const auto& b : o.Behaviours()) {
      Address(b.get());
      Word(b->IsActiveAndEnabled() ? 1u : 0u);
      Fields(*b);
    }
    Word(static_cast<std::uint32_t>(o.Children().size()));
    for (const ObjectHandle& handle : o.Children()) {
      if (const SceneObject* child = handle.Get()) {
        Object(*child);
      } else {
        Address(nullptr);
      }
    }
  }

 private:
  // The buffer keeps its size from call to call, so that it seldom grows.
  void Word(std::uint32_t w) {
    if (written_ == out_.size()) out_.resize(written_ * 2 + 256);
    out_[written_++] = w;
  }
  template <class... F>
  void Floats(F... values) {
    (Word(std::bit_cast<std::uint32_t>(static_cast<float>(values))), ...);
  }
  void Vec(const Vector2& v) { Floats(v.x, v.y); }
  void Address(const void* p) {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    Word(static_cast<std::uint32_t>(bits));
    Word(static_cast<std::uint32_t>(bits >> 32));
  }
  void Pad(const Padding& p) { Floats(p.left, p.right, p.top, p.bottom); }
  void Align(const Alignment& a) {
    Word(static_cast<std::uint32_t>(a.horizontal));
    Word(static_cast<std::uint32_t>(a.vertical));
  }
  void Linear(const LinearLayoutSettings& s) {
    Pad(s.padding);
    Floats(s.spacing);
    Align(s.childAlignment);
    Word((s.controlChildWidth ? 1u : 0u) | (s.controlChildHeight ? 2u : 0u) |
         (s.forceExpandWidth ? 4u : 0u) | (s.forceExpandHeight ? 8u : 0u));
  }

  // The fields of the behaviours that place elements or size them in a layout; the others
  // count by their presence and live flag alone.
  void Fields(const Behaviour& b) {
    Kind kind = KindOf(kinds_, b);
    if (kind == other) return;
    if (kind == rectTransform) {
      const auto& rt = static_cast<const RectTransform&>(b);
      Vec(rt.anchorMin);
      Vec(rt.anchorMax);
      Vec(rt.pivot);
      Vec(rt.sizeDelta);
      Vec(rt.anchoredPosition);
    } else if (kind == image) {
      Vec(static_cast<const Image&>(b).NativeSize());
    } else if (kind == layoutElement) {
      const auto& e = static_cast<const LayoutElement&>(b);
      Word(e.ignoreLayout ? 1u : 0u);
      Floats(e.minWidth, e.minHeight, e.preferredWidth, e.preferredHeight, e.flexibleWidth,
             e.flexibleHeight);
    } else if (kind == fitter) {
      const auto& f = static_cast<const ContentSizeFitter&>(b);
      Word(static_cast<std::uint32_t>(f.horizontalFit));
      Word(static_cast<std::uint32_t>(f.verticalFit));
    } else if (kind == vertical) {
      Linear(static_cast<const VerticalLayoutGroup&>(b));
    } else if (kind == horizontal) {
      Linear(static_cast<const HorizontalLayoutGroup&>(b));
    } else if (kind == grid) {
      const auto& g = static_cast<const GridLayoutGroup&>(b);
      Pad(g.padding);
      Vec(g.cellSize);
      Vec(g.spacing);
      Align(g.childAlignment);
      Word(static_cast<std::uint32_t>(g.startCorner));
      Word(static_cast<std::uint32_t>(g.startAxis));
      Word(static_cast<std::uint32_t>(g.constraint));
      Word(static_cast<std::uint32_t>(g.constraintCount));
    } else if (kind == canvas) {
      const auto& c = static_cast<const Canvas&>(b);
      Word(static_cast<std::uint32_t>(c.sortOrder));
      Word(static_cast<std::uint32_t>(c.scaling));
      Floats(c.matchWidthOrHeight);
      Vec(c.referenceResolution);
      Vec(c.ScreenSize());
    }
  }

  TypeKinds& kinds_;
  std::vector<std::uint32_t>& out_;
  std::size_t written_ = 0;
};

// Where an object stands in hierarchy order below its root, as sibling indices from the root
// down, then the behaviour's index on the object; and whether anything on the way is being
// destroyed.
std::vector<std::size_t> HierarchyPath(const Behaviour& behaviour, const SceneObject** root,
                                       bool* destroyPending) {
  std::vector<std::size_t> path;
  const SceneObject* at = &behaviour.Object();
  const auto& own = at->Behaviours();
  path.push_back(static_cast<std::size_t>(
      std::find_if(own.begin(), own.end(), [&](const auto& b) { return b.get() == &behaviour; }) -
      own.begin()));
  *destroyPending = false;
  while (const SceneObject* parent = at->Parent()) {
    *destroyPending = *destroyPending || at->IsDestroyPending();
    const auto& siblings = parent->Children();
    path.push_back(static_cast<std::size_t>(
        std::find_if(siblings.begin(), siblings.end(),
                     [&](const ObjectHandle& h) { return h.Get() == at; }) -
        siblings.begin()));
    at = parent;
  }
  *destroyPending = *destroyPending || at->IsDestroyPending();
  std::reverse(path.begin(), path.end());
  *root = at;
  return path;
}

void SeedLive(const SceneObject& object, const std::function<void(Behaviour&)>& found) {
  if (!object.ActiveInHierarchy()) return;
  for (const auto& b : object.Behaviours()) {
    if (b->IsActiveAndEnabled()) found(*b);
  }
  for (const ObjectHandle& child : object.Children()) {
    if (const SceneObject* c = child.Get()) SeedLive(*c, found);
  }
}

}  // namespace

UserInterface::UserInterface(World& world, Vector2 screenSize)
    : world_(world), screenSize_(kReferenceResolution) {
  SetScreenSize(screenSize);
  link_ = world_.Provide(*this);
  link_.AddTurn(Phase::layout, "user interface",
                [this] { Update(world_.GetTime().unscaledDeltaTime); });
  // Canvases and back-key handlers that went live before the interface came; from here on
  // the world reports them.
  for (const ObjectHandle& handle : world_.Roots()) {
    if (const SceneObject* root = handle.Get())
      SeedLive(*root, [this](Behaviour& b) { LiveChanged(b, true); });
  }
  alive_ = std::make_shared<UserInterface*>(this);
  liveObserver_ = world_.AddLiveObserver(
      [weak = std::weak_ptr<UserInterface*>(alive_)](Behaviour& b, bool live) {
        if (auto self = weak.lock()) (*self)->LiveChanged(b, live);
      });
}

UserInterface::~UserInterface() {
  // A world that has gone took its observers along; one still here stops telling this one.
  if (World* world = link_.GetWorld()) world->RemoveLiveObserver(liveObserver_);
}

void UserInterface::LiveChanged(Behaviour& behaviour, bool live) {
  // Every behaviour of the world passes here, so each type is looked at once only.
  constexpr unsigned kCanvas = 1;
  constexpr unsigned kBackKeyHandler = 2;
  auto [known, fresh] = watchedTypes_.try_emplace(&typeid(behaviour), 0u);
  if (fresh) {
    if (As<Canvas>(&behaviour) != nullptr) known->second |= kCanvas;
    if (dynamic_cast<BackKeyHandler*>(&behaviour) != nullptr) known->second |= kBackKeyHandler;
  }
  if ((known->second & kCanvas) != 0) {
    auto* canvas = static_cast<Canvas*>(&behaviour);
    std::erase(liveCanvases_, canvas);
    if (live) liveCanvases_.push_back(canvas);
  }
  if ((known->second & kBackKeyHandler) != 0) {
    auto* handler = dynamic_cast<BackKeyHandler*>(&behaviour);
    std::erase(backKeyHandlers_, std::pair{&behaviour, handler});
    if (live) backKeyHandlers_.emplace_back(&behaviour, handler);
  }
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

void UserInterface::Update(float unscaledDeltaTime) {
  Refresh();
  // Advancing only moves a scroll view's content; it never calls back into the interface.
  for (const CanvasCache& cache : caches_) {
    for (ScrollRect* scroll : cache.scrolls) {
      if (scroll->IsActiveAndEnabled()) scroll->Advance(unscaledDeltaTime);
    }
  }
}

void UserInterface::Refresh() {
  std::vector<Canvas*>& canvases = canvasScratch_;
  GatherCanvases(canvases);
  bool changed = canvases.size() != caches_.size();
  std::vector<CanvasCache>& kept = keptScratch_;
  kept.clear();
  kept.reserve(canvases.size());
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    Canvas* canvas = canvases[i];
    ObjectHandle root = canvas->Object().Handle();
    auto old = std::find_if(caches_.begin(), caches_.end(), [&](const CanvasCache& c) {
      return c.canvas == canvas && c.root == root;
    });
    if (old != caches_.end()) {
      changed = changed || old - caches_.begin() != static_cast<std::ptrdiff_t>(i);
      kept.push_back(std::move(*old));
    } else {
      changed = true;
      kept.push_back(CanvasCache{canvas, root, {}, {}, {}, {}});
    }
    if (RefreshCanvas(kept.back())) changed = true;
  }
  // The caches' own lists went along with their move; what stays behind is empty.
  caches_.swap(kept);
  kept.clear();
  if (!changed) return;
  drawList_.clear();
  for (const CanvasCache& cache : caches_)
    drawList_.insert(drawList_.end(), cache.items.begin(), cache.items.end());
}

bool UserInterface::RefreshCanvas(CanvasCache& cache) {
  cache.canvas->SetScreenSize(screenSize_);
  InputRecorder(typeKinds_, scratch_).Object(cache.canvas->Object());
  if (!cache.inputs.empty() && scratch_ == cache.inputs) return false;
  ApplyLayout(cache.canvas->Object());
  ++layoutPasses_;
  Collect(cache);
  return true;
}

void UserInterface::Collect(CanvasCache& cache) {
  cache.items.clear();
  cache.objects.clear();
  cache.scrolls.clear();
  const SceneObject& root = cache.canvas->Object();
  auto visit = [&](const SceneObject& o, const Placement& placement,
                   const std::optional<Rectangle>& clip) {
    Rectangle screenRect = placement.ScreenRect();
    cache.objects.emplace_back(&o, screenRect);
    for (const auto& b : o.Behaviours()) {
      Kind kind = KindOf(typeKinds_, *b);
      if ((kind != scrollRect && kind != image && kind != text) || !b->IsActiveAndEnabled())
        continue;
      if (kind == scrollRect) {
        cache.scrolls.push_back(static_cast<ScrollRect*>(b.get()));
        continue;
      }
      DrawItem item{cache.canvas, &o, nullptr, nullptr, screenRect, clip};
      if (kind == image) {
        item.image = static_cast<const Image*>(b.get());
      } else {
        item.text = static_cast<const Text*>(b.get());
      }
      cache.items.push_back(item);
    }
  };
  WalkTree(typeKinds_, root, RootPlacement(root), std::nullopt, visit);
  // What the canvas now holds, the layout's own results included, is what the next call
  // compares with.
  InputRecorder(typeKinds_, cache.inputs).Object(root);
}

std::size_t UserInterface::RootIndex(const SceneObject& root) {
  const std::vector<ObjectHandle>& roots = world_.Roots();
  ObjectHandle handle = root.Handle();
  if (auto it = rootIndices_.find(&root);
      it != rootIndices_.end() && it->second < roots.size() && roots[it->second] == handle) {
    return it->second;
  }
  auto found = std::find(roots.begin(), roots.end(), handle);
  if (found == roots.end()) return roots.size();
  // Addresses of roots that have gone would pile up otherwise.
  if (rootIndices_.size() > 256) rootIndices_.clear();
  std::size_t index = static_cast<std::size_t>(found - roots.begin());
  rootIndices_[&root] = index;
  return index;
}

// ---------------------------------------------------------------- what is shown

std::vector<Canvas*> UserInterface::Canvases() const {
  std::vector<Canvas*> canvases;
  GatherCanvases(canvases);
  return canvases;
}

void UserInterface::GatherCanvases(std::vector<Canvas*>& canvases) const {
  std::vector<std::pair<std::size_t, Canvas*>>& keyed = keyedScratch_;
  keyed.clear();
  for (Canvas* canvas : liveCanvases_) {
    const SceneObject& root = canvas->Object();
    // Only the first live canvas of a root object counts.
    if (root.Parent() != nullptr || LiveBehaviour<Canvas>(root) != canvas) continue;
    keyed.emplace_back(const_cast<UserInterface*>(this)->RootIndex(root), canvas);
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second->sortOrder != b.second->sortOrder)
      return a.second->sortOrder < b.second->sortOrder;
    return a.first < b.first;
  });
  canvases.clear();
  for (const auto& [index, canvas] : keyed)
    canvases.push_back(canvas);
}

const std::vector<DrawItem>& UserInterface::DrawList() {
  Refresh();
  return drawList_;
}

SceneObject* UserInterface::RaycastNow(const Vector2& screen) const {
  for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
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
  if (const PointerState* held = FindPointer(pointerId)) {
    EndPress(pointerId, held->lastPosition, nullptr);
  }
  Refresh();
  pointerPosition_ = screen;
  BeginPress(pointerId, screen, HandlerObjectAt(RaycastNow(screen)));
}

void UserInterface::MovePointer(int pointerId, const Vector2& screen) {
  pointerPosition_ = screen;
  PointerState* held = FindPointer(pointerId);
  if (held == nullptr) return;
  // Not used once a handler has run: a handler may press another pointer, which moves the list.
  PointerState& state = *held;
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
  const PointerState* held = FindPointer(pointerId);
  if (held == nullptr) return;
  if (screen != held->lastPosition) MovePointer(pointerId, screen);
  if (FindPointer(pointerId) == nullptr) return;  // a drag handler ended it
  Refresh();
  EndPress(pointerId, screen, HandlerObjectAt(RaycastNow(screen)));
}

UserInterface::PointerState* UserInterface::FindPointer(int pointerId) {
  for (auto& [id, state] : pointers_) {
    if (id == pointerId) return &state;
  }
  return nullptr;
}

const UserInterface::PointerState* UserInterface::FindPointer(int pointerId) const {
  for (const auto& [id, state] : pointers_) {
    if (id == pointerId) return &state;
  }
  return nullptr;
}

void UserInterface::BeginPress(int pointerId, const Vector2& screen, SceneObject* target) {
  UpdateFocus(target);
  PointerState state;
  if (target != nullptr) state.target = target->Handle();
  state.pressPosition = screen;
  state.lastPosition = screen;
  if (PointerState* held = FindPointer(pointerId)) {
    *held = state;
  } else {
    pointers_.emplace_back(pointerId, state);
  }
  PointerEvent event{pointerId, screen, {}, screen};
  Deliver(target, [&](PointerHandler& h) { h.OnPointerDown(event); });
}

void UserInterface::EndPress(int pointerId, const Vector2& screen, SceneObject* releasedOver) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [pointerId](const auto& entry) { return entry.first == pointerId; });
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
  // Those under canvases first, from the top of the draw order down; then the others from the
  // last in hierarchy order to the first.
  struct Asked {
    bool elsewhere;
    std::size_t major;  // the canvas's place in the draw order, or the root's among the roots
    std::vector<std::size_t> path;
    Behaviour* behaviour;
    BackKeyHandler* handler;
  };
  std::vector<Canvas*> canvases = Canvases();
  std::vector<Asked> order;
  for (auto [behaviour, handler] : backKeyHandlers_) {
    if (!behaviour->IsActiveAndEnabled()) continue;
    const SceneObject* root = nullptr;
    bool destroyPending = false;
    std::vector<std::size_t> path = HierarchyPath(*behaviour, &root, &destroyPending);
    auto canvas = std::find_if(canvases.begin(), canvases.end(),
                               [&](const Canvas* c) { return &c->Object() == root; });
    if (canvas != canvases.end()) {
      // An element destroyed this frame is gone for the player already.
      if (destroyPending) continue;
      order.push_back({false, static_cast<std::size_t>(canvas - canvases.begin()), std::move(path),
                       behaviour, handler});
    } else {
      order.push_back({true, RootIndex(*root), std::move(path), behaviour, handler});
    }
  }
  std::sort(order.begin(), order.end(), [](const Asked& a, const Asked& b) {
    if (a.elsewhere != b.elsewhere) return !a.elsewhere;
    if (a.major != b.major) return a.major > b.major;
    return b.path < a.path;
  });
  for (const Asked& asked : order) {
    if (asked.behaviour->IsActiveAndEnabled() && asked.handler->OnBackKey()) return;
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
  Vector2 centre;
  for (const CanvasCache& cache : caches_) {
    for (const auto& [object, screenRect] : cache.objects) {
      if (object->Name() != objectName) continue;
      Button* button = LiveBehaviour<Button>(*object);
      if (button != nullptr && button->IsInteractable()) {
        chosen = button;
        centre = screenRect.Center();
      }
    }
  }
  if (chosen == nullptr) return false;
  SceneObject& object = chosen->Object();
  EndPress(kScriptedPointer, centre, nullptr);
  pointerPosition_ = centre;
  BeginPress(kScriptedPointer, centre, &object);
  EndPress(kScriptedPointer, centre, &object);
  return true;
}

}  // namespace tramvolta::platform
