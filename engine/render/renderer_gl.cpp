/*
 * Opens the SDL window with its OpenGL 3.3 core context and owns what lies around the drawing:
 * offscreen targets, shadow maps, window events, presenting and reading back frames. Init must
 * succeed first; CreateTargets then rebuilds the targets on each size, quality or resolution
 * change. The world may be drawn multisampled, at a lower resolution or both, and ResolveScene or
 * Present brings it into fbo_, from which the window is filled and screenshots are read. Install
 * ties the renderer to one scene at a time, and Uninstall undoes that before the GL objects go.
 */
#include "engine/render/renderer_gl.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/write_file.h"
#include "engine/input/input.h"
#include "engine/render/gl/shaders.h"

namespace sv {

// The name is only chosen, not reserved: no file is created here, so two calls without a write in
// between can return the same path.
std::string TimedPngPath(const std::string& dir, const std::string& prefix) {
  namespace fs = std::filesystem;
  std::time_t t = std::time(nullptr);
  // The format yields 15 characters, eight for the day, a dash and six for the time, so 32 leaves
  // ample room for the terminator.
  char stamp[32];
  std::tm local{};
  localtime_r(&t, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::error_code ec;
  fs::path p = fs::path(dir) / (prefix + "-" + stamp + ".png");
  // Counting starts at 2 because the name without a number is the first; a second picture within
  // the same second gets -2. With the error code passed, a failing lookup counts as not existing
  // and ends the loop instead of throwing.
  for (int i = 2; fs::exists(p, ec); ++i) {
    p = fs::path(dir) / (prefix + "-" + stamp + "-" + std::to_string(i) + ".png");
  }
  return p.string();
}

// The width and height mean something only when this returns true. The size limit applies to the
// file's bytes on disk and is checked before anything is decoded.
bool ReadPngFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                 std::string* error, size_t maxBytes) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return fail("not found");
  // On failure file_size returns the largest possible value and sets ec, so a file whose size
  // cannot be read is refused here too.
  if (std::filesystem::file_size(path, ec) > maxBytes || ec) return fail("too large for an image");
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
  // and is not needed. This keeps the byte count below right for grey or RGB pictures as well.
  unsigned char* px = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!px) return fail(std::string("not a readable PNG (") + stbi_failure_reason() + ")");
  // Widening to size_t before multiplying keeps the product out of int range trouble. A 512x512
  // picture gives 1,048,576 bytes.
  rgba.assign(px, px + size_t(width) * size_t(height) * 4);
  stbi_image_free(px);
  return true;
}

// Init writes to its error pointer without testing it, so it gets a local string and the caller's
// pointer stays optional. When Init fails, the destructor of `r` releases whatever had been opened
// by then.
std::unique_ptr<Renderer> CreateRenderer(const RenderOptions& options, std::string* error) {
  auto r = std::make_unique<GlRenderer>();
  std::string why;
  if (!r->Init(options, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  return r;
}

// Uninstall comes first so that the scene no longer holds this system while it is torn down. The
// scene it is installed in must therefore still exist here. After a failed Init the tests on
// context_ and window_ skip what was never made.
GlRenderer::~GlRenderer() {
  Uninstall();
  if (context_) {
    // Every GL object goes while its context is still current.
    SDL_GL_MakeCurrent(window_, context_);
    // The meshes' GL buffers are released explicitly through Destroy, before the maps that own the
    // meshes are cleared.
    auto drop = [](GpuMesh& m) { m.buffers.Destroy(); };
    for (auto& [k, m] : models_) drop(*m);
    for (auto& [k, m] : primitives_) drop(*m);
    for (auto& [k, t] : terrains_) {
      if (t.mesh) drop(*t.mesh);
    }
    if (waterDisc_) drop(*waterDisc_);
    for (auto& [k, f] : foliage_) {
      for (auto& m : f.chunks) drop(*m);
    }
    foliage_.clear();
    if (waterRect_) drop(*waterRect_);
    models_.clear();
    primitives_.clear();
    terrains_.clear();
    for (gl::Program* p :
         {&lit_, &litSmooth_, &litGround_, &litShadow_, &sky_, &water_, &particle_, &trail_, &ui_})
      p->Destroy();
    DestroyTargets();
    DestroyShadowMaps();
    glDeleteTextures(kDataRing, dataTexRing_);
    if (atlasTex_) glDeleteTextures(1, &atlasTex_);
    glDeleteBuffers(3, dynVbo_);
    glDeleteVertexArrays(3, dynVao_);
    if (particleIbo_) glDeleteBuffers(1, &particleIbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  // window_ still holds its old value after the window is destroyed, so the test works here. Init
  // resets it to null on the paths where it has already shut the video subsystem down, which keeps
  // that from happening twice.
  if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Needs a non-null `error`. The order matters: hints and attributes before the window, the window
// before the context, the context before any GL query, and the renderer's name before the sample
// count. Failures up to the context clean up the window and video here; later ones leave that to
// the destructor.
bool GlRenderer::Init(const RenderOptions& o, std::string* error) {
  options_ = o;
  // Read when the window is made; a class the user set keeps its word.
  if (!o.appId.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", o.appId.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.appId.c_str(), 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no display for a window: ") + SDL_GetError();
    return false;
  }
  // Controllers send their events (and those already plugged in announce
  // themselves) only once this is up; a window is where they are played.
  controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Missing controller support is no reason to fail. The stored result tells the destructor
  // whether there is a subsystem to quit.
  if (!controllers_) LogWarn(std::string("input: no game controllers: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the frame is drawn off screen

  // A side under 64 is raised to 64 before fitting; the shrinking below can still make it smaller.
  int w = std::max(o.width, 64), h = std::max(o.height, 64);
  if (o.fitToDisplay && !o.fullscreen) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
      // Leave room for the title bar; keep the portrait shape.
      float k = std::min({1.f, float(usable.h) * 0.94f / float(h), float(usable.w) / float(w)});
      w = int(float(w) * k);
      h = int(float(h) * k);
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (o.placed) {
    // A place remembered on a display that is gone would hide the window.
    SDL_Rect want{o.x, o.y, w, h};
    // The asked place is used only if some display shows at least 64x64 of the window, or the
    // whole side where it is smaller than 64. Otherwise x and y stay centred.
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
      SDL_Rect d, overlap;
      if (SDL_GetDisplayBounds(i, &d) == 0 && SDL_IntersectRect(&want, &d, &overlap) &&
          overlap.w >= std::min(w, 64) && overlap.h >= std::min(h, 64)) {
        x = o.x;
        y = o.y;
        break;
      }
    }
  }
  window_ = SDL_CreateWindow(o.title.c_str(), x, y, w, h, flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // An icon whose byte count does not match its size is ignored, since SDL would read iconSize *
  // iconSize * 4 bytes: 16,384 for a side of 64.
  if (!o.iconRgba.empty() && o.iconSize > 0 &&
      o.iconRgba.size() == size_t(o.iconSize) * size_t(o.iconSize) * 4) {
    // The surface borrows the option's pixels rather than copying them, and the cast is there
    // because SDL takes a non-const pointer. SDL keeps its own copy of the icon, so the surface
    // can be freed right after.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(o.iconRgba.data()), o.iconSize,
                                           o.iconSize, 32, o.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  // Records the windowed rectangle before fullscreen can be switched on below, so there is a size
  // to return to.
  NoteWindowedRect();
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // An interval of -1 asks for adaptive sync, where a late frame is shown at once instead of
  // waiting for the next refresh. Drivers without it return an error, and plain vsync is used.
  if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  glName_ = name ? name : "unknown";
  // Must be known before SamplesFor runs, as a software rasteriser gets no multisampling;
  // SetQuality also uses it to limit the shadow maps.
  software_ = glName_.find("llvmpipe") != std::string::npos ||
              glName_.find("softpipe") != std::string::npos ||
              glName_.find("Software") != std::string::npos;
  msaa_ = SamplesFor(o.msaa);
  quality_.msaa = o.msaa;
  if (o.fullscreen) SetFullscreen(true);

  if (!BuildPrograms(error) || !CreateTargets(error)) return false;
  // A missing font does not stop the renderer. The reason stays in fontError_ and the atlas
  // texture is made all the same.
  if (!atlas_.Build(&fontError_)) LogWarn("ui: " + fontError_);
  glGenTextures(1, &atlasTex_);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  // The atlas has one byte per texel with no padding between rows, while GL by default expects
  // each row to start on a multiple of four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UiAtlas::kSize, UiAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas_.pixels().data());
  atlas_.ReleasePixels();  // the texture holds them now
  // Only level 0 is uploaded, so the filter must not be a mipmapped one; GL's default is, and
  // would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The window reaches the desktop now, not after the first scene has loaded.
  SDL_PumpEvents();
  const char* driver = SDL_GetCurrentVideoDriver();
  Log("render: " + glName_ + " (" + (driver ? driver : "?") + "), " + std::to_string(drawW_) + "x" +
      std::to_string(drawH_) + (msaa_ ? ", " + std::to_string(msaa_) + "x MSAA" : ""));
  return true;
}

// A negative request means 4, and the driver's maximum caps the result: asking for 8 where the
// limit is 4 gives 4. Needs a current context for the query.
int GlRenderer::SamplesFor(int asked) const {
  // A software GL pays every sample in fill time and resident memory (8
  // samples at phone size: 59 MB and twice the frame), so it draws none.
  if (software_) return 0;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  return std::min(asked >= 0 ? asked : 4, int(maxSamples));
}

// Rebuilds the colour and depth targets for the present window size, quality and msaa_. The scaled
// target is tried first, then the multisampled one, then the full-size frame, because each depends
// on what became of those before it. Losing scaling or multisampling only costs a warning; without
// the full-size frame or a shadow map it returns false.
bool GlRenderer::CreateTargets(std::string* error) {
  // makeFbo overwrites the stored names, so the old objects have to be deleted first.
  DestroyTargets();
  SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  SDL_GetWindowSize(window_, &winW_, &winH_);
  // A window can report a size of zero, and a framebuffer with an empty attachment is never
  // complete.
  drawW_ = std::max(drawW_, 1);
  drawH_ = std::max(drawH_, 1);
  float scale = fullResolution_ ? 1.f : std::clamp(quality_.renderScale, 0.25f, 1.f);
  // The 0.5 rounds to the nearest pixel: 721 at a scale of 0.5 gives 361. Scales under 0.25 are
  // raised to it, and at 1 the drawable size is taken unchanged.
  sceneW_ = scale < 1.f ? std::max(1, int(float(drawW_) * scale + 0.5f)) : drawW_;
  sceneH_ = scale < 1.f ? std::max(1, int(float(drawH_) * scale + 0.5f)) : drawH_;
  // With 0 samples the storage is an ordinary single-sampled renderbuffer, so one helper serves
  // all three targets. It returns false if GL finds the result incomplete, and the caller then
  // deletes the parts.
  auto makeFbo = [&](GLuint& fbo, GLuint& color, GLuint& depth, int samples, int w, int h,
                     bool withDepth = true) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depth);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  // A scale so close to 1 that it rounds to the drawable size gets no target of its own, and
  // scaled() stays false.
  if ((sceneW_ != drawW_ || sceneH_ != drawH_) &&
      !makeFbo(scaledFbo_, scaledColorRb_, scaledDepthRb_, 0, sceneW_, sceneH_)) {
    LogWarn("render: cannot draw at a lower resolution, drawing at full size");
    glDeleteFramebuffers(1, &scaledFbo_);
    glDeleteRenderbuffers(1, &scaledColorRb_);
    glDeleteRenderbuffers(1, &scaledDepthRb_);
    scaledFbo_ = scaledColorRb_ = scaledDepthRb_ = 0;
    // Put back to full size before the multisampled target is made, since that one takes its size
    // from these.
    sceneW_ = drawW_;
    sceneH_ = drawH_;
  }
  if (msaa_ > 0 && !makeFbo(msFbo_, msColorRb_, msDepthRb_, msaa_, sceneW_, sceneH_)) {
    LogWarn("render: multisampling unavailable, drawing without it");
    glDeleteFramebuffers(1, &msFbo_);
    glDeleteRenderbuffers(1, &msColorRb_);
    glDeleteRenderbuffers(1, &msDepthRb_);
    msFbo_ = msColorRb_ = msDepthRb_ = 0;
    // Also keeps later resizes from trying again; the next SetQuality sets the count anew.
    msaa_ = 0;
  }
  // The full-size frame takes the HUD over a world drawn elsewhere (scaled or
  // multisampled), which needs no depth: the world's own target holds it.
  if (!makeFbo(fbo_, colorRb_, depthRb_, 0, drawW_, drawH_, !scaled() && !msFbo_)) {
    *error = "cannot create the frame buffer";
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    // Shadow maps do not depend on the window, so a resize keeps them. They are made again only
    // after DestroyShadowMaps has cleared their names.
    if (shadowTex_[i]) continue;
    glGenTextures(1, &shadowTex_[i]);
    glBindTexture(GL_TEXTURE_2D, shadowTex_[i]);
    // 16 bits resolve a shadow distance of a few dozen units finely enough,
    // at half the memory of 24 (two maps of 2048 a side: 16 MB, not 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of comparing a reference depth with the stored one, passing where
    // the reference is not farther. Linear filtering then softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_[i], 0);
    // There is no colour attachment, and in GL 3.3 the framebuffer counts as incomplete if a draw
    // or read buffer still names one.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      *error = "cannot create the shadow map";
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// Zeroed names make CreateTargets build new maps, and the valid flags go with them because a new
// map holds no drawn shadows yet.
void GlRenderer::DestroyShadowMaps() {
  glDeleteTextures(2, shadowTex_);
  glDeleteFramebuffers(2, shadowFbo_);
  for (int i = 0; i < 2; ++i) {
    shadowTex_[i] = shadowFbo_[i] = 0;
    shadowValid_[i] = false;
  }
}

// Does nothing, and does not keep the preset, before there is a context. Otherwise it stores the
// preset, rebuilds the targets and drops only the caches that the change makes stale.
void GlRenderer::SetQuality(const QualityPreset& q) {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, context_);
  // A software GL fills the whole map every frame: past 1024 a side it pays
  // far more in time and resident memory (two maps of 2048: 16 MB) than the
  // shadows gain at phone size.
  int size = std::clamp(q.shadowMapSize, 256, software_ ? 1024 : 4096);
  int msaa = SamplesFor(q.msaa);
  // Compared before quality_ is overwritten on the next line, which would lose the old density.
  bool rebakeFoliage = q.grassDensity != quality_.grassDensity;
  quality_ = q;
  quality_.grassDensity = Clamp01(q.grassDensity);
  if (size != shadowSize_) {
    // The maps must go before CreateTargets runs, as it leaves existing ones at their old size.
    DestroyShadowMaps();
    shadowSize_ = size;
  }
  msaa_ = msaa;
  std::string err;
  if (!CreateTargets(&err)) LogError("render: " + err);
  if (rebakeFoliage) {
    // The chunks were baked with the old density, so they are thrown away rather than adjusted.
    for (auto& [k, f] : foliage_) {
      for (auto& m : f.chunks) m->buffers.Destroy();
    }
    foliage_.clear();
  }
}

void GlRenderer::SetVsync(bool on) {
  if (!window_) return;
  SDL_GL_MakeCurrent(window_, context_);
  if (!on) {
    SDL_GL_SetSwapInterval(0);
  } else if (SDL_GL_SetSwapInterval(-1) != 0) {
    SDL_GL_SetSwapInterval(1);
  }
}

// Setting the names to 0 matters beyond avoiding a second delete: scaled() and the tests on msFbo_
// choose the path a frame takes by them.
void GlRenderer::DestroyTargets() {
  for (GLuint* f : {&fbo_, &msFbo_, &scaledFbo_}) {
    if (*f) glDeleteFramebuffers(1, f);
    *f = 0;
  }
  for (GLuint* r :
       {&colorRb_, &depthRb_, &msColorRb_, &msDepthRb_, &scaledColorRb_, &scaledDepthRb_}) {
    if (*r) glDeleteRenderbuffers(1, r);
    *r = 0;
  }
}

// Installing into the same scene again changes nothing; another scene first releases the current
// one. The scene must stay alive until Uninstall, which calls back into it.
void GlRenderer::Install(Scene& scene) {
  if (scene_ == &scene) return;
  Uninstall();
  scene_ = &scene;
  scene.AddSystem(this);
  // A scene that already has a material library keeps it. Otherwise the renderer lends one that it
  // owns itself.
  if (!Materials(scene)) {
    ownMaterials_ = std::make_unique<MaterialLibrary>();
    scene.Provide<MaterialLibrary>(ownMaterials_.get());
  }
  UpdateScreenSize();
}

void GlRenderer::Uninstall() {
  if (!scene_) return;
  scene_->RemoveSystem(this);
  // The library is withdrawn only if the scene still uses this one, so a library provided later by
  // someone else stays. This comes before the reset, which would leave the scene pointing at a
  // deleted object.
  if (ownMaterials_ && Materials(*scene_) == ownMaterials_.get()) {
    scene_->Provide<MaterialLibrary>(nullptr);
  }
  ownMaterials_.reset();
  scene_ = nullptr;
}

// Drops what belongs to the scene's own objects: poses, terrain meshes and baked foliage. Model
// and primitive meshes are keyed by definition or shape name, so they stay for the next scene.
void GlRenderer::OnSceneUnloaded(Scene&) {
  poses_.clear();
  for (auto& [k, t] : terrains_) {
    if (t.mesh) t.mesh->buffers.Destroy();
  }
  terrains_.clear();
  for (auto& [k, f] : foliage_) {
    for (auto& m : f.chunks) m->buffers.Destroy();
  }
  foliage_.clear();
}

// Passes on the window size that CreateTargets last measured, so it has to run after that. On a
// high-density display this differs from the drawable size: a 720x1280 window may have 1440x2560
// pixels to draw.
void GlRenderer::UpdateScreenSize() {
  if (scene_) {
    // UI and pointer positions share window pixels.
    if (Input* in = scene_->Get<Input>()) in->SetScreenSize(winW_, winH_);
    if (Screen* s = scene_->Get<Screen>()) {
      s->width = winW_;
      s->height = winH_;
    }
  }
}

void GlRenderer::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  // Taken before the switch, while the position and size are still those of the window.
  if (on) NoteWindowedRect();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    // Changes only if SDL accepted the switch, so the flag does not claim a mode the window is not
    // in.
    fullscreen_ = on;
  }
  if (!on && windowed_.w > 0) {
    // Back where it was; the display's own size may still be on its way
    // in events for a few frames, and is not the windowed size.
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    // For the next 30 calls of PumpEvents, less the one that brings it to zero, move and size
    // events do not update the remembered rectangle. The targets still follow every size change.
    settlingFrames_ = 30;
  }
}

// Leaves the last rectangle untouched while fullscreen or minimised. SDL's flags are checked
// besides fullscreen_ because the desktop can change the window's state by itself.
void GlRenderer::NoteWindowedRect() {
  if (!window_ || fullscreen_ ||
      (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)))
    return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

WindowGeometry GlRenderer::windowGeometry() const {
  return {windowed_.x, windowed_.y, windowed_.w, windowed_.h, fullscreen_};
}

// Only the scale in CreateTargets depends on this, so switching rebuilds the targets at once and
// the next frame is drawn at the new size.
void GlRenderer::SetFullResolution(bool on) {
  if (on == fullResolution_ || !context_) return;
  fullResolution_ = on;
  SDL_GL_MakeCurrent(window_, context_);
  std::string err;
  if (!CreateTargets(&err)) LogError("render: " + err);
}

// Empties the whole event queue on each call. quit_ is not reset here, so once closing was asked
// for, later calls return false as well.
bool GlRenderer::PumpEvents() {
  if (settlingFrames_ > 0) --settlingFrames_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    bool forward = true;
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        if (settlingFrames_ == 0 && (e.window.event == SDL_WINDOWEVENT_MOVED ||
                                     e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
          NoteWindowedRect();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          std::string err;
          // The targets come first because CreateTargets measures the window and UpdateScreenSize
          // passes that measurement on.
          if (!CreateTargets(&err)) LogError("render: " + err);
          UpdateScreenSize();
        }
        // The test on focused_ makes the handler hear changes only, not a repeated event for a
        // state it already knows.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
          focused_ = false;
          if (onFocus_) onFocus_(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
          focused_ = true;
          if (onFocus_) onFocus_(true);
        }
        break;
      case SDL_KEYDOWN:
        // Holding the keys down must not flip fullscreen over and over. The break leaves only the
        // switch, so repeats are still forwarded below.
        if (e.key.repeat) break;
        // The desktop's own shortcut; the rebindable keys are the game's.
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
          SetFullscreen(!fullscreen_);
          forward = false;
        }
        break;
      default:
        break;
    }
    // Only the fullscreen shortcut is held back. Window and quit events go on too, first to the
    // scene's Input and then to the handler.
    if (!forward) continue;
    if (scene_) {
      if (Input* in = scene_->Get<Input>()) in->HandleEvent(e);
    }
    if (onEvent_) onEvent_(e);
  }
  return !quit_;
}

// For a scaled world: leaves the picture at full size in fbo_, bound with a full viewport, ready
// for drawing on top.
void GlRenderer::ResolveScene() {
  // Multisamples first resolve at the world's own size, then it is scaled up.
  if (msFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledFbo_);
    // GL does not allow a multisampled blit to change the size, so both rectangles are equal here
    // and the stretching is left to the second blit.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, drawW_, drawH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, drawW_, drawH_);
}

void GlRenderer::Present() {
  GLuint src = fbo_;
  // Stands before the test of present_, so that fbo_ holds the finished frame for ReadPixels even
  // when nothing is shown. A scaled frame is skipped because ResolveScene has already filled fbo_,
  // and a second copy would overwrite what was drawn over it.
  if (msFbo_ && !scaled()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, drawW_, drawH_, 0, 0, drawW_, drawH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (!present_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, drawW_, drawH_, 0, 0, drawW_, drawH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(window_);
}

// Reads from fbo_ rather than the window, so it also works for hidden windows and with presenting
// off. It returns false until a frame has been counted.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
  if (frame_ == 0) return false;
  w = drawW_;
  h = drawH_;
  std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
  // Every queued draw and the multisample resolve must have landed: a busy
  // software rasteriser was seen handing back a frame from before them.
  glFinish();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom; images start at the top.
  rgba.resize(raw.size());
  size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y) {
    // For a height of 1280, image row 0 comes from GL row 1279 and image row 1279 from GL row 0.
    std::copy_n(raw.begin() + long(size_t(h - 1 - y) * row), row,
                rgba.begin() + long(size_t(y) * row));
  }
  // Blending leaves arbitrary values in the frame's alpha; a saved picture should be opaque
  // throughout.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool GlRenderer::SaveScreenshot(const std::string& path, std::string* error) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    if (error) *error = "no frame has been drawn yet";
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // A failure here is not reported by itself; the write further down then fails and gives the
  // reason.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string png;
  auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                          static_cast<std::size_t>(size));
  };
  // The PNG is encoded in memory first, so a failed encoding leaves the file at `path` untouched.
  if (!stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4)) {
    if (error) *error = "the picture could not be encoded";
    return false;
  }
  std::string why;
  if (!WriteFileWhole(path, png, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace sv
