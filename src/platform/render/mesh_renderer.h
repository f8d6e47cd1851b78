// Draws a mesh with a material at its object's world placement, for the cameras whose
// culling mask holds the object's layer. Copies share the mesh and the material.
#pragma once

#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_component.h"

namespace tramvolta::platform {

class MeshRenderer final : public BehaviourOf<MeshRenderer>, public RenderComponent {
 public:
  MeshRenderer() : RenderComponent(Kind::meshRenderer) {}
  MeshRenderer(MeshRef mesh, MaterialRef material)
      : RenderComponent(Kind::meshRenderer), mesh(std::move(mesh)), material(std::move(material)) {}

  MeshRef mesh;
  MaterialRef material;  // none: lit white

  static void DeclareFields(FieldsOf<MeshRenderer>& f) {
    f.Add("mesh", &MeshRenderer::mesh).Add("material", &MeshRenderer::material);
  }
};

}  // namespace tramvolta::platform
