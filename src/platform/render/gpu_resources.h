// The renderer's GPU copies: shader programs, mesh buffers, textures, render targets and
// the streamed buffers of particles, shadows and the 2D pass. Only the renderer uses them;
// they need its OpenGL context.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/render/mesh.h"
#include "platform/render/render_target.h"
#include "platform/render/shader_source.h"

namespace tramvolta::platform::gpu {

// Zero, with `error` set, when a stage does not compile or the program does not link.
GLuint BuildProgram(const ShaderText& text, std::string* error);

// The vertex of meshes, particles and shadows as the surface shader reads it.
struct SurfaceVertex {
  float position[3];
  float normal[3];
  std::uint8_t colour[4];
  float uv[2];
};
// Sets up the attributes of SurfaceVertex on the bound vertex array and buffer.
void DescribeSurfaceVertex();
void PackColour(const Colour& colour, std::uint8_t (&out)[4]);

class MeshCache {
 public:
  struct Entry {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    GLsizei vertexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;  // GL_UNSIGNED_SHORT for a mesh that fits
    std::uint64_t version = 0;
    std::weak_ptr<Mesh> owner;
    Vector3 centre;  // a bounding sphere in the mesh's own space
    float radius = 0;
    bool drawable = false;  // false for a mesh with a problem
    std::uint64_t lastUsed = 0;
  };

  MeshCache() = default;
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;
  ~MeshCache();
  // The GPU copy, uploaded on first use and again after a change.
  const Entry& Get(const MeshRef& mesh, std::uint64_t frame);
  // Drops the copies of meshes that no longer exist.
  void Sweep();
  // Copies of meshes that still exist.
  std::size_t Count() const;

 private:
  void Upload(Entry& entry, const Mesh& mesh);
  static void Release(Entry& entry);

  std::unordered_map<const Mesh*, Entry> entries_;
  std::vector<SurfaceVertex> staging_;
  std::vector<std::uint16_t> shortIndices_;
};

class TextureCache {
 public:
  TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // The texture of a picture (white for none or a bad picture). `owner`, when given, lets
  // the cache notice a picture that was freed and another made at the same address.
  GLuint Get(const Picture* picture, std::uint64_t version, const ResourceRef<Picture>* owner,
             std::uint64_t frame);
  GLuint White() const { return white_; }
  GLuint SoftDot() const { return softDot_; }
  void Forget(const Picture* picture);
  // Drops textures whose pictures are gone or that have not been used for a while.
  void Sweep(std::uint64_t frame);

 private:
  struct Entry {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr;
    std::size_t bytes = 0;
    int channels = 4;
    std::uint64_t version = 0;
    bool owned = false;
    std::weak_ptr<const Picture> owner;
    std::uint64_t lastUsed = 0;
    bool bad = false;
  };
  std::unordered_map<const Picture*, Entry> entries_;
  GLuint white_ = 0;
  GLuint softDot_ = 0;
};

class TargetCache {
 public:
  struct Entry {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    std::weak_ptr<RenderTarget> owner;
    bool complete = false;
    bool drawn = false;
  };

  TargetCache() = default;
  TargetCache(const TargetCache&) = delete;
  TargetCache& operator=(const TargetCache&) = delete;
  ~TargetCache();
  // Made or resized to the target's size; null when the driver cannot draw into it.
  Entry* Prepare(const RenderTargetRef& target);
  const Entry* Find(const RenderTarget* target) const;
  void Sweep();

 private:
  static void Release(Entry& entry);
  std::unordered_map<const RenderTarget*, Entry> entries_;
};

// A vertex array whose buffers are filled anew each time they are drawn.
class StreamGeometry {
 public:
  StreamGeometry() = default;
  StreamGeometry(const StreamGeometry&) = delete;
  StreamGeometry& operator=(const StreamGeometry&) = delete;
  ~StreamGeometry();
  // `describe` sets up the vertex attributes once, with the buffers bound.
  void Create(void (*describe)());
  // Binds the vertex array and fills its buffers.
  void Upload(const void* vertices, std::size_t vertexBytes, const std::uint32_t* indices,
              std::size_t indexCount);

 private:
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  std::size_t vertexCapacity_ = 0;
  std::size_t indexCapacity_ = 0;
};

// Reads the bound read framebuffer into a picture, rows from the top.
Picture ReadPixels(int width, int height, bool opaque);

}  // namespace tramvolta::platform::gpu
