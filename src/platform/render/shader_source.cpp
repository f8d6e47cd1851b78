/*
 * Builds the GLSL text of the built-in programs by joining string pieces, and keeps no state
 * between calls. A text starts with the dialect's version line, then takes the TEXTURED define if
 * wanted, then shared sky functions, then the body with main. That order matters, since GLSL needs
 * a name declared before its use. Nothing is compiled here, so a mismatch between a vertex stage's
 * outputs and its fragment stage's inputs shows only when the driver builds the program.
 */
#include "platform/render/shader_source.h"

namespace tramvolta::platform {

namespace {

std::string Prefix(GlslDialect dialect) {
  if (dialect == GlslDialect::es300) {
    // GLSL ES gives fragment shaders no default float precision, so one must be declared. Using
    // the same text in both stages also keeps uFogColour, a uniform of both, at one precision,
    // which linking requires.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  }
  return "#version 330 core\n";
}

// The lights array size must match DirectionalLight::kMaximumLights.
constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec4 uBend;  // bend across and up (already scaled), then the two biases
uniform vec4 uColour;
uniform float uLit;
uniform vec3 uAmbient;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColour[4];
uniform int uLightCount;  // the lights in use come first; a scene mostly has one sun
uniform vec2 uFog;  // how clear a point is: distance × x + y, 1 clear, 0 all fog
uniform vec3 uFogColour;

out vec4 vColour;
#ifdef TEXTURED
out vec2 vUv;
out float vClearness;
#endif

vec3 BendWorld(vec3 p) {
  float ahead = p.z - uCameraPosition.z;
  vec2 reach = max(vec2(ahead) - uBend.zw, vec2(0.0));
  return vec3(p.xy + uBend.xy * reach * reach, p.z);
}

void main() {
  vec3 world = BendWorld((uModel * vec4(aPosition, 1.0)).xyz);
  vec3 normal = uNormalMatrix * aNormal;
  // A zero normal in a mesh must not turn the whole colour into NaN.
  normal *= inversesqrt(max(dot(normal, normal), 1e-12));
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) {
    light += uLightColour[i] * max(dot(normal, -uLightDirection[i]), 0.0);
  }
  vec4 colour = aColour * uColour * vec4(mix(vec3(1.0), light, uLit), 1.0);
  // The fog is worked out at the corners, not at every pixel: a software renderer spends
  // most of a frame shading pixels, and the pieces are short enough that it looks the same.
  float ahead = dot(world - uCameraPosition, uCameraForward);
  float clearness = clamp(ahead * uFog.x + uFog.y, 0.0, 1.0);
#ifdef TEXTURED
  vUv = aUv;
  vClearness = clearness;
  vColour = colour;
#else
  vColour = vec4(mix(uFogColour, colour.rgb, clearness), colour.a);
#endif
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// With a texture, fog is mixed in after sampling, or the texture would tint the fog too; that is
// why clearness arrives separately. At clearness 0.25 the pixel is a quarter surface and three
// quarters fog. Fog leaves alpha alone. Without TEXTURED the vertex stage has already mixed it in.
constexpr const char* kSurfaceFragment = R"(
in vec4 vColour;
#ifdef TEXTURED
in vec2 vUv;
in float vClearness;
uniform sampler2D uTexture;
uniform vec3 uFogColour;
#endif

layout(location = 0) out vec4 oColour;

void main() {
#ifdef TEXTURED
  vec4 colour = vColour * texture(uTexture, vUv);
  oColour = vec4(mix(uFogColour, colour.rgb, vClearness), colour.a);
#else
  oColour = vColour;
#endif
}
)";

// The sky's look for a direction of the view, shared by both skies.
constexpr const char* kSkyShading = R"(
uniform mat3 uSkyBasis;  // the view's right, up and forward, the first two scaled to its edges
uniform float uRotation;  // radians about the vertical axis

const float kPi = 3.14159265;

// Azimuth (turned) and height of the view's direction through a point of the screen.
vec2 SkyAngles(vec2 screen) {
  vec3 direction = normalize(uSkyBasis * vec3(screen, 1.0));
  return vec2(atan(direction.x, direction.z) + uRotation, direction.y);
}
)";

// Height is the y of a unit vector: 0 at the horizon, 1 straight up. Below the horizon the factor
// 4 completes the blend early: -0.1 is 0.4 of the way to the bottom colour, -0.25 all of it.
// Clouds fade in from 0.02 to 0.12 and out from 0.25 to 0.45. The azimuth multipliers 5 and 3 are
// whole numbers, so the pattern meets itself where atan jumps by a full turn. uExponent must be
// above 0, as pow(0, y) is otherwise undefined at the horizon.
constexpr const char* kSkyGradient = R"(
uniform vec4 uTopColour;
uniform vec4 uHorizonColour;
uniform vec4 uBottomColour;
uniform vec4 uCloudColour;
uniform float uExponent;

vec3 SkyGradient(float azimuth, float height) {
  vec3 colour = height >= 0.0
      ? mix(uHorizonColour.rgb, uTopColour.rgb, pow(clamp(height, 0.0, 1.0), uExponent))
      : mix(uHorizonColour.rgb, uBottomColour.rgb, clamp(-height * 4.0, 0.0, 1.0));

  // Soft bands of cloud low over the horizon; they turn with the rotation.
  float band = smoothstep(0.02, 0.12, height) * (1.0 - smoothstep(0.25, 0.45, height));
  float puffs = 0.5 + 0.5 * sin(azimuth * 5.0) * sin(azimuth * 3.0 + 1.7 + height * 9.0);
  float cloud = band * smoothstep(0.45, 0.8, puffs) * uCloudColour.a;
  return mix(colour, uCloudColour.rgb, cloud);
}
)";

// A panorama is looked up for every pixel: one triangle covers the screen.
constexpr const char* kPanoramaSkyVertex = R"(
out vec2 vScreen;

void main() {
  // Corners (-1,-1), (3,-1), (-1,3).
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vScreen = corner * 2.0 - 1.0;
  gl_Position = vec4(vScreen, 1.0, 1.0);
}
)";

// Azimuth 0 lands on u 0.5 and a quarter turn on 0.75; fract wraps whatever the rotation pushes
// past the edge. Height 1 gives v 0, the horizon 0.5 and straight down 1. The clamp matters
// because rounding can take a normalised component just past 1, where asin is undefined.
constexpr const char* kPanoramaSkyFragment = R"(
in vec2 vScreen;

uniform sampler2D uTexture;
uniform vec4 uTint;

layout(location = 0) out vec4 oColour;

void main() {
  vec2 angles = SkyAngles(vScreen);
  vec2 panorama = vec2(fract(angles.x / (2.0 * kPi) + 0.5),
                       0.5 - asin(clamp(angles.y, -1.0, 1.0)) / kPi);
  oColour = vec4(texture(uTexture, panorama).rgb * uTint.rgb, 1.0);
}
)";

// The gradient and clouds change slowly across the screen: they are worked out at the
// corners of a grid of cells a few dozen pixels wide and blended between them, which spares
// the costly functions at every pixel.
constexpr const char* kGradientSkyVertex = R"(
uniform ivec2 uCells;  // across and up

out vec3 vColour;

const ivec2 kCorners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0),
                                   ivec2(1, 1), ivec2(0, 1));

void main() {
  int cell = gl_VertexID / 6;
  ivec2 at = ivec2(cell % uCells.x, cell / uCells.x) + kCorners[gl_VertexID % 6];
  vec2 screen = vec2(at) / vec2(uCells) * 2.0 - 1.0;
  gl_Position = vec4(screen, 1.0, 1.0);
  vec2 angles = SkyAngles(screen);
  vColour = SkyGradient(angles.x, angles.y);
}
)";

// Clouds and gradient are already in the blended colour, so there is nothing left to compute but
// an opaque alpha.
constexpr const char* kGradientSkyFragment = R"(
in vec3 vColour;

layout(location = 0) out vec4 oColour;

void main() {
  oColour = vec4(vColour, 1.0);
}
)";

// Positions are pixels from the top-left with y downwards, so y is turned over for clip space: on
// an 800 by 600 surface (400, 0) becomes (0, 1). uScreenSize must not be zero in either direction.
// With uFlipV at 1, v 0.25 becomes 0.75.
constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;

uniform vec2 uScreenSize;
uniform float uFlipV;  // 1 for render targets, whose rows run from the bottom

out vec4 vColour;
out vec2 vUv;

void main() {
  vColour = aColour;
  vUv = vec2(aUv.x, mix(aUv.y, 1.0 - aUv.y, uFlipV));
  gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0,
                     1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// There is no untextured variant here, so a plain fill needs a texture that samples as opaque
// white.
constexpr const char* kScreenFragment = R"(
in vec4 vColour;
in vec2 vUv;

uniform sampler2D uTexture;

layout(location = 0) out vec4 oColour;

void main() {
  oColour = vColour * texture(uTexture, vUv);
}
)";

}  // namespace

ShaderText ShaderSource(ShaderProgramKind kind, GlslDialect dialect) {
  std::string prefix = Prefix(dialect);
  // The define follows the version line, which must come first, and goes to both stages: a
  // fragment input such as vClearness needs its vertex output.
  const std::string textured = prefix + "#define TEXTURED\n";
  switch (kind) {
    case ShaderProgramKind::surface:
      return {textured + kSurfaceVertex, textured + kSurfaceFragment};
    case ShaderProgramKind::plainSurface:
      return {prefix + kSurfaceVertex, prefix + kSurfaceFragment};
    case ShaderProgramKind::sky:
      return {prefix + kPanoramaSkyVertex, prefix + kSkyShading + kPanoramaSkyFragment};
    case ShaderProgramKind::plainSky:
      // Here the sky functions join the vertex stage, while the panorama has them in the fragment
      // stage. Positions come from gl_VertexID, so a draw needs six vertices for each cell of
      // uCells.
      return {prefix + kSkyShading + kSkyGradient + kGradientSkyVertex,
              prefix + kGradientSkyFragment};
    case ShaderProgramKind::screen:
      return {prefix + kScreenVertex, prefix + kScreenFragment};
  }
  return {};
}

}  // namespace tramvolta::platform
