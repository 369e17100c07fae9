// Reading the scene each frame and drawing its 3D passes.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/foliage_scatter.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_gl.h"
#include "engine/render/terrain_mesh.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/water_renderer.h"
#include "engine/ui/camera.h"

namespace sv {

// Sphere test against the six frustum planes. ReadView scales each plane to a unit normal, so the
// dot product plus w is a distance in world units and can be compared with r. A centre 3 units
// behind a plane with r = 2 is culled; one 1 unit behind is kept. A sphere outside near a corner
// may still pass, which costs a draw but never drops something on screen.
bool ViewState::Visible(const Vec3& c, float r) const {
  for (const Vec4& p : planes) {
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  }
  return true;
}

// The chain stops at the first program that fails, so later ones stay unbuilt and the result is
// false. The lit variants differ by the flags passed to LitVertex and LitFragment, which have to
// agree within a pair. DrawBatches picks among these variants per batch.
bool GlRenderer::BuildPrograms(std::string* error) {
  return lit_.Build("lit", gl::LitVertex(false), gl::LitFragment(false), error) &&
         litFill_.Build("lit fill", gl::LitVertex(false),
                        gl::LitFragment(false, false, false, true), error) &&
         litSmooth_.Build("lit smooth", gl::LitVertex(false, true), gl::LitFragment(false, true),
                          error) &&
         litSmoothFill_.Build("lit smooth fill", gl::LitVertex(false, true),
                              gl::LitFragment(false, true, false, true), error) &&
         litGround_.Build("ground", gl::LitVertex(false, false, true),
                          gl::LitFragment(false, false, true), error) &&
         litShadow_.Build("shadow", gl::LitVertex(true), gl::LitFragment(true), error) &&
         sky_.Build("sky", gl::SkyVertex(), gl::SkyFragment(), error) &&
         water_.Build("water", gl::WaterVertex(), gl::WaterFragment(), error) &&
         particle_.Build("particles", gl::ParticleVertex(), gl::ParticleFragment(), error) &&
         trail_.Build("trails", gl::TrailVertex(), gl::TrailFragment(), error) &&
         ui_.Build("ui", gl::UiVertex(), gl::UiFragment(), error);
}

namespace {

// Shares vertices that agree in place, colour and bone (and normal, for
// smooth meshes): faceted shading comes from the fragment shader, so the
// vertex stage, the software rasteriser's bottleneck, runs far less.
MeshData Weld(const MeshData& m, bool keepNormals) {
  // Vertices are compared after rounding, to 1/10000 of a unit for positions and 1/1000 for
  // normals, because exact float comparison would keep near-identical corners apart. The scaled
  // position must fit an int32, so coordinates need to stay within about 214,000 units.
  struct Key {
    int32_t x, y, z, nx, ny, nz;
    uint32_t color;
    int32_t bone;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t h = 1469598103934665603ull;
      for (int32_t v : {k.x, k.y, k.z, k.nx, k.ny, k.nz, int32_t(k.color), k.bone}) {
        // Mixes one 32-bit word at a time, xor then multiply. Going through uint32_t stops a
        // negative value from sign-extending and flipping the upper half of the hash.
        h = (h ^ uint64_t(uint32_t(v))) * 1099511628211ull;
      }
      return size_t(h);
    }
  };
  MeshData out;
  std::unordered_map<Key, uint32_t, Hash> seen;
  seen.reserve(m.vertices.size());
  out.indices.reserve(m.indices.size());
  // Walking the indices rather than the vertices keeps triangle order and winding, and drops
  // vertices that no triangle uses.
  for (uint32_t idx : m.indices) {
    const Vertex& v = m.vertices[idx];
    glm::ivec3 p(glm::round(v.position * 10000.f));
    glm::ivec3 n = keepNormals ? glm::ivec3(glm::round(v.normal * 1000.f)) : glm::ivec3(0);
    Key k{p.x, p.y, p.z, n.x, n.y, n.z, v.color, int32_t(v.bone)};
    // A new key is given the position its vertex is about to take in out.vertices. A repeated key
    // returns the earlier position, so the first vertex seen supplies the unrounded data for the
    // whole group, including its normal when normals are not compared.
    auto [it, fresh] = seen.try_emplace(k, uint32_t(out.vertices.size()));
    if (fresh) out.vertices.push_back(v);
    out.indices.push_back(it->second);
  }
  return out;
}

}  // namespace

// Builds the vertex array, buffers and culling bounds for one mesh. Locations 0 to 3 are per
// vertex and 4 to 10 per copy. The caller must call buffers.Destroy() before replacing a mesh, as
// TerrainMesh and DrawFoliage do.
GpuMesh GlRenderer::Upload(const MeshData& src, bool faceted, bool instanced, bool weld) {
  // Smooth meshes must keep differing normals apart while welding. Faceted ones ignore the normal
  // and so share more vertices.
  MeshData m = weld ? Weld(src, !faceted) : src;
  GpuMesh g;
  glGenVertexArrays(1, &g.buffers.vao);
  glBindVertexArray(g.buffers.vao);
  glGenBuffers(1, &g.buffers.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.buffers.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.buffers.ibo);
  // The index buffer binding is stored in the vertex array, so it has to be bound while that array
  // is still bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
  glEnableVertexAttribArray(2);
  // Normalised, so the colour bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(Vertex, color));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, bone));
  // Per-copy attributes; their pointers are set per batch when drawing.
  for (GLuint loc = 4; instanced && loc <= 10; ++loc) {
    glEnableVertexAttribArray(loc);
    // A divisor of 1 advances the attribute once per copy instead of once per vertex.
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
  g.buffers.indexCount = GLsizei(m.indices.size());
  g.bounds = m.ComputeBounds();
  // Half the box diagonal gives a sphere about the box centre that holds the whole mesh. A box of
  // 2 by 2 by 1 has a diagonal of 3 and a radius of 1.5.
  g.radius = glm::length(g.bounds.size()) * 0.5f;
  g.triangles = int(m.indices.size() / 3);
  g.vertices = int(m.vertices.size());
  g.faceted = faceted;
  return g;
}

namespace {
// Static models keep each vertex's height above the foot in the bone slot,
// which the wind uses.
MeshData WithSwayHeights(const MeshData& m) {
  MeshData out = m;
  // Vertices below the foot get zero, so they do not sway.
  for (auto& v : out.vertices) v.bone = std::max(v.position.y, 0.f);
  return out;
}
}  // namespace

// Uploads a model on first use and caches it by the address of its definition, so definitions must
// not move while cached. Sway heights go into the bone slot of static models alone, since posed
// models need their bone numbers there.
const GpuMesh* GlRenderer::ModelMesh(const ModelDef& m) {
  auto it = models_.find(&m);
  if (it != models_.end()) return it->second.get();
  auto g =
      std::make_unique<GpuMesh>(Upload(m.rig == Rig::Static ? WithSwayHeights(m.mesh) : m.mesh));
  g->doubleSided = m.doubleSided;
  GpuMesh* p = g.get();
  // Stored before the coarsest version is looked up, so a nested call that comes back to this
  // definition finds it and the recursion ends. The pointer p stays good if the map grows, because
  // the mesh itself is on the heap.
  models_.emplace(&m, std::move(g));
  // Shadows do not need the detail: the coarsest version casts them.
  const ModelDef* far = FindModel(m.name, kModelLods - 1);
  p->shadow = far && far != &m ? ModelMesh(*far) : nullptr;
  return p;
}

// Primitives are built at unit size and shared; Collect puts each renderer's size into the world
// matrix. The faceted and smooth forms of a shape have separate keys.
const GpuMesh* GlRenderer::PrimitiveMesh(const std::string& shape, bool faceted) {
  std::string key = shape + (faceted ? "/f" : "/s");
  auto it = primitives_.find(key);
  if (it != primitives_.end()) return it->second.get();
  PrimitiveShape s;
  if (!ParsePrimitiveShape(shape, s)) {
    // The box is cached under the unknown name, so the warning appears once per key and not every
    // frame.
    LogWarn("render: unknown shape \"" + shape + "\", drawing a box");
    s = PrimitiveShape::Box;
  }
  MeshData m = MakePrimitive(s, Vec3(1.f));
  // Boxes and planes stay faceted even when smooth shading was asked for: averaging normals across
  // a box's corners would round its shading.
  bool smooth = !faceted && s != PrimitiveShape::Box && s != PrimitiveShape::Plane;
  if (smooth) {
    // Weld by place first so the normals average over neighbouring faces.
    m = Weld(m, false);
    m.ComputeSmoothNormals();
  }
  auto g = std::make_unique<GpuMesh>(Upload(m, !smooth));
  const GpuMesh* p = g.get();
  primitives_.emplace(key, std::move(g));
  return p;
}

const GpuMesh* GlRenderer::TerrainMesh(TerrainRenderer& t) {
  // A first lookup creates an entry with no mesh, which forces the build below. After that the
  // mesh is rebuilt when the terrain's version changes.
  TerrainCache& c = terrains_[t.gameObject().handleId().index];
  if (!c.mesh || c.version != t.version()) {
    // The old GL buffers must go before the pointer is overwritten, after which their names would
    // be lost.
    if (c.mesh) c.mesh->buffers.Destroy();
    // Faces carry their own normals and colours on their last vertex; lit per
    // face in the vertex stage. Already shared: no welding needed.
    c.mesh = std::make_unique<GpuMesh>(
        Upload(BuildTerrainMesh(t.heights(), t.look()), false, true, false));
    c.mesh->vertexLit = true;
    c.version = t.version();
  }
  return c.mesh.get();
}

// --- view and light --------------------------------------------------------

void GlRenderer::ReadView(Scene& scene) {
  // The view comes from the override if set, else the scene's main camera, else a fixed look over
  // the origin. The height is held to at least 1 so an empty drawable cannot divide by zero.
  float aspect = float(drawW_) / float(std::max(drawH_, 1));
  ViewState& v = view_;
  bool have = false;
  if (cameraOverride_) {
    const CameraView& c = *cameraOverride_;
    // The view matrix undoes the camera's placement. Its scale is fixed at one so only position
    // and rotation count.
    v.view = glm::inverse(TRS(c.position, c.rotation, Vec3(1.f)));
    v.fov = c.fieldOfView;
    v.nearClip = c.nearClip;
    v.farClip = c.farClip;
    v.proj = glm::perspectiveLH_NO(glm::radians(v.fov), aspect, v.nearClip, v.farClip);
    have = true;
  }
  if (!have) {
    if (Camera* cam = Camera::main(scene)) {
      v.view = cam->worldToCameraMatrix();
      v.proj = cam->projectionMatrix(aspect);
      v.fov = cam->fieldOfView;
      v.nearClip = cam->nearClipPlane;
      v.farClip = cam->farClipPlane;
      have = true;
      const Object* kept = cam->keepInView.get();
      v.hasFocus = kept && kept->activeInHierarchy();
      // Its body's middle, not its feet.
      if (v.hasFocus) v.focus = kept->transform.position() + Vec3(0.f, 0.8f, 0.f);
    }
  }
  if (!have) {
    // No camera in the scene: a look over the origin.
    v.view = glm::lookAtLH(Vec3(0.f, 12.f, -18.f), Vec3(0.f), vec3::up);
    v.fov = 55.f;
    v.proj = glm::perspectiveLH_NO(glm::radians(v.fov), aspect, 0.3f, 500.f);
  }
  if (quality_.drawDistanceScale != 1.f) {
    // The far plane is kept at no less than twice the near one, so a small scale cannot collapse
    // the depth range. Near 0.3 and far 500 at a scale of 0.5 give a far plane of 250.
    v.farClip = std::max(v.nearClip * 2.f, v.farClip * quality_.drawDistanceScale);
    v.proj = glm::perspectiveLH_NO(glm::radians(v.fov), aspect, v.nearClip, v.farClip);
  }
  Mat4 inv = glm::inverse(v.view);
  // Pixels covered by one unit at a depth of one unit. With sceneH_ at 1080 and a 90 degree field
  // of view this is 540 / tan(45) = 540. Collect divides it by depth to size models on screen.
  pixelsPerUnit_ = float(sceneH_) * 0.5f / std::tan(glm::radians(v.fov) * 0.5f);
  // The columns of the inverse view matrix are the camera's right, up and forward axes and its
  // position in world space.
  v.position = Vec3(inv[3]);
  v.right = Normalized(Vec3(inv[0]));
  v.up = Normalized(Vec3(inv[1]));
  v.forward = Normalized(Vec3(inv[2]));
  v.viewProj = v.proj * v.view;
  const Mat4& m = v.viewProj;
  // glm stores columns first, so a row is gathered across the four columns.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  // A point is inside when each of its clip coordinates lies between -w and w. Each pair of planes
  // is one such limit written as the last row plus or minus another row, with the normals pointing
  // inwards.
  Vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                    row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(planes[i]));
    // Scaling to a unit normal lets ViewState::Visible compare the result with a radius. The small
    // floor guards against division by zero. The first four planes are the sides, the last two
    // near and far.
    v.planes[i] = planes[i] / std::max(len, 1e-6f);
    // A margin so casters just off screen still drop their shadows in.
    if (i < 4) v.planes[i].w += 2.5f;
  }
}

// Starts from LightState's defaults, so a scene with no active light or no settings still has
// usable values. It must run after ReadView, because FitShadow at the end reads view_.
void GlRenderer::ReadLight(Scene& scene) {
  LightState l;
  if (Light* light = scene.FindObjectOfType<Light>(); light && light->isActiveAndEnabled()) {
    // A light's forward axis is the way its light travels; the shaders are given the direction
    // back towards the sun.
    l.toSun = -Normalized(light->transform().forward());
    l.color = light->color * light->intensity;
    l.shadows = light->shadows;
    l.shadowStrength = light->shadowStrength;
  }
  if (RenderSettings* s = scene.FindObjectOfType<RenderSettings>()) {
    l.skyTop = s->skyTop;
    l.skyHorizon = s->skyHorizon;
    l.ambientSky = s->ambientSky;
    l.ambientGround = s->ambientGround;
    l.fog = s->fog;
    // A fog colour of exactly zero counts as unset and takes the horizon colour, so distant ground
    // blends into the sky.
    l.fogColor = glm::length(s->fogColor) > 0.f ? s->fogColor : s->skyHorizon;
    l.fogStart = s->fogStart;
    l.fogEnd = s->fogEnd;
    l.shadowDistance = s->shadowDistance;
  } else {
    l.fogColor = l.skyHorizon;
  }
  // The distances are scaled before light_ is stored, since FitShadow sizes its box from
  // shadowDistance.
  l.shadowDistance *= quality_.shadowDistanceScale;
  l.fogStart *= quality_.drawDistanceScale;
  l.fogEnd *= quality_.drawDistanceScale;
  light_ = l;
  FitShadow();
}

// Builds the sun's orthographic matrix over a square whose side is shadowDistance. A shorter
// distance therefore spreads the same shadow texels over less ground and sharpens the shadows.
void GlRenderer::FitShadow() {
  LightState& l = light_;
  const ViewState& v = view_;
  // Centre the shadowed area where the camera looks at the ground.
  Vec3 focus = v.position + v.forward * (l.shadowDistance * 0.45f);
  // For a camera looking down, t is the distance along the view ray to the plane y = 0: at height
  // 10 with forward.y = -0.5, t is 20. Near-level views would give huge distances, so they keep
  // the first guess, as does a camera below the plane, where t is negative.
  if (v.forward.y < -0.05f) {
    float t = std::min(-v.position.y / v.forward.y, l.shadowDistance);
    if (t > 0.f) focus = v.position + v.forward * t;
  }
  float r = l.shadowDistance * 0.5f;
  // With the sun almost overhead, the usual up vector is nearly parallel to the view direction and
  // lookAt would break down.
  Vec3 up = std::fabs(l.toSun.y) > 0.95f ? vec3::forward : vec3::up;
  // The eye sits 100 units towards the sun from the focus. With the depth range of 1 to 220 below,
  // the box reaches from 99 units on the sun's side of the focus to 120 beyond it.
  Mat4 lightView = glm::lookAtLH(focus + l.toSun * 100.f, focus, up);
  // Snap the centre to whole shadow texels so edges do not crawl as the camera moves.
  float texel = 2.f * r / float(shadowSize_);
  Vec4 c = lightView * Vec4(focus, 1.f);
  Vec2 snapped = glm::floor(Vec2(c) / texel) * texel;
  Mat4 proj =
      glm::orthoLH_NO(snapped.x - r, snapped.x + r, snapped.y - r, snapped.y + r, 1.f, 220.f);
  l.shadowViewProj = proj * lightView;
}

// --- collecting draws --------------------------------------------------------

int GlRenderer::PushBones(const Mat4& world, const Mat4* skin, int count) {
  // The base is counted in Vec4 texels, three per bone. If a 20-bone model is pushed first at 0,
  // the next one starts at 60.
  int base = int(data_.size());
  for (int i = 0; i < count; ++i) {
    // The world matrix is folded into each bone, so posed copies need no separate world matrix.
    // Without a skin the plain world matrix is repeated.
    Mat4 m = skin ? world * skin[i] : world;
    // Three rows of the affine matrix.
    data_.push_back(Vec4(m[0][0], m[1][0], m[2][0], m[3][0]));
    data_.push_back(Vec4(m[0][1], m[1][1], m[2][1], m[3][1]));
    data_.push_back(Vec4(m[0][2], m[1][2], m[2][2], m[3][2]));
  }
  return base;
}

// Adds one copy to the batch for its mesh and kind, creating the batch on first use. A negative
// skinBase means the copy is not posed.
void GlRenderer::AddInstance(const GpuMesh& mesh, const Mat4& world, int skinBase, const Vec4& tint,
                             const Vec3& emission, float flash, float shine, float fill, float sway,
                             bool transparent, bool casts, const Vec3& centre) {
  bool skinned = skinBase >= 0;
  // One map for each mix of posed, transparent and casting, because a batch is drawn or skipped as
  // a whole. A posed, opaque caster uses map 4 + 0 + 1 = 5.
  auto& index = batchIndex_[(skinned ? 4 : 0) + (transparent ? 2 : 0) + (casts ? 1 : 0)];
  auto it = index.find(&mesh);
  Batch* b;
  if (it == index.end()) {
    // The map holds positions, not pointers, since adding a batch may move the whole vector. The
    // size is read before the push, so it is the new batch's position.
    index.emplace(&mesh, batches_.size());
    batches_.push_back({});
    b = &batches_.back();
    b->mesh = &mesh;
    b->transparent = transparent;
    b->casts = casts;
    b->skinned = skinned;
  } else {
    b = &batches_[it->second];
  }
  InstanceGpu g;
  g.p0 = Vec4(float(std::max(skinBase, 0)), fill, shine, sway);
  g.tint = tint;
  g.emit = Vec4(emission, flash);
  // The small addition keeps the top above the bottom for a flat mesh, whose height range would
  // otherwise be zero.
  g.p3 = Vec4(mesh.bounds.min.y, mesh.bounds.max.y + 1e-3f, 0.f, 0.f);
  g.m0 = Vec4(world[0][0], world[1][0], world[2][0], world[3][0]);
  g.m1 = Vec4(world[0][1], world[1][1], world[2][1], world[3][1]);
  g.m2 = Vec4(world[0][2], world[1][2], world[2][2], world[3][2]);
  b->instances.push_back(g);
  // One copy with partial fill moves the whole batch to the fill program in DrawBatches. The
  // others still draw through it with their own fill value.
  if (fill < 0.999f) b->fill = true;
  // A transparent batch is sorted by its farthest copy, measured along the view direction.
  if (transparent)
    b->sortDepth = std::max(b->sortDepth, glm::dot(centre - view_.position, view_.forward));
  ++stats_.instances;
  stats_.triangles += mesh.triangles;
}

// Resolves the material and the renderer's overrides into one copy, and pushes its bones if it is
// posed. The skin is copied into data_ here, so the caller may reuse its buffer straight after.
void GlRenderer::CollectRenderable(Renderable& r, const GpuMesh& mesh, const Mat4& world,
                                   const ModelDef* model, const Mat4* skin, int bones, float sway,
                                   float fade) {
  const MaterialLibrary* lib = current_ ? Materials(*current_) : nullptr;
  static const Material kDefault;
  const Material& mat = lib ? lib->Get(r.material.empty() ? "Default" : r.material) : kDefault;
  auto param = [&](const char* name, float fallback) {
    // NaN is how GetFloat reports that a parameter is not set, so zero remains a valid override.
    float v = r.GetFloat(name);
    return std::isnan(v) ? fallback : v;
  };
  float shine = param("shine", mat.shine);
  float fill = mat.fill;
  // Later sources win: the material's fill, then the parameter the material names, then one called
  // "fill".
  if (float v = r.GetFloat(mat.fillParameter); !std::isnan(v)) fill = v;
  fill = param("fill", fill);
  float flash = param("flash", mat.flash);
  Vec3 emission = mat.emission;
  if (float e = r.GetFloat("emission"); !std::isnan(e)) {
    float len = glm::length(emission);
    // The override replaces the strength and keeps the hue: (3, 0, 4) has length 5, so a value of
    // 10 gives (6, 0, 8). Black has no hue to keep and becomes an even grey.
    emission = len > 1e-6f ? emission / len * e : Vec3(e);
  }
  Vec4 tint = mat.color * r.color;
  // Fading lowers the alpha, so an occluder that starts to fade moves to the transparent pass and
  // stops casting a shadow until it is opaque again.
  tint.a *= fade;
  bool transparent = tint.a < 0.999f;
  int base = skin ? PushBones(world, skin, bones) : -1;
  Vec3 centre(world * Vec4(mesh.bounds.center(), 1.f));
  (void)model;
  AddInstance(mesh, world, base, tint, emission, flash, shine, fill, sway, transparent,
              r.castShadows && !transparent, centre);
}

namespace {
// The longest axis decides, so a culling sphere still covers a mesh scaled unevenly. Scales of 1,
// 3 and 2 give 3.
float MaxScale(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}
// Spreads neighbouring ids over 0 to 1, giving each object a steady value of its own so that
// copies of a model do not move in step.
float Variation(uint32_t id) {
  uint32_t h = id * 2654435761u;
  h ^= h >> 15;
  return float(h & 0xffffu) / 65535.f;
}
}  // namespace

// Rebuilds the frame's batches, bones and blobs from the active objects. Terrains and scatters are
// set aside until the walk ends, since foliage is placed on a ground whose heights may first need
// refreshing.
void GlRenderer::Collect(Scene& scene) {
  data_.clear();
  blobs_.clear();
  batches_.clear();
  // The maps hold positions in batches_, so they must be emptied together with it.
  for (auto& i : batchIndex_) i.clear();
  const float now = scene.time.time;
  std::vector<TerrainRenderer*> terrains;
  std::vector<FoliageScatter*> scatters;

  scene.ForEachObject([&](Object& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& cu : o.components()) {
      Component* c = cu.get();
      if (!c->enabled()) continue;
      if (auto* mr = dynamic_cast<ModelRenderer*>(c)) {
        const ModelDef* def = FindModel(mr->model);
        if (!def) continue;
        const GpuMesh* mesh = ModelMesh(*def);
        Mat4 world = o.transform.localToWorldMatrix();
        if (mr->scale != 1.f) world = world * glm::scale(Mat4(1.f), Vec3(mr->scale));
        Vec3 centre(world * Vec4(mesh->bounds.center(), 1.f));
        float radius = mesh->radius * MaxScale(world);
        if (!view_.Visible(centre, radius)) continue;
        // Far away and small on screen: a reduced version.
        float depth = std::max(glm::dot(centre - view_.position, view_.forward), 0.1f);
        // The radius in pixels. With pixelsPerUnit_ at 540, a radius of 1 at depth 27 covers 20
        // pixels. The floor on depth above keeps this finite for models beside or just behind the
        // camera.
        float onScreen = radius * pixelsPerUnit_ / depth;
        // The minimum is compared with the diameter, hence the factor of two. For a minimum of 40
        // and a radius of 10 pixels, grow is 2 and the radius becomes 20. The last check avoids
        // dividing by almost nothing.
        if (mr->minScreenSize > 0.f && 2.f * onScreen < mr->minScreenSize && onScreen > 1e-4f) {
          // Grown about its own origin, where it is held.
          const float grow = mr->minScreenSize / (2.f * onScreen);
          world = world * glm::scale(Mat4(1.f), Vec3(grow));
          centre = Vec3(world * Vec4(mesh->bounds.center(), 1.f));
          radius *= grow;
          onScreen *= grow;
        }
        // The level is chosen after any enlargement, so a model held at a minimum size gets detail
        // to match.
        int lod = onScreen < kLodPixels[1] ? 2 : (onScreen < kLodPixels[0] ? 1 : 0);
        // Small posed models swap their shadow-map draw for a flat blob, which DrawParticles draws
        // later.
        bool blob = lod == 2 && def->rig != Rig::Static && mr->castShadows;
        ++stats_.modelsByLod[lod];
        if (lod > 0) {
          // Models without a reduced version keep their full mesh.
          if (const ModelDef* far = FindModel(mr->model, lod)) {
            def = far;
            mesh = ModelMesh(*far);
          }
        }
        uint32_t id = o.handleId().index;
        float var = Variation(id);
        const Gait& g = def->gait;
        // Static models whose gait does not move them skip posing. Sway alone does not count,
        // because it is passed on per copy and needs no bones.
        bool animated =
            def->rig != Rig::Static || g.spin != 0.f || g.wobble != 0.f || g.bobIdle != 0.f;
        if (!animated) {
          float fade = 1.f;
          if (view_.hasFocus) {
            // Step is given the time since the last Collect. fadeTime_ changes only after the
            // walk, so every object in a frame sees the same interval.
            fade = occluders_.Step(id, OccluderTarget(view_.position, view_.focus, centre, radius),
                                   now - fadeTime_);
          }
          CollectRenderable(*mr, *mesh, world, def, nullptr, 1, g.sway, fade);
          continue;
        }
        if (blob) {
          // The blob follows the wider ground side: a model 1 by 2 units across gets a radius of
          // 0.9. It is lifted by 0.04 to stay clear of the ground surface.
          Vec3 size = mesh->bounds.size() * MaxScale(world);
          blobs_.push_back(
              {Vec3(world[3]) + Vec3(0.f, 0.04f, 0.f), 0.45f * std::max(size.x, size.z)});
        }
        PoseInput in;
        in.seconds = now;
        in.variation = var;
        bool fromAnimator = false;
        // An active Animator with a clip decides the pose. Otherwise the renderer's own clip is
        // used, with its history kept in poses_.
        if (Animator* a = o.GetComponentInParent<Animator>(); a && a->isActiveAndEnabled()) {
          AnimatorPose p = a->pose();
          if (!p.clip.empty()) {
            fromAnimator = true;
            in.clip = ClipFromName(p.clip);
            float len = std::max(p.clipLength, 1e-3f);
            // Time is counted in clip lengths. Three seconds into a two-second clip is 1.5 for a
            // looping clip, while a one-shot is held at its end, 1.
            in.time = ClipIsOneShot(in.clip) ? Clamp01(p.clipTime / len) : p.clipTime / len;
            if (p.weight < 0.999f && !p.previousClip.empty()) {
              in.previousClip = ClipFromName(p.previousClip);
              in.previousTime = ClipIsOneShot(in.previousClip) ? Clamp01(p.previousClipTime / len)
                                                               : p.previousClipTime / len;
              in.blend = p.weight;
            }
          }
        }
        if (!fromAnimator) {
          PoseMemory& pm = poses_[id];
          Clip clip = ClipFromName(mr->clip);
          // Zero marks an entry that was just created, which is why frame_ + 1 is stored below.
          // The early fadeStart makes the blend come out as 1, so a new object does not fade in
          // from a clip it never played.
          if (pm.frame == 0) {
            pm.clip = clip;
            pm.clipStart = now;
            pm.fadeStart = -10.f;
          } else if (clip != pm.clip) {
            // On a clip change, the old clip is remembered with the time it had reached. It stays
            // frozen there while the new one fades in.
            pm.previous = pm.clip;
            pm.previousTime = pm.lastTime;
            pm.clip = clip;
            pm.clipStart = now;
            pm.fadeStart = now;
          }
          pm.frame = frame_ + 1;
          float phase = mr->phase >= 0.f ? mr->phase : var;
          in.clip = clip;
          // One-shots count from the moment the clip was set. Loops follow scene time plus a
          // phase, so changing to a loop does not restart it, and a phase of zero or more set on
          // the renderer lines copies up.
          in.time = ClipIsOneShot(clip) ? Clamp01((now - pm.clipStart) * mr->clipSpeed)
                                        : now * mr->clipSpeed + phase;
          pm.lastTime = in.time;
          in.previousClip = pm.previous;
          in.previousTime = pm.previousTime;
          // The cross-fade lasts a quarter of a second: 0.1 s after the change the blend is 0.4.
          in.blend = Clamp01((now - pm.fadeStart) / 0.25f);
        }
        // skin_ is one scratch buffer for all models, so it must be consumed before the next model
        // is posed.
        ComputeSkin(*def, in, skin_);
        bool casts = mr->castShadows;
        // CollectRenderable reads the flag from the component itself. It is cleared just for that
        // call and put back after, so the scene's setting survives.
        if (blob) mr->castShadows = false;  // drawn as a blob instead
        CollectRenderable(*mr, *mesh, world, def, skin_.data(), int(skin_.size()), g.sway);
        mr->castShadows = casts;
      } else if (auto* me = dynamic_cast<MeshRenderer*>(c)) {
        const GpuMesh* mesh = PrimitiveMesh(me->shape, me->faceted);
        // The size is applied innermost, so it stretches the shape along its own axes before the
        // object's transform.
        Mat4 world = o.transform.localToWorldMatrix() * glm::scale(Mat4(1.f), me->size);
        Vec3 centre(world * Vec4(mesh->bounds.center(), 1.f));
        if (!view_.Visible(centre, mesh->radius * MaxScale(world))) continue;
        CollectRenderable(*me, *mesh, world, nullptr, nullptr, 1, 0.f);
      } else if (auto* tr = dynamic_cast<TerrainRenderer*>(c)) {
        terrains.push_back(tr);
      } else if (auto* fs = dynamic_cast<FoliageScatter*>(c)) {
        scatters.push_back(fs);
      }
    }
  });
  occluders_.Sweep();
  fadeTime_ = now;

  for (TerrainRenderer* t : terrains) {
    // The physics height field is the ground; the renderer only dresses it.
    if (auto* col = t->GetComponent<TerrainCollider>();
        col && col->valid() && t->sourceRevision != col->revision()) {
      HeightGrid g;
      // One more sample than cells each way, as samples sit on the cell corners. A width of 10
      // cells of size 2 has 11 samples and spans 20 units.
      g.samplesX = col->width + 1;
      g.samplesZ = col->depth + 1;
      g.size = Vec2(float(col->width), float(col->depth)) * col->cellSize;
      g.heights.resize(size_t(g.samplesX) * size_t(g.samplesZ));
      for (int z = 0; z < g.samplesZ; ++z) {
        for (int x = 0; x < g.samplesX; ++x)
          g.heights[size_t(z * g.samplesX + x)] = col->HeightAt(x, z);
      }
      // Half the extent is added to the collider's origin, which turns a corner position into the
      // middle of the field.
      t->SetWorldHeights(std::move(g), col->origin() + Vec3(g.size.x * 0.5f, 0.f, g.size.y * 0.5f));
      // Remembering the revision means the heights are copied again only after the collider
      // changes.
      t->sourceRevision = col->revision();
    }
    const GpuMesh* mesh = TerrainMesh(*t);
    // Terrain is added without a visibility test and does not cast shadows.
    AddInstance(*mesh, t->gridToWorld(), -1, Vec4(1.f), Vec3(0.f), 0.f, 0.04f, 1.f, 0.f, false,
                false, Vec3(0.f));
  }
  // Foliage is placed on the first terrain found; with none, the scatters receive null.
  TerrainRenderer* ground = terrains.empty() ? nullptr : terrains.front();
  for (FoliageScatter* f : scatters) DrawFoliage(*f, ground);
  // Forget objects not drawn for a while (destroyed, or long out of view).
  if (frame_ % 600 == 599) {
    // Entries hold frame_ + 1 from their last draw. At frame_ 1199, those below 600 are dropped.
    // An object that comes back later starts its clip afresh.
    std::erase_if(poses_, [this](const auto& e) { return e.second.frame + 600 < frame_ + 1; });
  }
}

// Merges a scatter's copies into world-space chunk meshes, keeps them until something changes, and
// adds the chunks in view each frame.
void GlRenderer::DrawFoliage(FoliageScatter& f, TerrainRenderer* ground) {
  std::vector<const ModelDef*> defs;
  for (const std::string& name : f.ModelNames()) defs.push_back(FindModel(name));
  // A single unknown model name stops the whole scatter from drawing, so the code below can use
  // every definition without a check.
  if (std::find(defs.begin(), defs.end(), nullptr) != defs.end()) return;
  const std::vector<Mat4>& placements = f.Placements(ground);
  // Runs parallel to the placements: kinds[k] is the position in defs of the model for copy k.
  const std::vector<int>& kinds = f.PlacementModels();
  FoliageCache& c = foliage_[f.gameObject().handleId().index];
  // Rebuilt when the scatter's revision or its models change, or when there are placements but no
  // chunks yet.
  if (c.revision != f.revision() || c.models != defs || (c.chunks.empty() && !placements.empty())) {
    for (auto& m : c.chunks) m->buffers.Destroy();
    c.chunks.clear();
    c.sway.clear();
    c.revision = f.revision();
    c.models = defs;
    // Bake the copies into square chunks, in world space, a mesh per model.
    constexpr float kChunk = 12.f;
    std::map<std::pair<int64_t, int>, MeshData> cells;
    // A lower density keeps an even share of the copies: every copy whose
    // running share crosses a whole number.
    const float density = quality_.grassDensity;
    for (size_t k = 0; k < placements.size(); ++k) {
      // At a density of 0.5 the running share goes 0.5, 1, 1.5, 2, so copies 1, 3, 5 and so on are
      // kept. A density of 0 keeps none.
      if (density < 1.f && std::floor(float(k + 1) * density) == std::floor(float(k) * density))
        continue;
      const Mat4& m = placements[k];
      const ModelDef* def = defs[size_t(kinds[k])];
      Vec3 p(m[3]);
      // Packs the cell's x into the upper 32 bits and z into the lower. floor puts -5 in cell -1
      // rather than 0, and the step through uint32_t keeps a negative z from changing the x half.
      int64_t key = (int64_t(std::floor(p.x / kChunk)) << 32) ^
                    int64_t(uint32_t(int32_t(std::floor(p.z / kChunk))));
      MeshData& cell = cells[{key, kinds[k]}];
      // Append places the new vertices at the end, so this marks where the copy begins.
      size_t first = cell.vertices.size();
      cell.Append(def->mesh, m);
      for (size_t i = first; i < cell.vertices.size(); ++i) {
        // Baking moves the vertices into world space, where y is no longer the height above the
        // plant's foot. The height is taken from the source mesh and scaled by the length of the
        // copy's up axis.
        cell.vertices[i].bone =
            std::max(def->mesh.vertices[i - first].position.y, 0.f) * glm::length(Vec3(m[1]));
      }
    }
    for (auto& [key, mesh] : cells) {
      auto g = std::make_unique<GpuMesh>(Upload(mesh));
      g->doubleSided = defs[size_t(key.second)]->doubleSided;
      c.chunks.push_back(std::move(g));
      c.sway.push_back(defs[size_t(key.second)]->gait.sway);
    }
  }
  for (size_t k = 0; k < c.chunks.size(); ++k) {
    const GpuMesh& chunk = *c.chunks[k];
    Vec3 centre = chunk.bounds.center();
    if (!view_.Visible(centre, chunk.radius)) continue;
    // The vertices are already in world space, so the world matrix is the identity.
    AddInstance(chunk, Mat4(1.f), -1, f.color, Vec3(0.f), 0.f, f.shine, 1.f, c.sway[k], false,
                f.castShadows, centre);
  }
}

// Packs the frame's copies and bones into GPU memory. It must run after Collect and before any
// pass that calls DrawBatches.
void GlRenderer::UploadData() {
  instances_.clear();
  for (Batch& b : batches_) {
    // The batch remembers where its copies begin in the shared buffer. The value moves with the
    // batch, so sorting batches_ later does no harm.
    b.first = instances_.size();
    instances_.insert(instances_.end(), b.instances.begin(), b.instances.end());
  }
  if (!instanceVbo_) glGenBuffers(1, &instanceVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(InstanceGpu)),
               instances_.data(), GL_STREAM_DRAW);
  // Bones of posed models, into the next texture of the ring.
  dataSlot_ = (dataSlot_ + 1) % kDataRing;
  // Cycling through several textures avoids writing into the one the last frame may still be
  // reading.
  GLuint& tex = dataTexRing_[dataSlot_];
  int& texRows = dataRowsRing_[dataSlot_];
  // Rounds up to whole rows and keeps at least one, so the texture exists even in a frame with no
  // posed models.
  int rows = std::max(1, int((data_.size() + gl::kDataWidth - 1) / gl::kDataWidth));
  // The upload reads full rows, so the tail is padded to keep it within the vector.
  data_.resize(size_t(rows) * gl::kDataWidth, Vec4(0.f));
  if (!tex || rows > texRows) {
    if (!tex) glGenTextures(1, &tex);
    // Growing to at least double the old height keeps a slowly rising bone count from reallocating
    // the texture again and again.
    texRows = std::max(rows, texRows * 2);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, gl::kDataWidth, texRows, 0, GL_RGBA, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gl::kDataWidth, rows, GL_RGBA, GL_FLOAT, data_.data());
  dataTex_ = tex;
}

// --- passes -------------------------------------------------------------------

void GlRenderer::DrawBatches(gl::Program& p, bool transparent, bool shadowPass) {
  // Faceted and smooth meshes use their own programs; `p` is the faceted one
  // (or the shadow program) and the smooth one is set up the same way.
  gl::Program* current = &p;
  for (const Batch& b : batches_) {
    if (b.transparent != transparent) continue;
    if (shadowPass && !b.casts) continue;
    GLsizei n = GLsizei(b.instances.size());
    if (n == 0) continue;
    gl::Program* want = &p;
    // The shadow pass uses its single program for every batch. In the lit passes vertex lighting
    // is tested first, because terrain is uploaded as not faceted and would otherwise get a smooth
    // program.
    if (!shadowPass) {
      if (b.mesh->vertexLit) {
        want = &litGround_;
      } else if (!b.mesh->faceted) {
        want = b.fill ? &litSmoothFill_ : &litSmooth_;
      } else if (b.fill) {
        want = &litFill_;
      }
    }
    if (want != current) {
      current = want;
      if (want != &p) {
        // Uniforms belong to a program, so a different one needs the full set. Going back to p
        // needs only Use, since its values are still in place.
        SetLitUniforms(*want);
      } else {
        want->Use();
      }
    }
    current->Set("uSkinned", b.skinned ? 1 : 0);
    if (b.mesh->doubleSided) glDisable(GL_CULL_FACE);
    // The coarser mesh is drawn with the same copies and bones, so it has to share the model's
    // bone numbering.
    const GpuMesh* mesh = shadowPass && b.mesh->shadow ? b.mesh->shadow : b.mesh;
    glBindVertexArray(mesh->buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The batch's start is given through the attribute pointers, as this draw call has no argument
    // for a first copy. They must be set again for every batch.
    const size_t base = b.first * sizeof(InstanceGpu);
    // Posed copies take their matrices from the bones: leave the world-matrix
    // rows unfetched (the software vertex stage pays for every attribute).
    const GLuint used = b.skinned ? 4 : 7;
    for (GLuint k = 0; k < 7; ++k) {
      // Both branches are needed because the enabled state stays in the mesh's vertex array, and
      // one mesh may serve posed and unposed batches. This also relies on InstanceGpu being seven
      // Vec4s in a row with the world rows last.
      if (k < used) {
        glEnableVertexAttribArray(4 + k);
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceGpu),
                              (void*)(base + k * sizeof(Vec4)));
      } else {
        glDisableVertexAttribArray(4 + k);
      }
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh->buffers.indexCount, GL_UNSIGNED_INT, nullptr, n);
    if (b.mesh->doubleSided) glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
    if (shadowPass) ++stats_.shadowDraws;
  }
  // Leaves the caller's program bound, as it was on entry.
  if (current != &p) p.Use();
}

void GlRenderer::DrawShadows() {
  if (!light_.shadows) {
    // With shadows off, both maps are marked stale, so switching them back on does not show old
    // shadows.
    shadowValid_[0] = shadowValid_[1] = false;
    return;
  }
  // This frame's casters go into the other map; the next frame reads it.
  shadowWrite_ = 1 - shadowWrite_;
  // Each map keeps the matrix it was drawn with. It is sampled in a later frame, when the camera
  // and sun may have moved and the current matrix would no longer fit.
  shadowViewProj_[shadowWrite_] = light_.shadowViewProj;
  shadowValid_[shadowWrite_] = true;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[shadowWrite_]);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Back faces into the map: closed meshes then never shadow their own lit side.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths a little away from the light, more on steep slopes, to avoid speckled
  // self-shadowing.
  glPolygonOffset(1.5f, 3.f);
  litShadow_.Use();
  litShadow_.Set("uViewProj", light_.shadowViewProj);
  litShadow_.Set("uData", 0);
  // The lit passes get the same clock, so both apply the wind at the same time value.
  litShadow_.Set("uTime", lastRenderTime_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, dataTex_);
  DrawBatches(litShadow_, false, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
}

// Sets up one lit program for the frame: the bone texture on unit 0 and the shadow map on unit 1.
// Unit 0 is left active for whatever binds a texture next.
void GlRenderer::SetLitUniforms(gl::Program& p) {
  p.Use();
  p.Set("uViewProj", view_.viewProj);
  p.Set("uData", 0);
  p.Set("uShadow", 1);
  p.Set("uTime", lastRenderTime_);
  p.Set("uSunDir", light_.toSun);
  p.Set("uSunColor", light_.color);
  p.Set("uAmbSky", light_.ambientSky);
  p.Set("uAmbGround", light_.ambientGround);
  p.Set("uCamPos", view_.position);
  p.Set("uFogColor", light_.fogColor);
  p.Set("uFog", Vec3(light_.fogStart, light_.fogEnd, light_.fog ? 1.f : 0.f));
  int read = 1 - shadowWrite_;
  // Shadows are sampled only if the map being read has been filled since they were switched on.
  bool on = light_.shadows && shadowValid_[read];
  p.Set("uShadowMat", shadowViewProj_[read]);
  p.Set("uShadowInfo", Vec3(light_.shadowStrength, 1.f / float(shadowSize_), on ? 1.f : 0.f));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, dataTex_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_[read]);
  glActiveTexture(GL_TEXTURE0);
}

// Sets the complete depth, cull and blend state itself, because the shadow and UI passes of the
// last frame leave theirs behind.
void GlRenderer::DrawOpaque() {
  SetLitUniforms(lit_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  DrawBatches(lit_, false, false);
}

void GlRenderer::DrawSky() {
  sky_.Use();
  sky_.Set("uInvViewProj", glm::inverse(view_.viewProj));
  sky_.Set("uCamPos", view_.position);
  sky_.Set("uTop", light_.skyTop);
  sky_.Set("uHorizon", light_.skyHorizon);
  sky_.Set("uSunDir", light_.toSun);
  sky_.Set("uSunColor", light_.color);
  // The depth buffer is cleared to 1, and a sky at exactly that depth would fail a strict
  // less-than test. Drawn after the opaque pass, it is shaded only where nothing covers it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // The three vertices come without any buffer, yet a core profile still needs some vertex array
  // bound to draw.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void GlRenderer::DrawWater(Scene& scene) {
  std::vector<WaterRenderer*> waters = scene.FindObjectsOfType<WaterRenderer>();
  if (waters.empty()) return;
  if (!waterDisc_) {
    // Both water shapes are made once, without per-copy attributes, since each water is drawn on
    // its own with a uModel matrix.
    waterDisc_ = std::make_unique<GpuMesh>(Upload(BuildWaterMesh(true), true, false));
    waterRect_ = std::make_unique<GpuMesh>(Upload(BuildWaterMesh(false), true, false));
  }
  water_.Use();
  water_.Set("uViewProj", view_.viewProj);
  water_.Set("uSunDir", light_.toSun);
  water_.Set("uSunColor", light_.color);
  water_.Set("uAmbSky", light_.ambientSky);
  water_.Set("uAmbGround", light_.ambientGround);
  water_.Set("uCamPos", view_.position);
  water_.Set("uFogColor", light_.fogColor);
  water_.Set("uFog", Vec3(light_.fogStart, light_.fogEnd, light_.fog ? 1.f : 0.f));
  // The same shadow map and matrix as SetLitUniforms picks, so shadows on water line up with those
  // on land.
  int read = 1 - shadowWrite_;
  bool on = light_.shadows && shadowValid_[read];
  water_.Set("uShadow", 1);
  water_.Set("uShadowMat", shadowViewProj_[read]);
  water_.Set("uShadowInfo", Vec3(light_.shadowStrength, 1.f / float(shadowSize_), on ? 1.f : 0.f));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_[read]);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Water is still tested against depth, so land hides it, but does not write it, so transparent
  // things below the surface are not cut away later.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (WaterRenderer* w : waters) {
    if (!w->enabled()) continue;
    // Every shape name other than "rect" draws the disc.
    bool disc = w->shape != "rect";
    const GpuMesh* mesh = disc ? waterDisc_.get() : waterRect_.get();
    // The size is two-dimensional: its y stretches the mesh along z.
    Mat4 model = w->transform().localToWorldMatrix() *
                 glm::scale(Mat4(1.f), Vec3(w->size.x, 1.f, w->size.y));
    // Each water runs on its own clock, so waveSpeed scales all of its motion and zero stops it.
    float t = lastRenderTime_ * w->waveSpeed;
    water_.Set("uModel", model);
    water_.Set("uWave", Vec2(w->waveHeight, t));
    water_.Set("uTime", t);
    water_.Set("uShallow", w->shallowColor);
    water_.Set("uDeep", w->deepColor);
    water_.Set("uFoam", w->foam ? 1.f : 0.f);
    glBindVertexArray(mesh->buffers.vao);
    glDrawElements(GL_TRIANGLES, mesh->buffers.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws the transparent batches blended, testing depth without writing it. Sorting moves entries
// in batches_ and leaves batchIndex_ out of date, which is fine because Collect clears both before
// the next lookup.
void GlRenderer::DrawTransparent() {
  bool any = false;
  for (const Batch& b : batches_) any |= b.transparent;
  if (!any) return;
  // Far batches first; within a batch the order is the scene's.
  std::stable_sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
    return a.transparent && b.transparent && a.sortDepth > b.sortDepth;
  });
  SetLitUniforms(lit_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  DrawBatches(lit_, true, false);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

namespace {
// One corner of a camera-facing quad. Centre, colour and params are the same in all four corners;
// params holds size, spin angle and shape number. The attribute setup in DrawParticles must follow
// any change here.
struct ParticleVertex {
  Vec3 centre;
  Vec2 corner;
  uint32_t color;
  Vec3 params;
};
struct TrailVertex {
  Vec3 pos;
  uint32_t color;
};
// Limits particles and blobs together, and fixes the size of the shared index buffer at 16384 * 6
// entries. Quads beyond it are not drawn.
constexpr int kMaxParticles = 16384;
}  // namespace

// Advances every particle system by dt, then draws all particles and blob shadows in one call.
// This is where Simulate is called for the frame, so skipping the pass would freeze the effects.
void GlRenderer::DrawParticles(Scene& scene, float dt) {
  static thread_local std::vector<ParticleVertex> verts;
  verts.clear();
  for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>()) {
    ps->Simulate(dt);
    const ParticleEffectDef& d = ps->def();
    float shape = float(static_cast<int>(d.shape));
    for (const Particle& p : ps->particles()) {
      // Leaves only this system's loop, so the remaining systems are still simulated when the
      // limit is reached.
      if (verts.size() / 4 >= size_t(kMaxParticles)) break;
      float k = Clamp01(p.age / std::max(p.life, 1e-3f));
      Vec4 col = glm::mix(p.color0, p.color1, k);
      // Fade in over the first tenth so bursts do not pop.
      col.a *= Clamp01(k * 10.f);
      uint32_t c = PackColor(d.additive ? Vec4(Vec3(col) * col.a, 0.f) : col);
      // Additive colour rides in rgb with zero alpha (premultiplied blending).
      if (d.additive) c = PackColor(Vec4(Vec3(col) * col.a, 0.f));
      float size = glm::mix(p.size0, p.size1, k);
      float spin = p.spin * p.age;
      for (Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        verts.push_back({p.position, corner, c, Vec3(size, spin, shape)});
      }
    }
  }
  if (light_.shadows) {
    // The blob's darkness follows the light's shadow strength: 0.55 gives an alpha of 0.38.
    uint32_t c = PackColor(Vec4(0.f, 0.f, 0.f, 0.38f * light_.shadowStrength / 0.55f));
    for (const Blob& b : blobs_) {
      if (verts.size() / 4 >= size_t(kMaxParticles)) break;
      for (Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        // Blobs share the particle buffer and program; the 6 takes the place of an effect's shape
        // number.
        verts.push_back({b.position, corner, c, Vec3(b.radius, 0.f, 6.f)});
      }
    }
  }
  stats_.particles = int(verts.size() / 4);
  if (verts.empty()) return;
  // The index pattern never changes, so it is built once for the full limit. Quad 1 uses vertices
  // 4 to 7 as triangles 4, 5, 6 and 4, 6, 7.
  if (!particleIbo_) {
    std::vector<uint32_t> idx;
    idx.reserve(size_t(kMaxParticles) * 6);
    for (uint32_t i = 0; i < uint32_t(kMaxParticles); ++i) {
      uint32_t b = i * 4;
      idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glGenVertexArrays(1, &dynVao_[0]);
    glBindVertexArray(dynVao_[0]);
    glGenBuffers(1, &dynVbo_[0]);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_[0]);
    glGenBuffers(1, &particleIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    const GLsizei st = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, (void*)offsetof(ParticleVertex, centre));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(ParticleVertex, corner));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st,
                          (void*)offsetof(ParticleVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, st, (void*)offsetof(ParticleVertex, params));
  }
  glBindVertexArray(dynVao_[0]);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_[0]);
  // Refills the same buffer object, so the attribute pointers set at creation stay valid.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(ParticleVertex)), verts.data(),
               GL_STREAM_DRAW);
  particle_.Use();
  particle_.Set("uViewProj", view_.viewProj);
  particle_.Set("uCamRight", view_.right);
  particle_.Set("uCamUp", view_.up);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, GLsizei(verts.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Samples each trail, then turns its points into a ribbon that faces the camera. Ribbons are plain
// triangles rather than strips, so all trails fit in one draw.
void GlRenderer::DrawTrails(Scene& scene, float now) {
  static thread_local std::vector<TrailVertex> verts;
  verts.clear();
  for (TrailRenderer* t : scene.FindObjectsOfType<TrailRenderer>()) {
    t->Sample(now);
    std::vector<std::pair<Vec3, float>> pts;
    for (const auto& p : t->points()) pts.push_back({p.position, p.born});
    // The object's present position is added as the newest point, so the ribbon reaches it between
    // samples. Once emitting stops, the old points remain and fade out.
    if (t->emitting && t->isActiveAndEnabled()) pts.push_back({t->transform().position(), now});
    // A ribbon needs at least one segment.
    if (pts.size() < 2) continue;
    float life = std::max(t->time, 1e-3f);
    auto side = [&](size_t i) {
      // The direction at a point runs from its neighbour before to its neighbour after; an end
      // point stands in for its missing neighbour.
      Vec3 a = pts[i > 0 ? i - 1 : i].first, b = pts[i + 1 < pts.size() ? i + 1 : i].first;
      Vec3 tangent = Normalized(b - a);
      Vec3 toCam = Normalized(view_.position - pts[i].first);
      return Normalized(glm::cross(tangent, toCam));
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      // A point born 0.5 s ago in a trail lasting 2 s has an age of 0.25. Older points stop at 1.
      float k0 = Clamp01((now - pts[i].second) / life),
            k1 = Clamp01((now - pts[i + 1].second) / life);
      // k is the age: 0 at the head (start width), 1 at the tail.
      float w0 = glm::mix(t->startWidth, t->endWidth, k0) * 0.5f;
      float w1 = glm::mix(t->startWidth, t->endWidth, k1) * 0.5f;
      uint32_t c0 = PackColor(glm::mix(t->color, t->endColor, k0));
      uint32_t c1 = PackColor(glm::mix(t->color, t->endColor, k1));
      // Offsets depend only on the point, so the end of one segment and the start of the next
      // share the same two corners and no gap opens at a bend.
      Vec3 s0 = side(i) * w0, s1 = side(i + 1) * w1;
      Vec3 a = pts[i].first - s0, b = pts[i].first + s0, c = pts[i + 1].first + s1,
           d = pts[i + 1].first - s1;
      verts.insert(verts.end(), {{a, c0}, {b, c0}, {c, c1}, {a, c0}, {c, c1}, {d, c1}});
    }
  }
  if (verts.empty()) return;
  if (!dynVao_[1]) {
    glGenVertexArrays(1, &dynVao_[1]);
    glBindVertexArray(dynVao_[1]);
    glGenBuffers(1, &dynVbo_[1]);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_[1]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TrailVertex),
                          (void*)offsetof(TrailVertex, color));
  }
  glBindVertexArray(dynVao_[1]);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_[1]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(TrailVertex)), verts.data(),
               GL_STREAM_DRAW);
  trail_.Use();
  trail_.Set("uViewProj", view_.viewProj);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws one frame: read the scene, upload, then opaque, sky, water, transparent, trails, particles
// and UI. It does nothing without a GL context.
void GlRenderer::Render(Scene& scene) {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, context_);
  current_ = &scene;
  stats_ = {};
  if (!emptyVao_) glGenVertexArrays(1, &emptyVao_);
  float now = scene.time.time;
  // A negative lastRenderTime_ means no frame has been drawn yet, so the first step is zero. Scene
  // time that jumps back also gives zero, not a negative step.
  float dt = lastRenderTime_ < 0.f ? 0.f : std::max(0.f, now - lastRenderTime_);
  lastRenderTime_ = now;

  // The order matters: the light fit and the culling in Collect use this frame's view, and the
  // upload needs finished batches.
  ReadView(scene);
  ReadLight(scene);
  Collect(scene);
  UploadData();

  // The scene goes to the multisampled target if there is one, else to the scaled one when scaling
  // is on, else straight to fbo_.
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : scaled() ? scaledFbo_ : fbo_);
  glViewport(0, 0, sceneW_, sceneH_);
  glClearColor(light_.skyHorizon.r, light_.skyHorizon.g, light_.skyHorizon.b, 1.f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Opaque geometry fills the depth buffer first, so the sky and the blended passes are hidden
  // behind it. The blended passes do not write depth, so among themselves the later one is drawn
  // on top.
  DrawOpaque();
  DrawSky();
  DrawWater(scene);
  DrawTransparent();
  DrawTrails(scene, now);
  DrawParticles(scene, dt);
  if (scaled()) ResolveScene();
  // Drawn after the scene has been resolved, so the UI does not go through the scene's scaling.
  DrawUi(scene);
  // Shadows for the next frame, after this one is on its way.
  DrawShadows();
  glBindVertexArray(0);
  ++frame_;
  Present();
}

}  // namespace sv
