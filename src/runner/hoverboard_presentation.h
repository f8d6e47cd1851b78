// How a hoverboard looks: the sparks of a wall ride on either side of the board, the board a
// hero carries on the back while not riding one, and the design the player has chosen.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"

namespace tramvolta {

// On a hoverboard model: sparks along one side of the board while it grinds a wall.
class PlaySparksSkis final : public platform::BehaviourOf<PlaySparksSkis> {
 public:
  platform::BehaviourRef<platform::ParticleSystem> parLeft;
  platform::BehaviourRef<platform::ParticleSystem> parRight;

  static void DeclareFields(platform::FieldsOf<PlaySparksSkis>& f) {
    f.Add("parLeft", &PlaySparksSkis::parLeft).Add("parRight", &PlaySparksSkis::parRight);
  }
  static void DeclareRoutines(platform::RoutinesOf<PlaySparksSkis>& r) {
    r.Add("PlayParticle", &PlaySparksSkis::PlayParticle);
  }

  // Restarts the sparks of the left side, or of the right.
  void PlayParticle(bool leftSide);
};

// On a hero model: shows the carried board exactly while the player owns a hoverboard and
// none is being ridden (nothing hangs from the riding bone).
class CheckUseSkis final : public platform::BehaviourOf<CheckUseSkis> {
 public:
  platform::ObjectHandle boneControllSkis;
  platform::ObjectHandle meshShowSkis;

  static void DeclareFields(platform::FieldsOf<CheckUseSkis>& f) {
    f.Add("boneControllSkis", &CheckUseSkis::boneControllSkis);
    f.Add("meshShowSkis", &CheckUseSkis::meshShowSkis);
  }

  void OnFixedStep() override;
};

// One hoverboard design: the board's code, its mesh and its material.
struct SetupMeshHoverboard {
  std::string id;  // as in codeSkisUse, "001"
  platform::MeshRef mesh;
  platform::MaterialRef material;

  SetupMeshHoverboard() = default;
  SetupMeshHoverboard(std::string code, platform::MeshRef designMesh,
                      platform::MaterialRef designMaterial)
      : id(std::move(code)), mesh(std::move(designMesh)), material(std::move(designMaterial)) {}

  static void DeclareFields(platform::FieldsOf<SetupMeshHoverboard>& f) {
    f.Add("id", &SetupMeshHoverboard::id).Add("mesh", &SetupMeshHoverboard::mesh);
    f.Add("material", &SetupMeshHoverboard::material);
  }
};

// Under a hoverboard model's drawn object: gives that object the chosen design's mesh and
// material each time the model is shown.
class ChangeMeshHoverboard final : public platform::BehaviourOf<ChangeMeshHoverboard> {
 public:
  std::vector<SetupMeshHoverboard> listHoverboard;

  static void DeclareFields(platform::FieldsOf<ChangeMeshHoverboard>& f) {
    f.Add("listHoverboard", &ChangeMeshHoverboard::listHoverboard,
          &SetupMeshHoverboard::DeclareFields);
  }

  void OnEnabled() override;

  // The first design of that code; null when there is none.
  const SetupMeshHoverboard* Find(std::string_view id) const;
};

}  // namespace tramvolta
