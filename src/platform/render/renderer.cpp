/*
 * Draws a frame of a world with OpenGL: it walks the scene objects once into lists, draws those
 * lists for each camera in order of depth, then lays the 2D list over the window. Within a view
 * the opaque meshes come first and fill the depth buffer; the sky, blob shadows, transparent
 * meshes and particles follow and are tested against it. Gpu lives across frames and holds the
 * programs, the caches and a record of the state last set. Scene holds the frame's lists and
 * scratch vectors that the cameras reuse in turn. Code that changes recorded state directly must
 * call ForgetState, or later setters skip calls that are needed.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/window.h"
#include "platform/render/world_bending.h"

namespace tramvolta::platform {

namespace {

// Caches are checked for freed sources this often, in frames.
constexpr std::uint64_t kSweepInterval = 120;
// About a fifth of a run's opaque draw calls a frame.
constexpr int kDrawsPerFlush = 16;
// Blob shadows are pulled towards the camera in depth so that the ground does not hide them.
constexpr float kShadowDepthOffset = -2.0f;
// The far limit of a view without fog: nothing is culled by distance.
constexpr float kNoFogEnd = std::numeric_limits<float>::max();
// Differs from any layer number of zero or more, so the first draw with a program in a view
// uploads its lights.
constexpr int kNoLayer = -1;
constexpr int kNoProgram = -1;
// The sky's gradient is worked out at the corners of cells this many pixels wide.
constexpr int kSkyCellPixels = 32;

// Create fills this by position, so the order of the members must match the order of the names
// looked up there.
struct SurfaceUniforms {
  GLint model, normalMatrix, viewProjection, cameraPosition, cameraForward, bend, colour, lit;
  GLint ambient, lightDirection, lightColour, lightCount, texture, fog, fogColour;
};
// Serves both sky programs and is also filled by position. A uniform that one program lacks has
// location −1, and setting it does nothing.
struct SkyUniforms {
  GLint basis, top, horizon, bottom, cloud, exponent, rotation, texture, tint, cells;
};
// A surface program, textured or plain, with its uniforms.
struct SurfaceProgram {
  GLuint program = 0;
  SurfaceUniforms u{};
  // The layer whose lights the program holds; none at the start of a view.
  int lightsLayer = kNoLayer;
};
// The first two values index Gpu::surfaces; kSurfaceKinds is their count and must stay last.
enum SurfaceKind { kTexturedSurface, kPlainSurface, kSurfaceKinds };
struct ScreenUniforms {
  GLint screenSize, flipV, texture;
};

constexpr std::array<float, 9> kIdentity3{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Describes the packed 2D vertex to the vertex array being set up: two floats of position, two of
// texture coordinates, and four colour bytes scaled so that 255 reads as 1. The offsets refer to
// the vertex buffer bound at the time of the call.
void DescribeScreenVertex() {
  constexpr auto stride = static_cast<GLsizei>(sizeof(DrawList2D::PackedVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(DrawList2D::PackedVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(DrawList2D::PackedVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(DrawList2D::PackedVertex, rgba)));
}

float Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Colour Multiply(const Colour& a, const Colour& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The six planes of a view as (a, b, c, d) with a·x + b·y + c·z + d ≥ 0 inside.
using Frustum = std::array<std::array<float, 4>, 6>;

// Reads the planes straight from the matrix. A point is inside when −w ≤ x, y, z ≤ w in clip
// space, so each plane is the w row plus or minus another row: i = 0 gives w + x ≥ 0, i = 1 gives
// w − x ≥ 0, and so on for y and z.
Frustum FrustumOf(const Matrix4& viewProjection) {
  Frustum planes{};
  for (int i = 0; i < 6; ++i) {
    int row = i / 2;
    float sign = i % 2 == 0 ? 1.0f : -1.0f;
    float len = 0;
    for (int c = 0; c < 4; ++c) {
      planes[i][c] = viewProjection.At(3, c) + sign * viewProjection.At(row, c);
    }
    // Scaling by the normal's length turns the plane's value into a distance in world units, which
    // SphereVisible compares with a radius. A zero normal is left alone rather than divided by
    // zero.
    len = std::sqrt(planes[i][0] * planes[i][0] + planes[i][1] * planes[i][1] +
                    planes[i][2] * planes[i][2]);
    if (len > 0) {
      for (float& v : planes[i])
        v /= len;
    }
  }
  return planes;
}

// Rejects a sphere that lies wholly behind one plane: with radius 2, a centre 3 behind is out and
// a centre 1 behind stays. Near the corners of the view a sphere can pass although it is outside,
// which costs a draw but loses nothing visible.
bool SphereVisible(const Frustum& frustum, const Vector3& centre, float radius) {
  for (const auto& p : frustum) {
    if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- GPU state

struct Renderer::Gpu {
  SurfaceProgram surfaces[kSurfaceKinds];
  GLuint sky = 0;
  GLuint plainSky = 0;
  GLuint screen = 0;
  // The uniforms of the surface program in use.
  SurfaceUniforms su{};
  // Changes together with `su`. After a direct glUseProgram it no longer tells the truth until
  // ForgetState is called.
  int surface = kNoProgram;  // the surface program in use, if any
  SkyUniforms ku{};
  SkyUniforms plainKu{};
  ScreenUniforms cu{};
  // The sky has no vertex buffer, yet a core profile refuses to draw without a vertex array bound.
  GLuint emptyVertexArray = 0;
  gpu::MeshCache meshes;
  gpu::TextureCache textures;
  gpu::TargetCache targets;
  gpu::StreamGeometry billboards;
  gpu::StreamGeometry screen2D;
  // Counted up at the start of each Draw; the mesh and texture caches get it with their lookups,
  // and it times the sweeps.
  std::uint64_t frame = 0;

  // The blend and face state last set, so that unchanged state is not set again.
  int blend = -1;
  // −1 is unknown, 0 off and 1 on; `blend` likewise uses −1 for unknown and otherwise holds the
  // BlendMode's number.
  int cull = -1;

  // Needs the GL context to be current still. It also runs when Create gives up halfway, with the
  // programs not yet built at 0.
  ~Gpu() {
    if (emptyVertexArray != 0) glDeleteVertexArrays(1, &emptyVertexArray);
    for (GLuint program : {surfaces[kTexturedSurface].program, surfaces[kPlainSurface].program, sky,
                           plainSky, screen}) {
      if (program != 0) glDeleteProgram(program);
    }
  }

  // Makes a surface program the one in use (and `su` its uniforms).
  void UseSurface(int kind) {
    if (surface == kind) return;
    surface = kind;
    su = surfaces[kind].u;
    glUseProgram(surfaces[kind].program);
  }

  // The mode decides depth writing as well as blending: opaque surfaces write depth, while the
  // others are only tested against it, so that they do not hide one another. A direct glDepthMask
  // therefore also calls for ForgetState, or setting the same mode again leaves the mask as it
  // was.
  void SetBlend(BlendMode mode) {
    int m = static_cast<int>(mode);
    if (m == blend) return;
    blend = m;
    switch (mode) {
      case BlendMode::opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
      case BlendMode::transparent:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5 gives 0.5
        // + 0.5 × 0.5 = 0.75. With the colour's factors it would stay at 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
      case BlendMode::additive:
        glEnable(GL_BLEND);
        // Adds the colour weighted by its alpha and leaves the target's own alpha unchanged.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
  }
  void SetCull(bool on) {
    if (static_cast<int>(on) == cull) return;
    cull = on ? 1 : 0;
    if (on) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
  }
  // Makes no GL call; it only ensures that the next UseSurface, SetBlend and SetCull really set
  // their state. Afterwards no surface program counts as in use, so UseSurface must come before
  // anything that relies on `su` or `surface`.
  void ForgetState() {
    blend = cull = -1;
    surface = kNoProgram;
  }
};

// ---------------------------------------------------------------- what a frame draws

struct Renderer::Scene {
  struct MeshItem {
    MeshRenderer* renderer;
    // Taken once when the world is walked, so all the frame's cameras draw the mesh in the same
    // place.
    Matrix4 world;
    int layer;
  };
  struct ParticleItem {
    ParticleSystem* system;
    int layer;
  };
  struct ShadowItem {
    BlobShadow* shadow;
    Vector3 position;
    int layer;
  };
  struct Visible {
    // An index into `meshes`, through which the renderer, matrix and layer are found again after
    // sorting.
    std::uint32_t item;
    float distance;  // of its middle, ahead of the camera
    float farthest;  // of its far side
    // May be the entry of a distant version instead of the renderer's own mesh. It is kept while
    // further meshes are looked up, so the cache must not move its entries during a view.
    const gpu::MeshCache::Entry* mesh;
  };
  // A run of streamIndices that shares one blend mode and one texture, and so goes out as one draw
  // call.
  struct StreamDraw {
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
    BlendMode blend;
    GLuint texture;
  };

  // Found by walking the world, once a frame.
  std::vector<Camera*> cameras;
  std::vector<MeshItem> meshes;
  std::vector<DirectionalLight*> lights;
  std::vector<ParticleItem> particles;
  std::vector<ShadowItem> shadows;
  // The first active one met on the walk, or null when the world has none; `bending` is chosen the
  // same way.
  RenderSettings* settings = nullptr;
  WorldBending* bending = nullptr;
  // Worked out for each camera; kept to spare the allocations.
  std::vector<Visible> opaque;
  std::vector<Visible> transparent;
  // The three stream vectors serve the shadows first and then the particles; each pass clears them
  // before it fills them.
  std::vector<gpu::SurfaceVertex> streamVertices;
  std::vector<std::uint32_t> streamIndices;
  std::vector<StreamDraw> streamDraws;

  Material defaultMaterial{Shader::lit, "default"};
  RenderSettings defaultSettings;

  // Clearing keeps the vectors' capacity, so a scene of steady size soon stops allocating. The
  // pointers held here are raw, so the lists must be gathered anew before each frame's drawing.
  void Clear() {
    cameras.clear();
    meshes.clear();
    lights.clear();
    particles.clear();
    shadows.clear();
    settings = nullptr;
    bending = nullptr;
  }

  // Walks depth first, an object before its children. This order settles which settings and
  // bending win, which lights come first when there are too many, and how cameras of equal depth
  // are ordered. An inactive object ends the walk of its whole branch.
  void Collect(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) return;
    // Only drawn objects need their matrix, so it is asked for where one is found.
    for (const auto& behaviour : object.Behaviours()) {
      // One cast sideways from the behaviour to RenderComponent sorts out what draws; null means
      // it does not. From there the kind alone picks the static_cast, so a class must pass its own
      // kind to the RenderComponent constructor.
      auto* part = dynamic_cast<RenderComponent*>(behaviour.get());
      if (part == nullptr || !behaviour->IsActiveAndEnabled()) continue;
      switch (part->RenderKind()) {
        case RenderComponent::Kind::camera:
          cameras.push_back(static_cast<Camera*>(part));
          break;
        case RenderComponent::Kind::meshRenderer:
          meshes.push_back(
              {static_cast<MeshRenderer*>(part), object.LocalToWorldMatrix(), object.Layer()});
          break;
        case RenderComponent::Kind::light:
          lights.push_back(static_cast<DirectionalLight*>(part));
          break;
        case RenderComponent::Kind::settings:
          if (settings == nullptr) settings = static_cast<RenderSettings*>(part);
          break;
        case RenderComponent::Kind::bending:
          if (bending == nullptr) bending = static_cast<WorldBending*>(part);
          break;
        case RenderComponent::Kind::particles:
          particles.push_back({static_cast<ParticleSystem*>(part), object.Layer()});
          break;
        case RenderComponent::Kind::shadow:
          // Only the position is kept: a blob shadow lies flat however its object is turned.
          shadows.push_back({static_cast<BlobShadow*>(part),
                             object.LocalToWorldMatrix().Translation(), object.Layer()});
          break;
      }
    }
    for (const ObjectHandle& child : object.Children()) {
      // A handle may yield no object, in which case the child is skipped.
      if (const SceneObject* c = child.Get()) Collect(*c);
    }
  }
};

// ---------------------------------------------------------------- creation

std::unique_ptr<Renderer> Renderer::Create(Window& window, std::string* error) {
  // Owned from the start, so that an early return frees the programs already built. The GL context
  // must be current throughout.
  auto gpu = std::make_unique<Gpu>();
  // `program` points into the new Gpu, so a built program lands directly in the field that will
  // own it.
  struct Build {
    ShaderProgramKind kind;
    GLuint* program;
    const char* name;
  };
  for (const Build& b :
       {Build{ShaderProgramKind::surface, &gpu->surfaces[kTexturedSurface].program, "surface"},
        Build{ShaderProgramKind::plainSurface, &gpu->surfaces[kPlainSurface].program,
              "plain surface"},
        Build{ShaderProgramKind::sky, &gpu->sky, "sky"},
        Build{ShaderProgramKind::plainSky, &gpu->plainSky, "plain sky"},
        Build{ShaderProgramKind::screen, &gpu->screen, "screen"}}) {
    std::string why;
    *b.program = gpu::BuildProgram(ShaderSource(b.kind, GlslDialect::desktop330), &why);
    if (*b.program == 0) {
      // The text names the program that failed, as in "the plain sky " followed by the builder's
      // reason.
      if (error != nullptr) *error = std::string("the ") + b.name + " " + why;
      return nullptr;
    }
  }
  auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
  // A plain program has no texture uniform: its location reads −1, which GL ignores.
  for (SurfaceProgram& p : gpu->surfaces) {
    GLuint s = p.program;
    // Filled by position: these names must stay in the order in which SurfaceUniforms declares its
    // members.
    p.u = {at(s, "uModel"),          at(s, "uNormalMatrix"),  at(s, "uViewProjection"),
           at(s, "uCameraPosition"), at(s, "uCameraForward"), at(s, "uBend"),
           at(s, "uColour"),         at(s, "uLit"),           at(s, "uAmbient"),
           at(s, "uLightDirection"), at(s, "uLightColour"),   at(s, "uLightCount"),
           at(s, "uTexture"),        at(s, "uFog"),           at(s, "uFogColour")};
  }
  auto skyUniforms = [&](GLuint k) {
    return SkyUniforms{at(k, "uSkyBasis"),     at(k, "uTopColour"),   at(k, "uHorizonColour"),
                       at(k, "uBottomColour"), at(k, "uCloudColour"), at(k, "uExponent"),
                       at(k, "uRotation"),     at(k, "uTexture"),     at(k, "uTint"),
                       at(k, "uCells")};
  };
  gpu->ku = skyUniforms(gpu->sky);
  gpu->plainKu = skyUniforms(gpu->plainSky);
  GLuint c = gpu->screen;
  gpu->cu = {at(c, "uScreenSize"), at(c, "uFlipV"), at(c, "uTexture")};
  // Every program is built: the driver may let go of its compiler's tables (several MB of
  // built-in functions in Mesa). Needs GL 4.1 or the extension that brings the call to 3.3.
  if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
    glReleaseShaderCompiler();
  }
  glGenVertexArrays(1, &gpu->emptyVertexArray);
  gpu->billboards.Create(&gpu::DescribeSurfaceVertex);
  gpu->screen2D.Create(&DescribeScreenVertex);
  return std::unique_ptr<Renderer>(new Renderer(window, std::move(gpu)));
}

Renderer::Renderer(Window& window, std::unique_ptr<Gpu> gpu)
    : window_(window), gpu_(std::move(gpu)), scene_(std::make_unique<Scene>()) {}

// Defined here because Gpu and Scene are complete types only in this file, and destroying their
// unique_ptr needs that.
Renderer::~Renderer() = default;

int Renderer::ScreenWidth() const {
  return window_.DrawableWidth();
}

int Renderer::ScreenHeight() const {
  return window_.DrawableHeight();
}

void Renderer::ForgetTexture(const Picture& picture) {
  gpu_->textures.Forget(&picture);
}

// ---------------------------------------------------------------- the frame

// Everything a camera's draws share.
struct Renderer::View {
  // The view is built by position in DrawCamera, so a member added among the first nine must be
  // added there too.
  Camera* camera;
  Matrix4 viewProjection;
  Vector3 position;
  Vector3 forward;
  Vector3 right;
  Vector3 up;
  // Left empty when the view is built and worked out from viewProjection straight afterwards.
  Frustum frustum;
  // Null when the camera does not bend the world or the scene has no active bending.
  const WorldBending* bending;
  const RenderSettings* settings;
  const Material* sky = nullptr;  // drawn behind the opaque meshes when there is one
  float aspect = 1;
  int pixelsWide = 1, pixelsHigh = 1;
};

// Gathers the scene, clears the window, draws the cameras, then the 2D list. The statistics start
// from zero here and are added to by the passes below.
void Renderer::Draw(World& world) {
  Gpu& g = *gpu_;
  Scene& s = *scene_;
  ++g.frame;
  stats_ = {};

  s.Clear();
  for (const ObjectHandle& root : world.Roots()) {
    if (const SceneObject* r = root.Get()) s.Collect(*r);
  }
  // A camera of lower depth is drawn first and can be covered by later ones. The sort is stable,
  // so equal depths keep the order of the walk from frame to frame.
  std::stable_sort(s.cameras.begin(), s.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  const int screenWidth = ScreenWidth();
  const int screenHeight = ScreenHeight();
  // Nothing is assumed about the state GL was left in since the last frame.
  g.ForgetState();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenWidth, screenHeight);
  // glClear obeys both the scissor rectangle and the depth mask, so both must be opened up before
  // the window is cleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Equality has to pass: the sky lies at the far depth, the very value the depth buffer is
  // cleared to.
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);

  for (Camera* camera : s.cameras)
    DrawCamera(*camera, screenWidth, screenHeight);

  Draw2D(screenWidth, screenHeight);
  // The list lasts for one frame; whoever draws 2D has to fill it again before the next Draw.
  list2D_.Clear();

  g.SetBlend(BlendMode::opaque);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Runs after the last draw, when the entry pointers gathered for the views are no longer used.
  if (g.frame % kSweepInterval == 0) {
    g.meshes.Sweep();
    g.textures.Sweep(g.frame);
    g.targets.Sweep();
  }
  stats_.meshCopies = static_cast<int>(g.meshes.Count());
}

// Sets up the target, the viewport and the clear for one camera, then gathers what its draws share
// into a View and passes that to DrawSurfaces.
void Renderer::DrawCamera(Camera& camera, int screenWidth, int screenHeight) {
  Gpu& g = *gpu_;
  Scene& s = *scene_;
  // A camera with a target draws into it; one whose target cannot be made draws nothing.
  GLuint framebuffer = 0;
  int width = screenWidth;
  int height = screenHeight;
  if (camera.target) {
    gpu::TargetCache::Entry* target = g.targets.Prepare(camera.target);
    if (target == nullptr) return;
    framebuffer = target->framebuffer;
    width = target->width;
    height = target->height;
    // Lets Draw2D show the target and ReadTarget read it; both pass over a target without this
    // mark.
    target->drawn = true;
  }
  const ViewportRect& r = camera.viewport;
  // The viewport is given in fractions from the top left corner. The position is clamped to the
  // target and the size cut to what remains: on a width of 800, x = 0.5 and width = 0.75 give vx =
  // 400 and 600 cut to 400.
  const int vx = static_cast<int>(std::lround(std::clamp(r.x, 0.0f, 1.0f) * width));
  const int vtop = static_cast<int>(std::lround(std::clamp(r.y, 0.0f, 1.0f) * height));
  const int vw =
      std::min(static_cast<int>(std::lround(std::max(r.width, 0.0f) * width)), width - vx);
  const int vh =
      std::min(static_cast<int>(std::lround(std::max(r.height, 0.0f) * height)), height - vtop);
  // This also keeps the division for the aspect below from dividing by zero.
  if (vw <= 0 || vh <= 0) return;
  // GL counts rows from the bottom: with a height of 600, a top of 100 and vh = 300, the viewport
  // starts at row 200.
  const int vy = height - vtop - vh;
  ++stats_.cameras;

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport, so without the scissor this camera would wipe the whole target,
  // including what other cameras have drawn beside it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  g.ForgetState();
  const Colour& cc = camera.clearColour;
  switch (camera.clear) {
    // The sky mode clears the colour too, which is what shows when the camera has no sky material.
    case CameraClear::sky:
    case CameraClear::colour:
      glClearColor(cc.r, cc.g, cc.b, cc.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::depthOnly:
      // Keeps the colours already there, so that this camera draws on top of earlier ones without
      // being hidden by their depth.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::nothing:
      break;
  }

  const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
  const Quaternion rotation = camera.Object().Rotation();
  View view{&camera,
            camera.ProjectionMatrix(aspect) * camera.ViewMatrix(),
            camera.Object().Position(),
            rotation * Vector3{0, 0, 1},
            rotation * Vector3{1, 0, 0},
            rotation * Vector3{0, 1, 0},
            {},
            camera.bendWorld ? s.bending : nullptr,
            nullptr};
  view.frustum = FrustumOf(view.viewProjection);
  // Settings found on the camera's object count only while active; disabled ones give way to the
  // world's.
  const RenderSettings* own = camera.Object().GetBehaviour<RenderSettings>();
  view.settings = own != nullptr && own->IsActiveAndEnabled() ? own
                  : s.settings != nullptr                     ? s.settings
                                                              : &s.defaultSettings;

  if (camera.clear == CameraClear::sky && camera.sky) view.sky = camera.sky.get();
  view.aspect = aspect;
  view.pixelsWide = vw;
  view.pixelsHigh = vh;
  DrawSurfaces(view);
  glDisable(GL_SCISSOR_TEST);
}

// ---------------------------------------------------------------- the sky

void Renderer::DrawSky(const Material& sky, const View& view) {
  Gpu& g = *gpu_;
  // Half the vertical field of view in radians: 90° becomes 45°, whose tangent is 1. The clamp
  // keeps the angle short of 0° and 180°, where the view would shrink to nothing or the tangent
  // would grow without bound.
  const float tanY = std::tan(std::clamp(view.camera->fieldOfView, 1.0f, 179.0f) *
                              std::numbers::pi_v<float> / 360.0f);
  const float tanX = tanY * view.aspect;
  const Vector3 right = view.right * tanX;
  const Vector3 up = view.up * tanY;
  // Stored column by column: right and up scaled to half the view's extent at distance 1, then
  // forward. For a screen position x, y from −1 to 1, right·x + up·y + forward points along the
  // ray through it.
  const float basis[9] = {right.x, right.y,        right.z,        up.x,          up.y,
                          up.z,    view.forward.x, view.forward.y, view.forward.z};
  auto colour = [&](GLint location, const char* name, const Colour& fallback) {
    Colour c = sky.GetColour(name, fallback);
    glUniform4f(location, c.r, c.g, c.b, c.a);
  };
  const ResourceRef<Picture>& panorama = sky.GetTexture("_MainTex");
  // Locations belong to one program, so the uniforms and the program below must be chosen by the
  // same test.
  const SkyUniforms& ku = panorama ? g.ku : g.plainKu;
  glUseProgram(panorama ? g.sky : g.plainSky);
  glUniformMatrix3fv(ku.basis, 1, GL_FALSE, basis);
  colour(ku.top, "_TopColor", {0.25f, 0.5f, 0.9f, 1});
  colour(ku.horizon, "_HorizonColor", {0.8f, 0.88f, 0.95f, 1});
  colour(ku.bottom, "_BottomColor", {0.55f, 0.6f, 0.65f, 1});
  colour(ku.cloud, "_CloudColor", {1, 1, 1, 0.6f});
  glUniform1f(ku.exponent, std::max(sky.GetFloat("_Exponent", 1), 0.01f));
  glUniform1f(ku.rotation, sky.GetFloat("_Rotation", 0) * std::numbers::pi_v<float> / 180.0f);
  if (panorama) {
    colour(ku.tint, "_Color", {1, 1, 1, 1});
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.textures.Get(panorama.get(), 0, &panorama, g.frame));
    glUniform1i(ku.texture, 0);
  }
  // Drawn at the far depth after the opaque meshes, so that the depth test leaves its
  // costly shading to the pixels that show sky.
  g.SetBlend(BlendMode::opaque);
  // Must follow SetBlend, whose opaque mode turns depth writing on. The sky is tested against
  // depth but leaves none behind.
  glDepthMask(GL_FALSE);
  g.SetCull(false);
  glBindVertexArray(g.emptyVertexArray);
  if (panorama) {
    // Three vertices without a buffer: a single triangle covers the view.
    glDrawArrays(GL_TRIANGLES, 0, 3);
  } else {
    // Rounded up so that the cells reach past the edge: 1920 × 1080 pixels give 60 × 34 cells, and
    // at six vertices each 12240 vertices.
    const int across = (view.pixelsWide + kSkyCellPixels - 1) / kSkyCellPixels;
    const int up = (view.pixelsHigh + kSkyCellPixels - 1) / kSkyCellPixels;
    glUniform2i(ku.cells, across, up);
    glDrawArrays(GL_TRIANGLES, 0, across * up * 6);
  }
  glDepthMask(GL_TRUE);
  // The program and the depth mask were set directly above, so the record no longer matches them.
  g.ForgetState();
  ++stats_.drawCalls;
}

// ---------------------------------------------------------------- surfaces

void Renderer::SetViewUniforms(const View& view) {
  // Uniform values are kept by each program, and the draws of a view switch between the two, so
  // both must be given the view's values before the first draw.
  Gpu& g = *gpu_;
  const RenderSettings& rs = *view.settings;
  for (int kind = 0; kind < kSurfaceKinds; ++kind) {
    g.UseSurface(kind);
    // Lights may have changed since the last view, so those held by the program cannot be reused
    // even for the same layer.
    g.surfaces[kind].lightsLayer = kNoLayer;
    glUniformMatrix4fv(g.su.viewProjection, 1, GL_FALSE, view.viewProjection.m.data());
    glUniform3f(g.su.cameraPosition, view.position.x, view.position.y, view.position.z);
    glUniform3f(g.su.cameraForward, view.forward.x, view.forward.y, view.forward.z);
    if (view.bending != nullptr) {
      const WorldBending& b = *view.bending;
      glUniform4f(g.su.bend, b.horizontalBend * b.bendScale, b.verticalBend * b.bendScale,
                  b.horizontalBias, b.verticalBias);
    } else {
      glUniform4f(g.su.bend, 0, 0, 0, 0);
    }
    glUniform3f(g.su.ambient, rs.ambientColour.r, rs.ambientColour.g, rs.ambientColour.b);
    if (rs.fog) {
      // Clearness = (end − distance) / (end − start), as one multiply and add a vertex.
      float span = std::max(rs.fogEnd - rs.fogStart, 1e-4f);
      // With start 70 and end 130 the span is 60 and the pair is −1/60 and 130/60: at distance 70
      // the clearness is 1, at 130 it is 0. Start plus span stands in for the end, so that an end
      // at or before the start gives a sharp edge at the start.
      glUniform2f(g.su.fog, -1.0f / span, (rs.fogStart + span) / span);
    } else {
      // Clearness is then 0 × distance + 1, full at any distance.
      glUniform2f(g.su.fog, 0, 1);
    }
    glUniform3f(g.su.fogColour, rs.fogColour.r, rs.fogColour.g, rs.fogColour.b);
    glUniform1i(g.su.texture, 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

// Gives the program in use the lights that shine on a layer. The upload is skipped when this
// program already holds them, so runs of draws on one layer pay for it once.
void Renderer::SetLightsFor(int layer) {
  Gpu& g = *gpu_;
  Scene& s = *scene_;
  // Indexed by the surface program in use, so UseSurface must have run since the last ForgetState.
  int& held = g.surfaces[g.surface].lightsLayer;
  if (layer == held) return;  // the same lights as the draw before
  held = layer;
  float directions[DirectionalLight::kMaximumLights * 3] = {};
  float colours[DirectionalLight::kMaximumLights * 3] = {};
  int used = 0;
  for (const DirectionalLight* light : s.lights) {
    // Lights beyond the limit are dropped in the order of the walk, whatever their brightness.
    if (used == DirectionalLight::kMaximumLights) break;
    if (!InMask(light->cullingMask, layer)) continue;
    Vector3 d = light->Direction();
    float len = d.Length();
    // A direction without length cannot be normalised; such a light is left out and takes up no
    // slot.
    if (len <= 0) continue;
    directions[used * 3 + 0] = d.x / len;
    directions[used * 3 + 1] = d.y / len;
    directions[used * 3 + 2] = d.z / len;
    colours[used * 3 + 0] = light->colour.r * light->intensity;
    colours[used * 3 + 1] = light->colour.g * light->intensity;
    colours[used * 3 + 2] = light->colour.b * light->intensity;
    ++used;
  }
  // The whole arrays go up, with zeros in the unused places; the count tells how many entries are
  // filled.
  glUniform3fv(g.su.lightDirection, DirectionalLight::kMaximumLights, directions);
  glUniform3fv(g.su.lightColour, DirectionalLight::kMaximumLights, colours);
  glUniform1i(g.su.lightCount, used);
}

// Draws one of the two lists in the order DrawSurfaces sorted it. Only the program, blend, cull
// and lights are compared with the draw before; the other values are set afresh for each mesh.
void Renderer::DrawMeshes(const View& view, bool transparent) {
  Gpu& g = *gpu_;
  const Scene& s = *scene_;
  const RenderSettings& rs = *view.settings;
  int sinceFlush = 0;
  for (const Scene::Visible& v : transparent ? s.transparent : s.opaque) {
    const Scene::MeshItem& item = s.meshes[v.item];
    const Material& material =
        item.renderer->material ? *item.renderer->material : s.defaultMaterial;
    const ResourceRef<Picture>& texture = material.GetTexture("_MainTex");
    // Comes before the uniforms below, since they go to the program in use and `su` holds its
    // locations.
    g.UseSurface(texture ? kTexturedSurface : kPlainSurface);
    g.SetBlend(material.blend);
    g.SetCull(material.cullBackFaces);
    // Added light would brighten into the fog colour; it fades to nothing instead.
    const Colour fog = material.blend == BlendMode::additive ? Colour{0, 0, 0, 1} : rs.fogColour;
    // Set for each mesh because the one before may have been additive and left black here.
    glUniform3f(g.su.fogColour, fog.r, fog.g, fog.b);
    glUniformMatrix4fv(g.su.model, 1, GL_FALSE, item.world.m.data());
    glUniformMatrix3fv(g.su.normalMatrix, 1, GL_FALSE, item.world.NormalMatrix().data());
    const Colour tint = material.GetColour("_Color");
    glUniform4f(g.su.colour, tint.r, tint.g, tint.b, tint.a);
    glUniform1f(g.su.lit, material.shader == Shader::lit ? 1.0f : 0.0f);
    SetLightsFor(item.layer);
    if (texture) glBindTexture(GL_TEXTURE_2D, g.textures.Get(texture.get(), 0, &texture, g.frame));
    glBindVertexArray(v.mesh->vertexArray);
    // The null pointer is an offset of zero into the index buffer that belongs to the vertex
    // array.
    glDrawElements(GL_TRIANGLES, v.mesh->indexCount, v.mesh->indexType, nullptr);
    ++stats_.drawCalls;
    ++stats_.meshesDrawn;
    stats_.triangles += v.mesh->indexCount / 3;
    stats_.vertices += v.mesh->vertexCount;
    // A software renderer rasterises what it has been handed only when it is flushed; handed
    // over in batches, the first meshes are rasterised on its threads while the game's
    // thread still prepares the rest.
    if (!transparent && ++sinceFlush == kDrawsPerFlush) {
      glFlush();
      sinceFlush = 0;
    }
  }
}

// Culls the meshes for one camera, picks their level of detail, sorts them into opaque and
// transparent, and then runs the passes of the view in order.
void Renderer::DrawSurfaces(const View& view) {
  Gpu& g = *gpu_;
  Scene& s = *scene_;
  const LayerMask mask = view.camera->cullingMask;
  // A mesh wholly beyond the fog's end is drawn in the fog colour alone; in front of a sky,
  // whose horizon the scenes give the fog's colour, it is left out: the fog end is then the
  // far plane. Before a plain clear colour it still shows as a fogged shape.
  const float fogEnd =
      view.settings->fog && view.sky != nullptr ? view.settings->fogEnd : kNoFogEnd;
  s.opaque.clear();
  s.transparent.clear();
  for (std::uint32_t i = 0; i < s.meshes.size(); ++i) {
    const Scene::MeshItem& item = s.meshes[i];
    if (!InMask(mask, item.layer) || !item.renderer->mesh) continue;
    const gpu::MeshCache::Entry& mesh = g.meshes.Get(item.renderer->mesh, g.frame);
    if (!mesh.drawable) continue;
    Vector3 centre = item.world.TransformPoint(mesh.centre);
    // The largest axis scale keeps the whole mesh inside the sphere under uneven scaling: radius 1
    // scaled by 1, 3, 1 becomes 3.
    float radius = mesh.radius * item.world.MaxAxisScale();
    if (view.bending != nullptr) {
      // Test the sphere where the bending draws it, grown by how much the bend differs
      // across it.
      float ahead = centre.z - view.position.z;
      // The bend depends on the distance along the world's z axis, not along the camera's forward,
      // and shifts x and y alone.
      Vector2 at = view.bending->OffsetAt(ahead);
      float grow = 0;
      // If the middle shifts by 2 in y and the two edges by 1.5 and 2.6, the differences are 0.5
      // and 0.6 and the radius grows by 0.6.
      for (float edge : {ahead - radius, ahead + radius}) {
        Vector2 o = view.bending->OffsetAt(edge);
        grow = std::max(grow, std::hypot(o.x - at.x, o.y - at.y));
      }
      centre = centre + Vector3{at.x, at.y, 0};
      radius += grow;
    }
    // Measured along the camera's forward rather than in a straight line, as the fog and detail
    // distances are.
    float distance = Dot(centre - view.position, view.forward);
    if (!SphereVisible(view.frustum, centre, radius) || distance - radius > fogEnd) {
      ++stats_.meshesCulled;
      continue;
    }
    // Far away, a model's small parts would be a few pixels each, and costly ones: each
    // triangle is set up and shaded in whole blocks of pixels however few it covers.
    const gpu::MeshCache::Entry* drawn = &mesh;
    // The near side decides, so a large model keeps its detail until the whole of it is beyond the
    // limit.
    const float nearSide = distance - radius;
    // Follows the chain of plainer versions as long as each one's own limit is passed: with a
    // detail distance of 100 and a share of 0.5, a version takes over beyond 50. The walk stops at
    // the first limit not reached, even if a later version has a smaller one.
    for (const MeshRef* plainer = &item.renderer->mesh->distant;
         *plainer && nearSide > view.settings->detailDistance * (*plainer)->distantShare;
         plainer = &(*plainer)->distant) {
      const gpu::MeshCache::Entry& far = g.meshes.Get(*plainer, g.frame);
      // A version that cannot be drawn is passed over and the last drawable one kept, while the
      // walk goes on to the next.
      if (far.drawable) drawn = &far;
    }
    const Material& material =
        item.renderer->material ? *item.renderer->material : s.defaultMaterial;
    (material.blend == BlendMode::opaque ? s.opaque : s.transparent)
        .push_back({i, distance, distance + radius, drawn});
  }
  // Near to far spares shading hidden pixels; transparent ones far to near blend right.
  // Opaque ones go by their far side: the ground, the land and the long track pieces, whose
  // middles may be near but which lie behind most of what stands on them, come late, when
  // the depth test can refuse their hidden pixels before they are shaded.
  std::sort(s.opaque.begin(), s.opaque.end(), [](const Scene::Visible& a, const Scene::Visible& b) {
    return a.farthest < b.farthest;
  });
  auto queueOf = [&](const Scene::Visible& v) {
    const MaterialRef& m = s.meshes[v.item].renderer->material;
    return m ? m->renderQueue : 0;
  };
  std::sort(s.transparent.begin(), s.transparent.end(),
            [&](const Scene::Visible& a, const Scene::Visible& b) {
              // The queue outranks distance: a near surface in queue 1 is drawn before a far one
              // in queue 2. Within a queue the farther one comes first.
              int qa = queueOf(a), qb = queueOf(b);
              return qa != qb ? qa < qb : a.distance > b.distance;
            });

  SetViewUniforms(view);
  DrawMeshes(view, false);
  // The last batch of opaque meshes too, before the sky and what is drawn over them.
  glFlush();
  if (view.sky != nullptr) DrawSky(*view.sky, view);
  // The shadows need the depth of the ground, so they follow the opaque meshes; transparent meshes
  // and particles then blend over them.
  DrawShadows(view);
  DrawMeshes(view, true);
  DrawParticles(view);
  g.SetBlend(BlendMode::opaque);
}

// ---------------------------------------------------------------- shadows and particles

namespace {

// Appends a square as four vertices and two triangles. halfU and halfV run from the centre to the
// middle of an edge, and the texture's first row lies on the side of +halfV.
void AddSquare(std::vector<gpu::SurfaceVertex>& vertices, std::vector<std::uint32_t>& indices,
               const Vector3& centre, const Vector3& halfU, const Vector3& halfV,
               const Colour& colour) {
  // Indices count from the start of the shared vertex vector: after one square, the next uses 4,
  // 5, 6 and 4, 6, 7.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  const Vector3 corners[4] = {centre - halfU + halfV, centre + halfU + halfV,
                              centre + halfU - halfV, centre - halfU - halfV};
  const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    gpu::SurfaceVertex v{};
    v.position[0] = corners[i].x;
    v.position[1] = corners[i].y;
    v.position[2] = corners[i].z;
    v.normal[1] = 1;
    gpu::PackColour(colour, v.colour);
    v.uv[0] = uvs[i][0];
    v.uv[1] = uvs[i][1];
    vertices.push_back(v);
  }
  // Both windings are drawn (culling is off for these), so the order only has to be a loop.
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Uploads the stream vectors once and draws the runs listed in streamDraws. The caller fills all
// three and sets any special depth state beforehand.
void Renderer::DrawStream(const View& view) {
  Gpu& g = *gpu_;
  Scene& s = *scene_;
  if (s.streamIndices.empty()) return;
  g.UseSurface(kTexturedSurface);
  // The upload must leave the stream's vertex array bound, since the draws below bind none.
  g.billboards.Upload(s.streamVertices.data(), s.streamVertices.size() * sizeof(gpu::SurfaceVertex),
                      s.streamIndices.data(), s.streamIndices.size());
  const Matrix4 identity;
  // The squares are already in world space and carry their own colours, so the matrices are
  // identity and the tint is white.
  glUniformMatrix4fv(g.su.model, 1, GL_FALSE, identity.m.data());
  glUniformMatrix3fv(g.su.normalMatrix, 1, GL_FALSE, kIdentity3.data());
  glUniform4f(g.su.colour, 1, 1, 1, 1);
  glUniform1f(g.su.lit, 0);
  g.SetCull(false);
  for (const Scene::StreamDraw& d : s.streamDraws) {
    if (d.indexCount == 0) continue;
    g.SetBlend(d.blend);
    const Colour fog =
        d.blend == BlendMode::additive ? Colour{0, 0, 0, 1} : view.settings->fogColour;
    glUniform3f(g.su.fogColour, fog.r, fog.g, fog.b);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    // GL wants the start as a byte offset: index 12 lies at byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(d.firstIndex) *
                                                 sizeof(std::uint32_t)));
    ++stats_.drawCalls;
  }
}

void Renderer::DrawShadows(const View& view) {
  Gpu& g = *gpu_;
  Scene& s = *scene_;
  s.streamVertices.clear();
  s.streamIndices.clear();
  s.streamDraws.clear();
  for (const Scene::ShadowItem& item : s.shadows) {
    if (!InMask(view.camera->cullingMask, item.layer)) continue;
    const BlobShadow& shadow = *item.shadow;
    float opacity = shadow.Opacity(item.position);
    if (opacity <= 0 || shadow.size <= 0) continue;
    Colour colour = shadow.colour;
    colour.a *= opacity;
    float half = shadow.size * 0.5f;
    // The half edges run along the world's x and z, so the square lies level.
    AddSquare(s.streamVertices, s.streamIndices, shadow.Centre(item.position), {half, 0, 0},
              {0, 0, half}, colour);
    ++stats_.shadows;
  }
  if (s.streamIndices.empty()) return;
  // All shadows share the soft dot and one blend mode, so a single draw covers them.
  s.streamDraws.push_back({0, static_cast<std::uint32_t>(s.streamIndices.size()),
                           BlendMode::transparent, g.textures.SoftDot()});
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kShadowDepthOffset, kShadowDepthOffset);
  DrawStream(view);
  // Left on, the offset would also pull later transparent meshes and particles towards the camera.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::DrawParticles(const View& view) {
  Gpu& g = *gpu_;
  Scene& s = *scene_;
  s.streamVertices.clear();
  s.streamIndices.clear();
  s.streamDraws.clear();
  // Whole systems far to near; within a system, particles in the order they were emitted.
  std::sort(s.particles.begin(), s.particles.end(),
            [&](const Scene::ParticleItem& a, const Scene::ParticleItem& b) {
              return Dot(a.system->Object().Position() - view.position, view.forward) >
                     Dot(b.system->Object().Position() - view.position, view.forward);
            });
  for (const Scene::ParticleItem& item : s.particles) {
    // The count goes up for each camera that draws the system, so a system seen by two cameras is
    // counted twice below.
    if (!InMask(view.camera->cullingMask, item.layer) || !item.system->IsAlive()) continue;
    const ParticleSystem& system = *item.system;
    const Material* material = system.material.get();
    const Colour tint = material != nullptr ? material->GetColour("_Color") : Colour{1, 1, 1, 1};
    const auto first = static_cast<std::uint32_t>(s.streamIndices.size());
    for (const Particle& p : system.Particles()) {
      // Runs from 0 at birth towards 1. EmitOne gives a particle a lifetime of at least 0.001, so
      // this does not divide by zero.
      float life = p.age / p.lifetime;
      float half = system.SizeAt(life) * 0.5f;
      // Built from the camera's right and up, the squares face it, and must therefore be made anew
      // for each camera.
      AddSquare(s.streamVertices, s.streamIndices, p.position, view.right * half, view.up * half,
                Multiply(system.ColourAt(life), tint));
    }
    stats_.particles += static_cast<int>(system.ParticleCount());
    GLuint texture = g.textures.SoftDot();
    if (material != nullptr && material->GetTexture("_MainTex")) {
      const ResourceRef<Picture>& picture = material->GetTexture("_MainTex");
      texture = g.textures.Get(picture.get(), 0, &picture, g.frame);
    }
    // An opaque material is drawn as transparent here; opaque squares would write depth and show
    // their corners around the dot.
    BlendMode blend = material != nullptr && material->blend != BlendMode::opaque
                          ? material->blend
                          : BlendMode::transparent;
    s.streamDraws.push_back(
        {first, static_cast<std::uint32_t>(s.streamIndices.size()) - first, blend, texture});
  }
  DrawStream(view);
}

// ---------------------------------------------------------------- 2D

void Renderer::Draw2D(int width, int height) {
  // Draws the batches over the finished window in list order, without depth, so that later ones
  // cover earlier ones.
  Gpu& g = *gpu_;
  if (list2D_.Empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  g.SetCull(false);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blend and depth mask were set directly above and the screen program follows, so the record is
  // dropped.
  g.ForgetState();
  glUseProgram(g.screen);
  glUniform2f(g.cu.screenSize, static_cast<float>(std::max(width, 1)),
              static_cast<float>(std::max(height, 1)));
  glUniform1i(g.cu.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  const auto& vertices = list2D_.Vertices();
  const auto& indices = list2D_.Indices();
  g.screen2D.Upload(vertices.data(), vertices.size() * sizeof(DrawList2D::PackedVertex),
                    indices.data(), indices.size());
  for (const DrawList2D::Batch& batch : list2D_.Batches()) {
    if (batch.indexCount == 0) continue;
    GLuint texture = 0;
    bool flip = false;
    if (batch.texture.target != nullptr) {
      const gpu::TargetCache::Entry* target = g.targets.Find(batch.texture.target);
      if (target == nullptr || !target->drawn) continue;  // nothing drawn into it yet
      texture = target->colour;
      // GL stores a rendered picture with its bottom row first, whereas uploaded pictures start at
      // the top.
      flip = true;
    } else {
      texture = g.textures.Get(batch.texture.picture, batch.texture.version, nullptr, g.frame);
    }
    if (batch.clipped) {
      const Rectangle& c = batch.clip;
      // Rounded outwards so that partly covered pixels stay: x = 10.4 with width 5.2 spans 10 to
      // 16, a width of 6.
      const int x = static_cast<int>(std::floor(c.x));
      const int y = static_cast<int>(std::floor(c.y));
      const int w = std::max(static_cast<int>(std::ceil(c.x + c.width)) - x, 0);
      const int h = std::max(static_cast<int>(std::ceil(c.y + c.height)) - y, 0);
      glEnable(GL_SCISSOR_TEST);
      // The clip counts from the top and GL from the bottom: at height 600, y = 100 with h = 50
      // starts at row 450.
      glScissor(x, height - y - h, w, h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glUniform1f(g.cu.flipV, flip ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(batch.firstIndex) *
                                                 sizeof(std::uint32_t)));
    ++stats_.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// ---------------------------------------------------------------- reading back

Picture Renderer::ReadFrame() const {
  // Reads the back buffer, so it has to be called after Draw and before the window swaps its
  // buffers, after which the contents are undefined.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  return gpu::ReadPixels(ScreenWidth(), ScreenHeight(), true);
}

std::optional<Picture> Renderer::ReadTarget(const RenderTarget& target) const {
  const gpu::TargetCache::Entry* entry = gpu_->targets.Find(&target);
  // Without a finished drawing there is nothing to read, and the caller gets no picture rather
  // than a blank one.
  if (entry == nullptr || !entry->drawn) return std::nullopt;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, entry->framebuffer);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  Picture picture = gpu::ReadPixels(entry->width, entry->height, false);
  // Puts the window back as the source, so that later reads do not take from this target.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return picture;
}

}  // namespace tramvolta::platform
