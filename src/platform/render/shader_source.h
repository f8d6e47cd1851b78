// The GLSL of the built-in shaders. Each body is written once in the common ground of
// GLSL 3.30 and GLSL ES 3.00 (in/out, layout locations, texture(), no desktop-only
// built-ins) and gets its first lines for the target: "#version 330 core" on the desktop,
// "#version 300 es" with high float precision on phones.
#pragma once

#include <string>

namespace tramvolta::platform {

enum class GlslDialect { desktop330, es300 };

// The plain kinds are the same programs without their texture: a software renderer pays for
// every sample, and most of the world and the sky have none.
enum class ShaderProgramKind {
  surface,       // meshes, particles and blob shadows: bending, lighting, texture, fog
  plainSurface,  // the same for meshes without a texture
  sky,           // the sky behind a camera's view, with a panorama
  plainSky,      // the sky's gradient and clouds alone
  screen,        // the 2D pass in screen pixels
};

struct ShaderText {
  std::string vertex;
  std::string fragment;
};

ShaderText ShaderSource(ShaderProgramKind kind, GlslDialect dialect);

}  // namespace tramvolta::platform
