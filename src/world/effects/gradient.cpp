// The two-colour gradient mesh effect.
#include "world/effects/gradient.h"

#include <algorithm>
#include <cmath>

namespace tramvolta {

namespace {

// Recolours vertices by their position between two 8-bit colours. ModifyMesh measures the extent
// of the whole graphic along one axis, turns each vertex's place in it into a factor t, and has
// Colour32::Lerp mix the channels through Mix before ToColour makes them floats again. ToByte
// serves the opposite direction and clamps to 0 to 1 first; 0.5 becomes 128.
std::uint8_t ToByte(float unit) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

// Expects t from 0 to 1, as ModifyMesh passes it; beyond that the result could leave the range of
// a byte. From 0 to 255 at t = 0.25 gives 63.75, stored as 64.
std::uint8_t Mix(std::uint8_t from, std::uint8_t to, float t) {
  return static_cast<std::uint8_t>(
      std::lround(static_cast<float>(from) + (static_cast<float>(to) - from) * t));
}

}  // namespace

platform::Colour Colour32::ToColour() const {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Colour32 Colour32::FromColour(const platform::Colour& colour) {
  return {ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), ToByte(colour.a)};
}

Colour32 Colour32::Lerp(const Colour32& from, const Colour32& to, float t) {
  return {Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t), Mix(from.a, to.a, t)};
}

void Gradient::DeclareFields(platform::FieldsOf<Gradient>& f) {
  f.Add("GradientType", &Gradient::GradientType,
        {{"Vertical", GradientKind::Vertical}, {"Horizontal", GradientKind::Horizontal}});
  f.Add("Offset", &Gradient::Offset).Add("StartColor", &Gradient::StartColor);
  f.Add("EndColor", &Gradient::EndColor);
}

void Gradient::ModifyMesh(std::vector<platform::UiVertex>& vertices) {
  // Reading front() below needs at least one vertex.
  if (vertices.empty()) return;
  const auto along = [this](const platform::UiVertex& v) {
    return GradientType == GradientKind::Vertical ? v.position.y : v.position.x;
  };
  // Starting from a real vertex and not from 0 keeps the extent right when all coordinates are
  // negative.
  float lowest = along(vertices.front());
  float highest = lowest;
  for (const platform::UiVertex& v : vertices) {
    lowest = std::min(lowest, along(v));
    highest = std::max(highest, along(v));
  }
  const float span = highest - lowest;
  for (platform::UiVertex& v : vertices) {
    // A flat graphic (one line of points) takes the end colour throughout.
    const float t = span > 0 ? std::clamp((along(v) - lowest) / span - Offset, 0.0f, 1.0f) : 0.0f;
    // Lerp starts at EndColor, so t = 0 is the bottom or left. An Offset of 0.25 moves a vertex
    // halfway along from 0.5 to 0.25, nearer EndColor. The vertex's earlier colour is replaced,
    // alpha included.
    v.colour = Colour32::Lerp(EndColor, StartColor, t).ToColour();
  }
}

}  // namespace tramvolta
