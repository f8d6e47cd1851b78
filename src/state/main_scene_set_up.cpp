// The main scene's wiring of one material to several users.
#include "state/main_scene_set_up.h"

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "state/modules.h"
#include "world/effects/change_height_fog.h"
#include "world/effects/rotate_effects.h"

namespace tramvolta {

// Each hand-over is skipped when either of its ends is missing, so a scene lacking the sky turner,
// the fog or a backdrop still gets through this method.
void MainSceneSetUp::OnCreated() {
  platform::SceneObject& eye = Object();
  auto* camera = eye.GetBehaviour<platform::Camera>();
  if (auto* sky = eye.GetBehaviour<RotateSkyBox>(); sky != nullptr && camera != nullptr)
    sky->myMatSky = camera->sky;
  // Registered even when the handle resolves to nothing; only the fog's share below needs a live
  // object with a mesh renderer.
  Modules::panelFakeCity = fakeCity;
  platform::SceneObject* city = fakeCity.Get();
  auto* backdrop =
      city != nullptr ? city->GetBehaviourInChildren<platform::MeshRenderer>(true) : nullptr;
  if (auto* fog = eye.GetBehaviour<ChangeHeightFog>(); fog != nullptr && backdrop != nullptr)
    fog->matBGFakeCity = backdrop->material;
}

}  // namespace tramvolta
