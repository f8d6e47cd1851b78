// The world and page effects that scene files may name: bending, fog, shadows, spinning
// props, fence lights, particle effects, counting numbers, gradients and button looks.
#include "content/behaviour_registry.h"
#include "world/effects/auto_scale_ui_label.h"
#include "world/effects/button_status.h"
#include "world/effects/change_height_fog.h"
#include "world/effects/change_image_click.h"
#include "world/effects/change_light_fence.h"
#include "world/effects/curved_controller.h"
#include "world/effects/effect_up_score.h"
#include "world/effects/gradient.h"
#include "world/effects/particle_effects.h"
#include "world/effects/rotate_effects.h"
#include "world/effects/shadow_fixed.h"
#include "world/effects/small_switches.h"

namespace tramvolta::content {

// Fills the part of the shared factory table that covers effects, called once from
// RegisterBehaviours along with its sister functions, which all write to the same factory. Each
// line ties a C++ type to the text by which a scene or template file asks for it. That text is
// data, not code: a type can be renamed freely here, but a changed string leaves the files that
// use the old one naming nothing in this list. A new effect needs its header included above and a
// line here before a file can name it.
void RegisterEffectsBehaviours(platform::BehaviourFactory& f) {
  f.Register<CurvedController>("CurvedController");
  f.Register<ChangeHeightFog>("ChangeHeightFog");
  f.Register<ShadowFixed>("ShadowFixed");
  f.Register<RotateSkyBox>("RotateSkyBox");
  f.Register<RotateQuads>("RotateQuads");
  f.Register<RotateZModels>("RotateZModels");
  f.Register<RotateParticleSpeed>("RotateParticleSpeed");
  f.Register<ChangeLightFence>("ChangeLightFence");
  f.Register<DestroyParticle>("DestroyParticle");
  f.Register<PlayParticle>("PlayParticle");
  f.Register<AutoDisableMe>("AutoDisableMe");
  f.Register<DisableMe>("DisableMe");
  f.Register<CheckActiveMain>("CheckActiveMain");
  f.Register<RunEffectPanel>("RunEffectPanel");
  f.Register<EffectUpScore>("EffectUpScore");
  f.Register<Gradient>("Gradient");
  f.Register<AutoScaleUILabel>("AutoScaleUILabel");
  f.Register<ButtonStatus>("ButtonStatus");
  f.Register<ChangeImageClick>("ChangeImageClick");
}

}  // namespace tramvolta::content
