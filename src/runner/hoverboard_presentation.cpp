// The hoverboard's sparks, the carried board and the chosen design.
#include "runner/hoverboard_presentation.h"

#include "platform/render/mesh_renderer.h"
#include "state/modules.h"

namespace tramvolta {

void PlaySparksSkis::PlayParticle(bool leftSide) {
  platform::ParticleSystem* sparks = leftSide ? parLeft.Get() : parRight.Get();
  if (sparks == nullptr) return;
  sparks->Stop();
  sparks->Play();
}

void CheckUseSkis::OnFixedStep() {
  platform::SceneObject* carried = meshShowSkis.Get();
  if (carried == nullptr) return;
  const platform::SceneObject* bone = boneControllSkis.Get();
  // A missing bone counts as not riding, so the carried board then depends on totalSkis alone.
  const bool riding = bone != nullptr && bone->ChildCount() > 0;
  const bool show = !riding && Modules::totalSkis > 0;
  // This runs at every physics step, so the object is switched only when its state differs from
  // the wanted one.
  if (carried->ActiveSelf() != show) carried->SetActive(show);
}

void ChangeMeshHoverboard::OnEnabled() {
  const SetupMeshHoverboard* design = Find(Modules::codeSkisUse);
  platform::SceneObject* drawn = Object().Parent();
  // With a code that matches no design, the parent keeps the mesh and material it already has.
  if (design == nullptr || drawn == nullptr) return;
  if (auto* renderer = drawn->GetBehaviour<platform::MeshRenderer>()) {
    renderer->mesh = design->mesh;
    renderer->material = design->material;
  }
}

const SetupMeshHoverboard* ChangeMeshHoverboard::Find(std::string_view id) const {
  // Bound by reference because the address returned points into listHoverboard; it stays valid
  // only until that vector is changed.
  for (const SetupMeshHoverboard& design : listHoverboard) {
    if (design.id == id) return &design;
  }
  return nullptr;
}

}  // namespace tramvolta
