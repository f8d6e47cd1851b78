// The hero's blob shadow on the ground below it.
#include "world/effects/shadow_fixed.h"

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "state/modules.h"

namespace tramvolta {

namespace {

// Each frame a ray goes straight down from pointRaycast, and a copy of fakeShadow is kept just
// above the point it hits. OnFrame chooses between PlaceShadow and HideShadow, and does so only
// while the high-score or main game page is active. The copy is made at the first hit and then
// reused through shadowShow; hiding only deactivates it. RemoveShadow destroys it and empties the
// handle, so the next hit makes a new one.
bool IsActive(const platform::ObjectHandle& page) {
  const platform::SceneObject* object = page.Get();
  return object != nullptr && object->ActiveInHierarchy();
}

}  // namespace

// shadowShow and hit are left at their defaults: with a copied handle, two models would move and
// destroy the same shadow object.
ShadowFixed::ShadowFixed(const ShadowFixed& other)
    : BehaviourOf(other),
      fakeShadow(other.fakeShadow),
      pointRaycast(other.pointRaycast),
      colliderAllow(other.colliderAllow) {}

void ShadowFixed::DeclareFields(platform::FieldsOf<ShadowFixed>& f) {
  f.Add("fakeShadow", &ShadowFixed::fakeShadow).Add("pointRaycast", &ShadowFixed::pointRaycast);
  f.AddLayerMask("colliderAllow", &ShadowFixed::colliderAllow);
  f.Add("shadowShow", &ShadowFixed::shadowShow);
}

void ShadowFixed::DeclareRoutines(platform::RoutinesOf<ShadowFixed>& r) {
  r.Add("RemoveShadow", &ShadowFixed::RemoveShadow);
  r.Add("SetActiveShadow", &ShadowFixed::SetActiveShadow);
}

void ShadowFixed::OnFrame() {
  const bool highScore = IsActive(Modules::containHighScore);
  if (!highScore && !IsActive(Modules::containMainGame)) return;
  if (Modules::statusGame == StatusGame::bonusEffect) {
    HideShadow();
    return;
  }
  const platform::SceneObject* from = pointRaycast.Get();
  auto* physics = GetWorld().Find<platform::PhysicsWorld>();
  // A lost origin or physics world counts as no ground, so the shadow is hidden and not left at an
  // old place.
  hit = from != nullptr && physics != nullptr
            ? physics->Raycast(from->Position(), {0, -1, 0}, kRayLength, colliderAllow)
            : std::nullopt;
  if (!hit) {
    HideShadow();
    return;
  }
  PlaceShadow(*hit);
}

void ShadowFixed::PlaceShadow(const platform::RaycastHit& at) {
  platform::SceneObject* shadow = shadowShow.Get();
  if (shadow == nullptr) {
    const platform::SceneObject* original = fakeShadow.Get();
    if (original == nullptr) return;
    // With both pages active the high-score page becomes the parent. The parent is chosen only
    // when the copy is made.
    platform::SceneObject* page = IsActive(Modules::containHighScore)
                                      ? Modules::containHighScore.Get()
                                      : Modules::containMainGame.Get();
    shadow = &GetWorld().Instantiate(*original, page);
    shadow->SetRotation(platform::Quaternion{});
    shadowShow = shadow->Handle();
  } else if (!shadow->ActiveSelf()) {
    shadow->SetActive(true);
  }
  // The lift keeps the shadow off the surface itself: a hit at y 2 puts it at 2.1.
  shadow->SetPosition({at.point.x, at.point.y + kLift, at.point.z});
}

void ShadowFixed::HideShadow() {
  if (platform::SceneObject* shadow = shadowShow.Get()) shadow->SetActive(false);
}

void ShadowFixed::RemoveShadow() {
  if (platform::SceneObject* shadow = shadowShow.Get()) GetWorld().Destroy(*shadow);
  shadowShow = {};
}

// While OnFrame is running, this holds only until its next choice: a ground hit activates a hidden
// copy again.
void ShadowFixed::SetActiveShadow(bool value) {
  if (platform::SceneObject* shadow = shadowShow.Get()) shadow->SetActive(value);
}

}  // namespace tramvolta
