/*
 * Links scene objects into a tree through handles and works out their world placement only when it
 * is asked for. A move marks the object and its descendants stale; a later read first brings the
 * parent up to date, then combines its values with the local ones. Position, rotation and scale
 * are cached apart from the matrix, each with its own stale bit. The world is told of changes to
 * the roots, to activity and to the attached behaviours.
 */
#include "platform/core/scene_object.h"

#include <cstdlib>
#include <typeinfo>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace tramvolta::platform {

SceneObject::SceneObject(World& world, ObjectHandle handle, std::string name)
    : world_(&world), handle_(std::move(handle)), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->RefreshActive(*this);
}

SceneObject* SceneObject::Child(std::size_t index) const {
  return index < children_.size() ? children_[index].Get() : nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == Parent()) return;
  // The walk starts at the new parent itself, so it also refuses an object as its own parent. A
  // cycle would make every walk up the tree endless.
  for (SceneObject* p = parent; p != nullptr; p = p->Parent()) {
    if (p == this) {
      Log::Warning("cannot put \"" + name_ + "\" under its own descendant \"" + parent->name_ +
                   "\"");
      return;
    }
  }
  // Read before relinking, since afterwards these would be worked out from the new parent.
  Vector3 position = Position();
  Quaternion rotation = Rotation();
  Vector3 scale = LossyScale();

  // An object is listed in exactly one place, its parent's children or the world's roots, so it
  // leaves the old list before joining the new one.
  if (SceneObject* old = Parent()) {
    std::erase(old->children_, handle_);
  } else {
    world_->RemoveRoot(*this);
  }
  if (parent != nullptr) {
    parent_ = parent->handle_;
    parent->children_.push_back(handle_);
  } else {
    parent_ = {};
    world_->AddRoot(*this);
  }

  MarkMoved();
  if (keepWorld) {
    SetPosition(position);
    SetRotation(rotation);
    // Undoes the parent's scale: world scale 2 under a parent of scale 4 becomes local 0.5. Where
    // the parent's axis is 0, the world value is kept as the local one.
    localScale_ = parent != nullptr ? Divide(scale, parent->LossyScale()) : scale;
  }
  world_->RefreshActive(*this);
}

// Each round matches one segment: "a/b" looks for a child "a", then for "b" among its children.
// Among children of equal name the first one wins, and the search does not come back to try the
// others.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* at = this;
  while (at != nullptr) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& child : at->children_) {
      SceneObject* c = child.Get();
      if (c != nullptr && c->name_ == name) {
        next = c;
        break;
      }
    }
    if (slash == std::string_view::npos) return const_cast<SceneObject*>(next);
    path.remove_prefix(slash + 1);
    at = next;
  }
  return nullptr;
}

void SceneObject::MarkSubtreeMoved() {
  stale_ = kAllStale;
  for (const ObjectHandle& child : children_) {
    if (SceneObject* c = child.Get()) c->MarkMoved();
  }
}

void SceneObject::UpdatePlacement() const {
  const SceneObject* parent = Parent();
  if (parent == nullptr) {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  } else {
    parent->EnsurePlacement();
    // Scene pieces rarely turn, and turning by no rotation gives back the same values (up to
    // the sign of a zero), so the work is skipped then.
    const Quaternion& turn = parent->worldRotation_;
    // A parent at x = 10 with scale 2 places a child of local x = 3 at 16 when it is not turned.
    Vector3 offset = platform::Scale(parent->worldScale_, localPosition_);
    if (turn == Quaternion::Identity()) {
      worldPosition_ = parent->worldPosition_ + offset;
      worldRotation_ = localRotation_ == Quaternion::Identity() ? Quaternion::Identity()
                                                                : localRotation_.Normalized();
    } else {
      worldPosition_ = parent->worldPosition_ + turn * offset;
      worldRotation_ = (turn * localRotation_).Normalized();
    }
    // Scales multiply axis by axis without regard to rotation, so for a turned child under an
    // uneven scale this can differ from the stretch held in the matrix.
    worldScale_ = platform::Scale(parent->worldScale_, localScale_);
  }
  // Only the placement bit is cleared; the matrix may still be stale.
  stale_ &= static_cast<std::uint8_t>(~kPlacementStale);
}

void SceneObject::UpdateMatrix() const {
  if ((stale_ & kMatrixStale) == 0) return;
  const SceneObject* parent = Parent();
  Matrix4 local = Matrix4::Placement(localPosition_, localRotation_, localScale_);
  // Allocated on first use, so objects whose matrix is never needed carry none.
  if (localToWorld_ == nullptr) localToWorld_ = std::make_unique<Matrix4>();
  if (parent == nullptr) {
    *localToWorld_ = local;
  } else {
    // Must come before the product, which reads the parent's stored matrix directly.
    parent->UpdateMatrix();
    *localToWorld_ = *parent->localToWorld_ * local;
  }
  stale_ &= static_cast<std::uint8_t>(~kMatrixStale);
}

// Reverses UpdatePlacement step by step: translation, rotation, then scale. Under an unturned
// parent at x = 10 with scale 2, world x = 16 becomes local 3.
void SceneObject::SetPosition(const Vector3& world) {
  const SceneObject* parent = Parent();
  if (parent == nullptr) {
    SetLocalPosition(world);
    return;
  }
  SetLocalPosition(
      Divide(parent->Rotation().Inverse() * (world - parent->Position()), parent->LossyScale()));
}

void SceneObject::SetRotation(const Quaternion& world) {
  const SceneObject* parent = Parent();
  // Normalized once, as it always was: SetLocalRotation would normalise a second time.
  localRotation_ =
      parent == nullptr ? world.Normalized() : (parent->Rotation().Inverse() * world).Normalized();
  MarkMoved();
}

Vector3 SceneObject::TransformPoint(const Vector3& local) const {
  EnsurePlacement();
  return worldPosition_ + worldRotation_ * platform::Scale(worldScale_, local);
}

// The reference is to the object's own storage, so an update after a later move changes what the
// caller sees.
const Matrix4& SceneObject::LocalToWorldMatrix() const {
  UpdateMatrix();
  return *localToWorld_;
}

void SceneObject::Attach(std::unique_ptr<Behaviour> behaviour) {
  Behaviour& b = *behaviour;
  if (typeid(b) != b.DeclaredType()) {
    // Such a behaviour would be hooked and copied as its base: a fault of the program.
    Log::Error(std::string("a behaviour of type ") + typeid(b).name() + " derives from " +
               b.DeclaredType().name() + " without BehaviourOf<itself, " + b.DeclaredType().name() +
               ">");
    std::abort();
  }
  // The owner and the hook slot are set before the announcement, so the world receives a behaviour
  // that already has its place in the object.
  b.owner_ = this;
  behaviours_.push_back(std::move(behaviour));
  // Its place in the hook lists is made now, so that enabling it later allocates nothing.
  hookSlots_.resize(behaviours_.size());
  world_->Announce(b);
}

bool SceneObject::SendMessage(std::string_view routine, const MessageArg& arg) {
  bool handled = false;
  // By index: a routine may add behaviours to this very object.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    // The call stands left of the ||, so each behaviour gets the message even after another has
    // handled it.
    handled = behaviours_[i]->CallRoutine(routine, arg) || handled;
  }
  return handled;
}

}  // namespace tramvolta::platform
