// A two-colour gradient over a text or an image: a mesh effect that recolours the graphic's
// vertices, from EndColor at the bottom (or left) to StartColor at the top (or right).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/fields.h"
#include "platform/ui/mesh_effect.h"

namespace tramvolta {

// A colour of 8-bit channels, as a designer picks it.
struct Colour32 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  friend bool operator==(const Colour32&, const Colour32&) = default;
  platform::Colour ToColour() const;
  static Colour32 FromColour(const platform::Colour& colour);
  // From `from` (t = 0) to `to` (t = 1), per channel.
  static Colour32 Lerp(const Colour32& from, const Colour32& to, float t);
};

enum class GradientKind : std::int32_t { Vertical = 0, Horizontal = 1 };

class Gradient final : public platform::BehaviourOf<Gradient>, public platform::MeshEffect {
 public:
  GradientKind GradientType = GradientKind::Vertical;
  float Offset = 0;
  Colour32 StartColor{255, 255, 255, 255};
  Colour32 EndColor{0, 0, 0, 255};

  static void DeclareFields(platform::FieldsOf<Gradient>& f);

  void ModifyMesh(std::vector<platform::UiVertex>& vertices) override;
};

}  // namespace tramvolta

namespace tramvolta::platform {

// Written like any colour in a file ("#rrggbbaa" or channels from 0 to 1).
template <>
struct FieldCodec<Colour32> {
  static void Read(Colour32& out, const JsonValue& v, FieldContext&) {
    if (auto c = ReadColour(v)) out = Colour32::FromColour(*c);
  }
  static void Write(const Colour32& v, JsonWriter& w) {
    FieldCodec<Colour>::Write(v.ToColour(), w);
  }
};

}  // namespace tramvolta::platform
