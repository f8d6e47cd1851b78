// Pictures for the message boxes drawn from shapes rather than loaded: rounded panels and
// buttons, the cooldown ring, discs, a play arrow and a key, and the cracked-screen overlay of a
// crash. A behaviour of each kind gives the Image on its object the picture when it is created
// (an Image that already has a sprite keeps it). Pictures are white where not stated, so the
// Image's colour tints them, and each is drawn once per process for the same parameters.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace tramvolta {

enum class MessageShapeKind : std::int32_t { rounded, ring, disc, play, key };

// An anti-aliased white shape on a transparent picture of `size` pixels: a rounded rectangle
// with corners of `radius`, a ring `thickness` wide, a disc, a right-pointing play arrow, or a
// key lying on its side.
platform::ResourceRef<platform::Sprite> DrawShapeSprite(MessageShapeKind kind,
                                                        platform::Vector2 size, float radius,
                                                        float thickness);

// A cracked pane: thin dark cracks with light edges radiating from the impact (a fraction of
// the picture from its top-left corner), joined by rings of shorter cracks, and a light star
// at the impact. The same seed draws the same cracks.
platform::ResourceRef<platform::Sprite> DrawCrackGlassSprite(platform::Vector2 size,
                                                             platform::Vector2 impact, int seed);

class MessageShape final : public platform::BehaviourOf<MessageShape> {
 public:
  MessageShapeKind shape = MessageShapeKind::rounded;
  platform::Vector2 size{64, 64};  // picture pixels; match the element's size
  float radius = 16;               // corners of a rounded shape
  float thickness = 8;             // width of a ring

  static void DeclareFields(platform::FieldsOf<MessageShape>& f);

  void OnCreated() override;
};

class MessageCrackGlass final : public platform::BehaviourOf<MessageCrackGlass> {
 public:
  platform::Vector2 size{480, 800};
  platform::Vector2 impact{0.62f, 0.4f};
  int seed = 7;

  static void DeclareFields(platform::FieldsOf<MessageCrackGlass>& f);

  void OnCreated() override;
};

}  // namespace tramvolta
