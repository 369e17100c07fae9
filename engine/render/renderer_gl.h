#pragma once
// The GL side of Renderer (internal to the render library).
#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/program.h"
#include "engine/render/material.h"
#include "engine/render/models/model.h"
#include "engine/render/models/pose.h"
#include "engine/render/occluder_fade.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_atlas.h"
#include "engine/render/ui_painter.h"

namespace sv {

class TerrainRenderer;
class FoliageScatter;
class Renderable;

struct GpuMesh {
  gl::MeshBuffers buffers;
  MeshBounds bounds;
  float radius = 1.f;  // bounding sphere about the bounds' centre
  int triangles = 0;
  int vertices = 0;
  bool faceted = true;     // normals from the surface in the fragment shader
  bool vertexLit = false;  // lit per face in the vertex stage (the ground)
  bool doubleSided = false;
  // Drawn into the shadow map instead (the half-detail version, same bones).
  const GpuMesh* shadow = nullptr;
};

// One drawn copy, as the vertex shader reads it (instanced attributes).
struct InstanceGpu {
  Vec4 p0;  // bone base texel (skinned), fill, shine, sway
  Vec4 tint;
  Vec4 emit;        // emission, flash
  Vec4 p3;          // fill range in model y
  Vec4 m0, m1, m2;  // rows of the world matrix (static copies)
};

// Everything the 3D passes need about the view this frame.
struct ViewState {
  Mat4 view{1.f}, proj{1.f}, viewProj{1.f};
  Vec3 position{0.f}, forward{0.f, 0.f, 1.f}, right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
  float fov = 60.f, nearClip = 0.3f, farClip = 500.f;
  Vec4 planes[6];
  bool hasFocus = false;  // the camera keeps `focus` in view
  Vec3 focus{0.f};
  bool Visible(const Vec3& centre, float radius) const;
};

struct LightState {
  Vec3 toSun = Normalized(Vec3(-0.4f, 0.8f, -0.45f));
  Vec3 color{0.86f, 0.8f, 0.69f};
  bool shadows = true;
  float shadowStrength = 0.55f;
  Vec3 skyTop{0.33f, 0.62f, 0.93f}, skyHorizon{0.98f, 0.86f, 0.66f};
  Vec3 ambientSky{0.4f, 0.44f, 0.54f}, ambientGround{0.36f, 0.3f, 0.22f};
  Vec3 fogColor{0.98f, 0.86f, 0.66f};
  bool fog = true;
  float fogStart = 45.f, fogEnd = 140.f, shadowDistance = 45.f;
  Mat4 shadowViewProj{1.f};  // the map drawn this frame
};

// Per object: which clip it shows and since when, for one-shot timing and
// cross-fades of objects without an animator.
struct PoseMemory {
  Clip clip = Clip::Idle;
  float clipStart = 0.f;
  Clip previous = Clip::Idle;
  float previousTime = 0.f;
  float fadeStart = -10.f;
  float lastTime = 0.f;
  uint64_t frame = 0;
};

struct Batch {
  const GpuMesh* mesh = nullptr;
  bool transparent = false;
  bool casts = true;
  bool skinned = false;
  bool fill = false;  // some copy shows only part of itself
  std::vector<InstanceGpu> instances;
  size_t first = 0;  // index of the first instance in the frame's buffer
  float sortDepth = 0.f;
};

class GlRenderer final : public Renderer {
 public:
  GlRenderer() = default;
  ~GlRenderer() override;
  bool Init(const RenderOptions& o, std::string* error);

  bool PumpEvents() override;
  bool quitRequested() const override { return quit_; }
  void SetEventHandler(std::function<void(const SDL_Event&)> h) override {
    onEvent_ = std::move(h);
  }
  void SetFocusHandler(std::function<void(bool)> h) override { onFocus_ = std::move(h); }
  bool hasFocus() const override { return focused_; }
  void Install(Scene& scene) override;
  void Uninstall() override;
  bool SaveScreenshot(const std::string& path, std::string* error) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override;
  void SetCamera(std::optional<CameraView> v) override { cameraOverride_ = v; }
  void SetFullscreen(bool on) override;
  void SetQuality(const QualityPreset& quality) override;
  void SetVsync(bool on) override;
  void SetHudHidden(bool hidden) override { hudHidden_ = hidden; }
  bool fullscreen() const override { return fullscreen_; }
  WindowGeometry windowGeometry() const override;
  void SetFullResolution(bool on) override;
  Vec2 drawableSize() const override { return Vec2(float(drawW_), float(drawH_)); }
  void SetPresent(bool on) override { present_ = on; }
  void WaitIdle() override { glFinish(); }
  void SetOverlay(std::function<void(UiPainter&)> o) override { overlay_ = std::move(o); }
  const std::string& fontError() const override { return fontError_; }
  const FrameStats& stats() const override { return stats_; }
  const std::string& glRenderer() const override { return glName_; }

  void Render(Scene& scene) override;
  void OnSceneUnloaded(Scene&) override;

 private:
  // renderer_gl.cpp
  // Multisamples to draw with for a preset's `asked` (-1: the default).
  int SamplesFor(int asked) const;
  bool CreateTargets(std::string* error);
  void DestroyTargets();
  void UpdateScreenSize();
  void Present();
  bool WriteScreenshot(const std::string& path, std::string* error);

  // scene_draw.cpp
  bool BuildPrograms(std::string* error);
  void ReadView(Scene& scene);
  void ReadLight(Scene& scene);
  void Collect(Scene& scene);
  void CollectRenderable(Renderable& r, const GpuMesh& mesh, const Mat4& world,
                         const ModelDef* model, const Mat4* skin, int bones, float sway,
                         float fade = 1.f);
  int PushBones(const Mat4& world, const Mat4* skin, int count);
  // `skinBase` < 0 draws the copy with `world`; otherwise its bones start there.
  void AddInstance(const GpuMesh& mesh, const Mat4& world, int skinBase, const Vec4& tint,
                   const Vec3& emission, float flash, float shine, float fill, float sway,
                   bool transparent, bool casts, const Vec3& centre);
  const GpuMesh* ModelMesh(const ModelDef& m);
  const GpuMesh* PrimitiveMesh(const std::string& shape, bool faceted);
  const GpuMesh* TerrainMesh(TerrainRenderer& t);
  void UploadData();
  void DrawShadows();
  void DrawOpaque();
  void DrawSky();
  void DrawWater(Scene& scene);
  void DrawTransparent();
  void DrawParticles(Scene& scene, float dt);
  void DrawTrails(Scene& scene, float now);
  void SetLitUniforms(gl::Program& p);
  void DrawBatches(gl::Program& p, bool transparent, bool shadowPass);
  void FitShadow();
  GpuMesh Upload(const MeshData& m, bool faceted = true, bool instanced = true, bool weld = true);

  // ui_draw.cpp
  void DrawUi(Scene& scene);
  void FlushUi();

  RenderOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
  int msaa_ = 0;
  bool quit_ = false, focused_ = true, fullscreen_ = false, present_ = true;
  bool fullResolution_ = false;
  // The last place and size the window had while windowed.
  SDL_Rect windowed_{0, 0, 0, 0};
  int settlingFrames_ = 0;  // just back from fullscreen: events may be stale
  void NoteWindowedRect();
  std::string glName_;
  Scene* scene_ = nullptr;    // the scene it is installed in
  Scene* current_ = nullptr;  // the scene being drawn
  std::function<void(const SDL_Event&)> onEvent_;
  std::function<void(bool)> onFocus_;
  std::function<void(UiPainter&)> overlay_;
  std::optional<CameraView> cameraOverride_;

  // Targets: the frame is drawn off screen so the last one can be read back.
  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  GLuint msFbo_ = 0, msColorRb_ = 0, msDepthRb_ = 0;
  // The world at a lower resolution (the low preset), scaled up into fbo_
  // before the HUD is drawn over it.
  GLuint scaledFbo_ = 0, scaledColorRb_ = 0, scaledDepthRb_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  bool scaled() const { return scaledFbo_ != 0; }
  void ResolveScene();
  // Two shadow maps: a frame reads the one drawn in the frame before and
  // draws the other, so a software GL never waits between the passes.
  GLuint shadowFbo_[2] = {0, 0}, shadowTex_[2] = {0, 0};
  Mat4 shadowViewProj_[2] = {Mat4(1.f), Mat4(1.f)};
  bool shadowValid_[2] = {false, false};
  int shadowWrite_ = 0;
  int shadowSize_ = 1024;
  QualityPreset quality_;
  bool software_ = false, hudHidden_ = false, controllers_ = false;
  void DestroyShadowMaps();
  // Bone textures in turn, so updating one never waits on a frame in flight.
  static constexpr int kDataRing = 3;
  GLuint dataTexRing_[kDataRing] = {0, 0, 0};
  int dataRowsRing_[kDataRing] = {0, 0, 0};
  int dataSlot_ = 0;
  GLuint dataTex_ = 0;  // this frame's
  GLuint emptyVao_ = 0;
  GLuint dynVao_[3] = {0, 0, 0}, dynVbo_[3] = {0, 0, 0};  // particles, trails, UI
  GLuint particleIbo_ = 0;
  GLuint atlasTex_ = 0;

  gl::Program lit_, litFill_, litSmooth_, litSmoothFill_, litGround_, litShadow_, sky_, water_,
      particle_, trail_, ui_;

  std::unordered_map<const ModelDef*, std::unique_ptr<GpuMesh>> models_;
  std::unordered_map<std::string, std::unique_ptr<GpuMesh>> primitives_;
  struct TerrainCache {
    uint64_t version = 0;
    std::unique_ptr<GpuMesh> mesh;
  };
  std::unordered_map<uint32_t, TerrainCache> terrains_;
  std::unique_ptr<GpuMesh> waterDisc_, waterRect_;
  // Scattered foliage baked into a few meshes per scatter: one copy each
  // instead of thousands.
  struct FoliageCache {
    uint64_t revision = 0;
    std::vector<const ModelDef*> models;
    std::vector<std::unique_ptr<GpuMesh>> chunks;
    std::vector<float> sway;  // of each chunk's model
  };
  std::unordered_map<uint32_t, FoliageCache> foliage_;
  void DrawFoliage(FoliageScatter& f, TerrainRenderer* ground);
  std::unordered_map<uint32_t, PoseMemory> poses_;
  OccluderFades occluders_;  // canopies and rocks in the way, see-through
  float fadeTime_ = 0.f;     // game time of the last fade step
  std::unique_ptr<MaterialLibrary> ownMaterials_;

  ViewState view_;
  float pixelsPerUnit_ = 1000.f;  // at one unit of depth
  // Bounding radius on screen (pixels) below which LOD 1, then LOD 2 draws.
  static constexpr float kLodPixels[2] = {220.f, 70.f};
  LightState light_;
  std::vector<Vec4> data_;
  std::vector<Batch> batches_;
  std::unordered_map<const GpuMesh*, size_t> batchIndex_[8];  // [skinned*4 + transparent*2 + casts]
  std::vector<InstanceGpu> instances_;
  GLuint instanceVbo_ = 0;
  std::vector<Mat4> skin_;
  // Soft ground shadows of distant animals (they skip the shadow map).
  struct Blob {
    Vec3 position;
    float radius;
  };
  std::vector<Blob> blobs_;
  FrameStats stats_;
  float lastRenderTime_ = -1.f;
  uint64_t frame_ = 0;

  UiAtlas atlas_;
  UiPainter painter_{&atlas_};
  std::string fontError_;
};

}  // namespace sv
