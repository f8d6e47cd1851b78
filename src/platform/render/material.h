// How a surface is drawn: a built-in shader, how it blends, and named parameters
// ("_Color", "_MainTex", "_Rotation", …) that behaviours change while the game runs.
// Materials are shared: every mesh renderer holding the same material changes with it.
//
// Parameters each shader reads:
//   lit, unlit  "_Color" (tint, alpha for blending; white), "_MainTex" (texture; none = white)
//   sky         "_TopColor", "_HorizonColor", "_BottomColor", "_CloudColor" (alpha = cover),
//               "_Exponent" (how fast the top colour takes over; 1), "_Rotation" (degrees
//               about the vertical axis; 0), "_MainTex" (an optional panorama in place of the
//               gradient, longitude across and latitude down) tinted by "_Color"
//   particles   "_Color" tints the particles, "_MainTex" replaces the soft round dot
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace tramvolta::platform {

enum class Shader {
  lit,    // vertex colours × "_Color" × texture, shaded by the directional lights and ambient
  unlit,  // the same without shading
  sky,    // drawn behind everything by a camera that clears to the sky
};

enum class BlendMode {
  opaque,
  transparent,  // alpha blending, drawn after the opaque ones from far to near
  additive,     // adds its colour times its alpha: glows, sparks
};

class Material {
 public:
  explicit Material(Shader shader = Shader::lit, std::string name = {})
      : shader(shader), name(std::move(name)) {}

  Shader shader;
  std::string name;
  BlendMode blend = BlendMode::opaque;
  bool cullBackFaces = true;
  // Among transparent draws, a lower queue is drawn first; within a queue, far before near.
  int renderQueue = 0;

  void SetColour(std::string_view parameter, const Colour& value);
  Colour GetColour(std::string_view parameter, const Colour& fallback = {1, 1, 1, 1}) const;
  bool HasColour(std::string_view parameter) const;
  void SetFloat(std::string_view parameter, float value);
  float GetFloat(std::string_view parameter, float fallback = 0) const;
  bool HasFloat(std::string_view parameter) const;
  // An empty picture removes the texture.
  void SetTexture(std::string_view parameter, ResourceRef<Picture> picture);
  const ResourceRef<Picture>& GetTexture(std::string_view parameter) const;

 private:
  // A handful of parameters each: a list is faster to search than a map and keeps its order.
  template <class T>
  using Table = std::vector<std::pair<std::string, T>>;
  Table<Colour> colours_;
  Table<float> floats_;
  Table<ResourceRef<Picture>> textures_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace tramvolta::platform
