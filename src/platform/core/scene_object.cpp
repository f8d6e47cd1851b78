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
  for (SceneObject* p = parent; p != nullptr; p = p->Parent()) {
    if (p == this) {
      Log::Warning("cannot put \"" + name_ + "\" under its own descendant \"" + parent->name_ +
                   "\"");
      return;
    }
  }
  Vector3 position = Position();
  Quaternion rotation = Rotation();
  Vector3 scale = LossyScale();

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

  if (keepWorld) {
    SetPosition(position);
    SetRotation(rotation);
    localScale_ = parent != nullptr ? Divide(scale, parent->LossyScale()) : scale;
  }
  world_->RefreshActive(*this);
}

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

Vector3 SceneObject::Position() const {
  const SceneObject* parent = Parent();
  if (parent == nullptr) return localPosition_;
  return parent->TransformPoint(localPosition_);
}

void SceneObject::SetPosition(const Vector3& world) {
  const SceneObject* parent = Parent();
  if (parent == nullptr) {
    localPosition_ = world;
    return;
  }
  localPosition_ =
      Divide(parent->Rotation().Inverse() * (world - parent->Position()), parent->LossyScale());
}

Quaternion SceneObject::Rotation() const {
  const SceneObject* parent = Parent();
  return parent == nullptr ? localRotation_ : (parent->Rotation() * localRotation_).Normalized();
}

void SceneObject::SetRotation(const Quaternion& world) {
  const SceneObject* parent = Parent();
  localRotation_ =
      parent == nullptr ? world.Normalized() : (parent->Rotation().Inverse() * world).Normalized();
}

Vector3 SceneObject::LossyScale() const {
  const SceneObject* parent = Parent();
  return parent == nullptr ? localScale_ : platform::Scale(parent->LossyScale(), localScale_);
}

Vector3 SceneObject::TransformPoint(const Vector3& local) const {
  return Position() + Rotation() * platform::Scale(LossyScale(), local);
}

void SceneObject::Attach(std::unique_ptr<Behaviour> behaviour) {
  Behaviour& b = *behaviour;
  if (typeid(b) != b.DeclaredType()) {
    // Such a behaviour would be hooked and copied as its base: a fault of the program.
    Log::Error(std::string("a behaviour of type ") + typeid(b).name() + " derives from " +
               b.DeclaredType().name() + " without BehaviourOf<itself, " +
               b.DeclaredType().name() + ">");
    std::abort();
  }
  b.owner_ = this;
  behaviours_.push_back(std::move(behaviour));
  world_->Announce(b);
}

bool SceneObject::SendMessage(std::string_view routine, const MessageArg& arg) {
  bool handled = false;
  // By index: a routine may add behaviours to this very object.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    handled = behaviours_[i]->CallRoutine(routine, arg) || handled;
  }
  return handled;
}

}  // namespace tramvolta::platform
