// The behaviour types of the world that scene files may name: bodies, drawing, sound,
// animation and pools.
#include "content/behaviour_registry.h"
#include "platform/animation/animator.h"
#include "platform/animation/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/pool.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/world_bending.h"

namespace tramvolta::content {

using namespace platform;

// Fills the caller's factory with platform types for physics, drawing, sound, animation and
// pooling, pairing each C++ type with a text key. It creates no behaviours itself.
void RegisterWorldBehaviours(BehaviourFactory& f) {
  // The key is a literal separate from the type, so renaming the class leaves scene files valid,
  // while changing the string means changing each scene file that uses it.
  f.Register<BoxCollider>("BoxCollider");
  f.Register<SphereCollider>("SphereCollider");
  f.Register<CapsuleCollider>("CapsuleCollider");
  f.Register<Rigidbody>("Rigidbody");
  f.Register<MeshRenderer>("MeshRenderer");
  f.Register<Camera>("Camera");
  f.Register<DirectionalLight>("DirectionalLight");
  f.Register<RenderSettings>("RenderSettings");
  f.Register<WorldBending>("WorldBending");
  f.Register<ParticleSystem>("ParticleSystem");
  f.Register<BlobShadow>("BlobShadow");
  f.Register<AudioSource>("AudioSource");
  f.Register<ClipPlayer>("ClipPlayer");
  f.Register<Animator>("Animator");
  // Comes from the platform's core; the track's own segment pool, CreatePoolTerrains, is
  // registered in RegisterTrackBehaviours.
  f.Register<Pool>("Pool");
}

}  // namespace tramvolta::content
