// Draws the world and then the 2D list, once a frame:
//
//   for each active camera, lowest depth first, into the window or its render target:
//     clear (colour, depth only or nothing) → opaque meshes, by their far side from near to
//     far, those wholly beyond the fog's end left out and far ones drawn with their distant
//     versions → the sky where no mesh was drawn → blob shadows → transparent meshes, far to
//     near → particles
//   then the 2D list in call order over the window.
//
// Meshes and skies without a texture are drawn by programs that sample none.
//
// Each camera draws the active mesh renderers, shadows and particle systems whose layer is
// in its culling mask. The renderer finds everything by walking the world's active objects
// each frame, so it holds no list that a destroyed object could leave stale.
//
// It needs the window's OpenGL context current on the calling thread, and goes before the
// window does. Every GPU copy (meshes, textures, render targets) is made on first use and
// kept by the address of its source, checked against the source's version and lifetime.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/core/resources.h"
#include "platform/render/draw_list_2d.h"
#include "platform/render/render_target.h"

namespace tramvolta::platform {

class Camera;
class Material;
class Window;
class World;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int meshesDrawn = 0;
  int meshesCulled = 0;  // outside a camera's view
  int triangles = 0;
  int vertices = 0;  // of the meshes drawn, each counted once a draw
  int particles = 0;
  int shadows = 0;
  int meshCopies = 0;  // meshes held on the GPU after the frame, one for all that share one
};

class Renderer {
 public:
  // Nothing, with `error` set, when the built-in shaders do not compile on this driver.
  static std::unique_ptr<Renderer> Create(Window& window, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The whole frame: the cameras of `world`, then the 2D list, which is emptied.
  void Draw(World& world);
  const RenderStats& Stats() const { return stats_; }

  // The picture that the last Draw left in the window (before Present shows it), rows from
  // the top, opaque.
  Picture ReadFrame() const;
  // What a camera last drew into `target`; nothing when no camera has drawn into it yet.
  std::optional<Picture> ReadTarget(const RenderTarget& target) const;

  // The 2D list of this frame, drawn over the 3D picture in call order.
  void DrawQuad2D(const Rectangle& screen, const Rectangle& uv, const Texture2D& texture,
                  const Colour& colour) {
    list2D_.Quad(screen, uv, texture, colour);
  }
  // Corner colours from the top-left, clockwise: gradients.
  void DrawGradientQuad2D(const Rectangle& screen, const Rectangle& uv, const Texture2D& texture,
                          const std::array<Colour, 4>& corners) {
    list2D_.GradientQuad(screen, uv, texture, corners);
  }
  void DrawTriangles2D(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                       const Texture2D& texture) {
    list2D_.Triangles(vertices, indices, texture);
  }
  void SetClip2D(const Rectangle& area) { list2D_.SetClip(area); }
  void ClearClip2D() { list2D_.ClearClip(); }
  DrawList2D& List2D() { return list2D_; }

  // Size of the drawing surface in pixels, as the 2D pass uses it.
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Lets go of the GPU copy of a picture (the next use uploads it again).
  void ForgetTexture(const Picture& picture);

 private:
  struct Gpu;
  struct Scene;
  struct View;
  Renderer(Window& window, std::unique_ptr<Gpu> gpu);
  void DrawCamera(Camera& camera, int screenWidth, int screenHeight);
  void DrawSky(const Material& sky, const View& view);
  void DrawSurfaces(const View& view);
  void SetViewUniforms(const View& view);
  void SetLightsFor(int layer);
  void DrawMeshes(const View& view, bool transparent);
  void DrawShadows(const View& view);
  void DrawParticles(const View& view);
  void DrawStream(const View& view);
  void Draw2D(int width, int height);

  Window& window_;
  std::unique_ptr<Gpu> gpu_;
  std::unique_ptr<Scene> scene_;
  DrawList2D list2D_;
  RenderStats stats_;
};

}  // namespace tramvolta::platform
