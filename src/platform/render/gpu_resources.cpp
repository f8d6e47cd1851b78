/*
 * Builds shader programs and keeps OpenGL copies of meshes, pictures and render targets, looked up
 * by the address of the source object. A lookup compares the stored entry with its source and
 * uploads again only when something differs; a weak pointer beside the address tells a living
 * source from a new one at the same place. The Sweep methods delete what has lost its source, and
 * the texture cache also what has lain idle, so a returned entry or texture name must not be kept
 * across a sweep. Uploads change the current OpenGL bindings, and the destructors delete OpenGL
 * objects, so the context must still be current when they run.
 */
#include "platform/render/gpu_resources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/log.h"

namespace tramvolta::platform::gpu {

namespace {

// Textures unused for this many frames are let go; a page shown again uploads them anew.
constexpr std::uint64_t kTextureIdleFrames = 600;
constexpr int kSoftDotSide = 64;

// Returns the shader name, or 0 after deleting the failed shader. The caller owns a shader that
// compiled; `error` may be null and is left untouched on success.
GLuint CompileStage(GLenum stage, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing zero and may be 0 when there is no log, so the buffer
  // has at least one byte.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  GLsizei written = 0;
  glGetShaderInfoLog(shader, length, &written, log.data());
  log.resize(static_cast<std::size_t>(std::max(written, 0)));  // without the closing zero
  if (error != nullptr) {
    *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             " shader does not compile: " + log;
  }
  glDeleteShader(shader);
  return 0;
}

// `channels` is 4 for RGBA or 1 for a coverage mask. A mask is kept as GL_R8, a quarter of
// RGBA, and swizzled to read as white with the byte as alpha, so that every shader samples
// both alike.
void UploadPixels(GLuint texture, int width, int height, const std::uint8_t* pixels,
                  int channels = 4) {
  // The texture stays bound afterwards. Its former storage is replaced, so its size and format may
  // differ from one call to the next.
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are tightly packed. With the default alignment of 4, a mask 5 pixels wide would be read
  // as if each row took 8 bytes, which slants the picture and reads past its end.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool mask = channels == 1;
  const GLint swizzle[4] = {mask ? GL_ONE : GL_RED, mask ? GL_ONE : GL_GREEN,
                            mask ? GL_ONE : GL_BLUE, mask ? GL_RED : GL_ALPHA};
  // The swizzle belongs to the texture and outlives an upload, so it is set for RGBA too: a
  // texture that held a mask before would otherwise still read as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  if (mask) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
}

// Leaves the new texture bound, which TargetCache::Prepare relies on when it allocates storage
// right after. The linear minifying filter is needed as well as wanted: the OpenGL default expects
// mipmaps, and without them the texture would be incomplete.
GLuint NewTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

// The stages are compiled in turn, and the first failure ends the build with its message in
// `error`. Each early return deletes what was made so far, so the caller owns nothing when the
// result is 0.
GLuint BuildProgram(const ShaderText& text, std::string* error) {
  GLuint vertex = CompileStage(GL_VERTEX_SHADER, text.vertex, error);
  if (vertex == 0) return 0;
  GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, text.fragment, error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // A shader attached to a program is only marked for deletion and goes when the program does, so
  // both can be given up here whether or not the link worked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  GLsizei written = 0;
  glGetProgramInfoLog(program, length, &written, log.data());
  log.resize(static_cast<std::size_t>(std::max(written, 0)));  // without the closing zero
  if (error != nullptr) *error = "shader program does not link: " + log;
  glDeleteProgram(program);
  return 0;
}

// The locations 0 to 3 are position, normal, colour and uv, and the vertex shader must use the
// same numbers. Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so
// the vertex buffer must be bound first.
void DescribeSurfaceVertex() {
  constexpr auto stride = static_cast<GLsizei>(sizeof(SurfaceVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SurfaceVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SurfaceVertex, normal)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the bytes to 0..1, so 255 arrives in the shader as 1.0; this undoes the scaling
  // of PackColour.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(SurfaceVertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SurfaceVertex, uv)));
}

void PackColour(const Colour& c, std::uint8_t (&out)[4]) {
  auto byte = [](float v) -> std::uint8_t {
    // Written as a negation so that NaN, which fails each comparison, becomes 0 along with
    // negative values and never reaches the conversion.
    if (!(v > 0)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
  };
  out[0] = byte(c.r);
  out[1] = byte(c.g);
  out[2] = byte(c.b);
  out[3] = byte(c.a);
}

// ---------------------------------------------------------------- meshes

MeshCache::~MeshCache() {
  for (auto& [mesh, entry] : entries_)
    Release(entry);
}

// The names are set to 0 after deletion, the mark for "not made yet" that Get and Upload test.
void MeshCache::Release(Entry& entry) {
  if (entry.vertexArray != 0) glDeleteVertexArrays(1, &entry.vertexArray);
  if (entry.vertexBuffer != 0) glDeleteBuffers(1, &entry.vertexBuffer);
  if (entry.indexBuffer != 0) glDeleteBuffers(1, &entry.indexBuffer);
  entry.vertexArray = entry.vertexBuffer = entry.indexBuffer = 0;
}

// The reference stays valid while other meshes are added, since an unordered_map does not move its
// elements when it grows; it ends when Sweep erases the entry. The mesh must not be null, as its
// version is read here.
const MeshCache::Entry& MeshCache::Get(const MeshRef& mesh, std::uint64_t frame) {
  Entry& entry = entries_[mesh.get()];
  // The same address with another owner is a new mesh where a freed one was.
  bool same = !entry.owner.expired() && entry.owner.lock() == mesh;
  if (!same || entry.version != mesh->Version() || entry.vertexArray == 0) {
    // Owner and version are recorded before the upload, so a later call with the same unchanged
    // mesh finds its buffers and skips it. A new mesh at an old address takes over the old buffers
    // and overwrites their contents.
    entry.owner = mesh;
    entry.version = mesh->Version();
    Upload(entry, *mesh);
    // This has to follow Upload, which reads the mesh's arrays. A mesh that cannot be drawn is not
    // asked to release anything.
    if (mesh->releaseOnUpload && entry.drawable) mesh->Release();
  }
  entry.lastUsed = frame;
  return entry;
}

// Interleaves the mesh's separate arrays into `staging_`, measures a bounding sphere and fills the
// buffers. A mesh with a problem is left undrawable and its existing buffers are not touched; one
// that merely lacks indices is uploaded without a warning but is not drawable either.
void MeshCache::Upload(Entry& entry, const Mesh& mesh) {
  std::string problem = mesh.Problem();
  entry.drawable = problem.empty() && !mesh.indices.empty();
  if (!problem.empty()) {
    Log::Warning("mesh \"" + mesh.name + "\" is not drawn: " + problem);
    return;
  }
  // The staging vectors are members so that their memory is reused from one mesh to the next.
  staging_.resize(mesh.positions.size());
  Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3& p = mesh.positions[i];
    // Normals, colours and uvs are optional. An empty array gives an upward normal, white or a
    // zero uv; one that is present is read by the position's index and must be as long as the
    // positions.
    Vector3 n = mesh.normals.empty() ? Vector3{0, 1, 0} : mesh.normals[i];
    Colour c = mesh.colours.empty() ? Colour{1, 1, 1, 1} : mesh.colours[i];
    Vector2 uv = mesh.uvs.empty() ? Vector2{} : mesh.uvs[i];
    SurfaceVertex& v = staging_[i];
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    v.normal[0] = n.x;
    v.normal[1] = n.y;
    v.normal[2] = n.z;
    PackColour(c, v.colour);
    v.uv[0] = uv.x;
    v.uv[1] = uv.y;
    low = Lowest(low, p);
    high = Highest(high, p);
  }
  // The sphere is centred on the bounding box, and its radius reaches the farthest vertex. Points
  // at x = 0 and x = 4 give centre 2 and radius 2. It encloses all vertices but need not be the
  // smallest such sphere. Without positions the starting limits would be meaningless, hence the
  // zero centre.
  entry.centre = mesh.positions.empty() ? Vector3{} : (low + high) * 0.5f;
  entry.radius = 0;
  for (const Vector3& p : mesh.positions)
    entry.radius = std::max(entry.radius, Distance(p, entry.centre));

  // Vertex layout and index buffer are recorded in the vertex array once, when it is made; later
  // uploads only replace the buffers' contents.
  if (entry.vertexArray == 0) {
    glGenVertexArrays(1, &entry.vertexArray);
    glGenBuffers(1, &entry.vertexBuffer);
    glGenBuffers(1, &entry.indexBuffer);
    glBindVertexArray(entry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
    DescribeSurfaceVertex();
    // This binding is part of the vertex array's state, so the vertex array must already be bound,
    // and the other branch gets the index buffer back just by binding it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
  } else {
    glBindVertexArray(entry.vertexArray);
    // The GL_ARRAY_BUFFER binding is not part of the vertex array, so it has to be made again
    // before the buffer is filled.
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(SurfaceVertex)),
               staging_.data(), GL_STATIC_DRAW);
  // Most models have fewer than 65536 vertices: their indices take half the room as shorts.
  entry.indexType = mesh.positions.size() <= 65536 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  // With 65536 vertices the highest index is 65535, which still fits 16 bits; one vertex more
  // needs the wide type. Draw calls must pass the entry's indexType to match.
  if (entry.indexType == GL_UNSIGNED_SHORT) {
    shortIndices_.assign(mesh.indices.begin(), mesh.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(shortIndices_.size() * sizeof(std::uint16_t)),
                 shortIndices_.data(), GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
  }
  // Unbinding keeps a later index buffer binding elsewhere from being recorded in this mesh's
  // vertex array.
  glBindVertexArray(0);
  entry.indexCount = static_cast<GLsizei>(mesh.indices.size());
  entry.vertexCount = static_cast<GLsizei>(mesh.positions.size());
}

std::size_t MeshCache::Count() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const auto& e) { return !e.second.owner.expired(); }));
}

// Looks only at the weak owner and never at the address used as key, which may no longer point to
// a mesh.
void MeshCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      Release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- textures

TextureCache::TextureCache() : white_(NewTexture()), softDot_(NewTexture()) {
  // A single white texel lets plain coloured drawing use the same texturing shader, since
  // multiplying by white changes nothing.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  UploadPixels(white_, 1, 1, white);

  // White with a soft round alpha: particles and blob shadows.
  constexpr auto side = static_cast<std::size_t>(kSoftDotSide);
  std::vector<std::uint8_t> dot(side * side * 4, 255);
  for (int y = 0; y < kSoftDotSide; ++y) {
    for (int x = 0; x < kSoftDotSide; ++x) {
      // Texel centres are mapped to -1..1 across the square: column 0 gives -0.984 and column 63
      // gives 0.984, so the dot is symmetric.
      float dx = (static_cast<float>(x) + 0.5f) / kSoftDotSide * 2.0f - 1.0f;
      float dy = (static_cast<float>(y) + 0.5f) / kSoftDotSide * 2.0f - 1.0f;
      // Held at 1 so that the corners stay clear: there the sum is about 1.94, and squaring 1 -
      // 1.94 would bring the alpha back up to about 0.88.
      float r2 = std::min(dx * dx + dy * dy, 1.0f);
      // Falls smoothly to zero at the rim without a visible edge. At half the radius r2 is 0.25
      // and alpha 0.5625, stored as 143.
      float alpha = (1.0f - r2) * (1.0f - r2);
      dot[(static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4 + 3] =
          static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
    }
  }
  UploadPixels(softDot_, kSoftDotSide, kSoftDotSide, dot.data());
}

TextureCache::~TextureCache() {
  for (auto& [picture, entry] : entries_) {
    if (entry.texture != 0) glDeleteTextures(1, &entry.texture);
  }
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &softDot_);
}

GLuint TextureCache::Get(const Picture* picture, std::uint64_t version,
                         const ResourceRef<Picture>* owner, std::uint64_t frame) {
  if (picture == nullptr) return white_;
  Entry& entry = entries_[picture];
  // Marked as used before anything else is decided, so that an unchanged picture also counts as in
  // use for Sweep.
  entry.lastUsed = frame;
  bool reborn =
      entry.owned && (entry.owner.expired() || (owner != nullptr && entry.owner.lock() != *owner));
  // The address of the pixels and their byte count reveal a replaced buffer; pixels edited in
  // place show only through `version`.
  bool changed = entry.texture == 0 || reborn || entry.version != version ||
                 entry.width != picture->width || entry.height != picture->height ||
                 entry.pixels != picture->rgba.data() || entry.bytes != picture->rgba.size() ||
                 entry.channels != picture->channels;
  // A picture that went bad after a good upload still has its old texture, but white is returned
  // in its place.
  if (!changed) return entry.bad ? white_ : entry.texture;

  entry.version = version;
  entry.width = picture->width;
  entry.height = picture->height;
  entry.pixels = picture->rgba.data();
  entry.bytes = picture->rgba.size();
  entry.channels = picture->channels;
  entry.owned = owner != nullptr && *owner != nullptr;
  entry.owner = entry.owned ? std::weak_ptr<const Picture>(*owner) : std::weak_ptr<const Picture>();
  const bool knownChannels = picture->channels == 1 || picture->channels == 4;
  // Negative sizes are raised to 0 before the conversion, which would otherwise turn them into
  // huge unsigned numbers. A 16 by 8 RGBA picture must hold exactly 512 bytes.
  const std::size_t expected = static_cast<std::size_t>(std::max(picture->width, 0)) *
                               static_cast<std::size_t>(std::max(picture->height, 0)) *
                               static_cast<std::size_t>(std::max(picture->channels, 0));
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // The byte count must match exactly because OpenGL takes only a pointer and would read beyond a
  // buffer that is too short.
  entry.bad = picture->width <= 0 || picture->height <= 0 || !knownChannels ||
              picture->rgba.size() != expected || picture->width > largest ||
              picture->height > largest;
  if (entry.bad) {
    Log::Warning("picture \"" + picture->name + "\" is not drawn: it is " +
                 std::to_string(picture->width) + " × " + std::to_string(picture->height) +
                 " pixels of " + std::to_string(picture->channels) + " channels with " +
                 std::to_string(picture->rgba.size()) + " bytes");
    return white_;
  }
  // An existing texture name is kept and refilled, so a growing picture does not use up new names.
  if (entry.texture == 0) entry.texture = NewTexture();
  UploadPixels(entry.texture, picture->width, picture->height, picture->rgba.data(),
               picture->channels);
  return entry.texture;
}

// Removes a picture's texture at once, without waiting for Sweep; an unknown address is ignored.
// This matters for pictures given without an owner, whose end the cache cannot notice.
void TextureCache::Forget(const Picture* picture) {
  auto found = entries_.find(picture);
  if (found == entries_.end()) return;
  if (found->second.texture != 0) glDeleteTextures(1, &found->second.texture);
  entries_.erase(found);
}

void TextureCache::Sweep(std::uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    const Entry& e = it->second;
    bool gone = e.owned && e.owner.expired();
    // An entry last used 600 frames ago stays and one of 601 goes. The subtraction is unsigned, so
    // `frame` must not be lower than the values passed to Get, or the age would wrap to a huge
    // number.
    if (gone || frame - e.lastUsed > kTextureIdleFrames) {
      if (e.texture != 0) glDeleteTextures(1, &e.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- render targets

TargetCache::~TargetCache() {
  for (auto& [target, entry] : entries_)
    Release(entry);
}

void TargetCache::Release(Entry& entry) {
  if (entry.framebuffer != 0) glDeleteFramebuffers(1, &entry.framebuffer);
  if (entry.colour != 0) glDeleteTextures(1, &entry.colour);
  if (entry.depth != 0) glDeleteRenderbuffers(1, &entry.depth);
  // Resets the whole entry, including size, owner and `drawn`, so a remade target starts as not
  // yet drawn.
  entry = {};
}

// Keeps the entry while owner and size match; otherwise it releases everything and builds anew,
// which loses the earlier picture.
TargetCache::Entry* TargetCache::Prepare(const RenderTargetRef& target) {
  Entry& entry = entries_[target.get()];
  bool same = !entry.owner.expired() && entry.owner.lock() == target;
  if (same && entry.framebuffer != 0 && entry.width == target->Width() &&
      entry.height == target->Height()) {
    // A refused framebuffer is remembered with its size, so the attempt and its warning are not
    // repeated until the target is resized or replaced.
    return entry.complete ? &entry : nullptr;
  }
  Release(entry);
  entry.owner = target;
  entry.width = target->Width();
  entry.height = target->Height();
  entry.colour = NewTexture();
  // A null pointer allocates storage without filling it: the contents are undefined until the
  // target is cleared or drawn.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glGenRenderbuffers(1, &entry.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, entry.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, entry.width, entry.height);
  glGenFramebuffers(1, &entry.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, entry.depth);
  entry.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // After a rebuild the default framebuffer is bound, while the early return above leaves the
  // binding alone, so the caller must bind the framebuffer it wants in either case.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!entry.complete) {
    Log::Warning("cannot draw into a render target of " + std::to_string(entry.width) + " × " +
                 std::to_string(entry.height) + " pixels");
    return nullptr;
  }
  return &entry;
}

// Only looks up and never creates: null for a target that was not prepared, is gone or was
// refused. The size is not compared, so it may still be that of the last Prepare.
const TargetCache::Entry* TargetCache::Find(const RenderTarget* target) const {
  auto found = entries_.find(target);
  if (found == entries_.end() || found->second.owner.expired() || !found->second.complete) {
    return nullptr;
  }
  return &found->second;
}

void TargetCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      Release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- streamed geometry

StreamGeometry::~StreamGeometry() {
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_ != 0) glDeleteBuffers(1, &indexBuffer_);
}

// Must run before the first Upload. The vertex buffer is bound ahead of `describe` because the
// attribute pointers record it.
void StreamGeometry::Create(void (*describe)()) {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  describe();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindVertexArray(0);
}

// Leaves the vertex array bound, ready for the draw call. The data is copied, so the caller may
// reuse its memory at once.
void StreamGeometry::Upload(const void* vertices, std::size_t vertexBytes,
                            const std::uint32_t* indices, std::size_t indexCount) {
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const std::size_t indexBytes = indexCount * sizeof(std::uint32_t);
  // A fresh store before each fill lets the driver hand out new memory instead of waiting
  // for the GPU to finish with the old; growing by doubling keeps its size settled.
  if (vertexBytes > vertexCapacity_) {
    // With room for 1000 bytes, a need of 1200 raises the capacity to 2000, while a need of 5000
    // raises it straight to 5000. It never shrinks.
    vertexCapacity_ = std::max(vertexBytes, vertexCapacity_ * 2);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
  if (indexBytes > indexCapacity_) {
    indexCapacity_ = std::max(indexBytes, indexCapacity_ * 2);
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices);
}

// A width or height of 0 or less gives an empty picture without asking OpenGL for pixels.
Picture ReadPixels(int width, int height, bool opaque) {
  Picture picture;
  picture.width = std::max(width, 0);
  picture.height = std::max(height, 0);
  const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(picture.height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!bottomUp.empty()) {
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  }
  // OpenGL reads from the bottom row up; pictures run from the top.
  picture.rgba.resize(bottomUp.size());
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* from = bottomUp.data() + static_cast<std::size_t>(y) * row;
    // With a height of 3, row 0 as read goes to row 2 of the picture, row 1 stays and row 2 goes
    // to row 0.
    std::uint8_t* to = picture.rgba.data() + static_cast<std::size_t>(picture.height - 1 - y) * row;
    std::copy(from, from + row, to);
  }
  // Blending can leave alpha below 255 in the framebuffer, which would make the saved picture
  // see-through.
  if (opaque) {
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
      picture.rgba[i] = 255;
  }
  return picture;
}

}  // namespace tramvolta::platform::gpu
