#pragma once
// The window and the GL renderer. It only reads the scene: it joins the
// frame as a System whose Render step (8) draws the main camera's view and
// the UI, then shows the frame. Headless runs never create one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/render/quality.h"

union SDL_Event;

namespace sv {

class UiPainter;

struct RenderOptions {
  int width = 720;  // portrait phone shape by default
  int height = 1280;
  bool fullscreen = false;
  bool vsync = true;
  // Shrinks the window (keeping its shape) to fit the display's usable area.
  bool fitToDisplay = true;
  // No visible window: tests and benchmarks under Xvfb.
  bool hidden = false;
  std::string title = "Savanna";
  // The window's class (X11) and app id (Wayland): what a desktop matches
  // to the program's entry. Empty: the toolkit's own default.
  std::string appId;
  // The window's icon, RGBA, top row first; empty: none.
  std::vector<uint8_t> iconRgba;
  int iconSize = 0;
  // Where the window opens (desktop coordinates); centred when not placed.
  bool placed = false;
  int x = 0, y = 0;
  // Multisampling; -1 picks 4 on a GPU and none on a software rasteriser.
  int msaa = -1;
};

// A view for tests and tools, used instead of the scene's main camera.
struct CameraView {
  Vec3 position{0.f, 2.f, -8.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 500.f;
};

// The window as a desktop sees it: its place and size while windowed
// (kept while it is fullscreen), and whether it is fullscreen now.
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool fullscreen = false;
};

struct FrameStats {
  int drawCalls = 0;  // every draw of the frame, shadow and UI included
  int shadowDraws = 0;
  int instances = 0;  // model and mesh copies drawn
  int triangles = 0;
  int particles = 0;
  int uiQuads = 0;
  int modelsByLod[3] = {0, 0, 0};  // kit models drawn at each level of detail
};

class Renderer : public System {
 public:
  ~Renderer() override = default;

  // Handles window events (close, resize, focus, Alt+Enter for fullscreen)
  // and passes every other event on to the scene's Input and to the
  // handler. False once the window is closed.
  virtual bool PumpEvents() = 0;
  virtual bool quitRequested() const = 0;
  virtual void SetEventHandler(std::function<void(const SDL_Event&)> handler) = 0;
  // Called with false when the window loses focus and true when it gets it back.
  virtual void SetFocusHandler(std::function<void(bool focused)> handler) = 0;
  virtual bool hasFocus() const = 0;

  // Joins the scene's frame (step 8) and keeps its Screen size current.
  virtual void Install(Scene& scene) = 0;
  virtual void Uninstall() = 0;

  // Writes the last drawn frame as a PNG.
  virtual bool SaveScreenshot(const std::string& path, std::string* error = nullptr) = 0;
  // The last drawn frame, RGBA, top row first.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

  virtual void SetCamera(std::optional<CameraView> view) = 0;
  virtual void SetFullscreen(bool on) = 0;
  // Picture quality; medium is what a renderer starts with.
  virtual void SetQuality(const QualityPreset& quality) = 0;
  virtual void SetVsync(bool on) = 0;
  // Draws the world alone, without any canvas (photo mode).
  virtual void SetHudHidden(bool hidden) = 0;
  virtual bool fullscreen() const = 0;
  virtual WindowGeometry windowGeometry() const = 0;
  // Draws the world at the window's full size whatever the quality's
  // render scale (photos).
  virtual void SetFullResolution(bool on) = 0;
  virtual Vec2 drawableSize() const = 0;
  // Shows the frame after Render (on by default). Benchmarks turn it off.
  virtual void SetPresent(bool on) = 0;
  // Waits until the GL has finished the frame (benchmarks time whole frames).
  virtual void WaitIdle() = 0;

  // Extra 2D drawing on top of the scene's canvases, for tools and tests:
  // called each frame with the painter after the UI.
  virtual void SetOverlay(std::function<void(UiPainter&)> overlay) = 0;
  // Why text is missing (no font), or empty.
  virtual const std::string& fontError() const = 0;
  virtual const FrameStats& stats() const = 0;
  // The GL renderer's name ("llvmpipe ..." under Xvfb).
  virtual const std::string& glRenderer() const = 0;
};

// Reads a PNG of at most `maxBytes` as RGBA, top row first; false with the
// reason in `error`.
bool ReadPngFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                 std::string* error = nullptr, size_t maxBytes = size_t(8) << 20);

// A new file name in `dir` for a PNG taken now: prefix-YYYYMMDD-HHMMSS.png,
// with -2, -3, ... where that is taken already.
std::string TimedPngPath(const std::string& dir, const std::string& prefix);

// Opens the window and GL 3.3 core context. Null, with a one-line reason in
// `error`, when there is no display or no suitable GL.
std::unique_ptr<Renderer> CreateRenderer(const RenderOptions& options,
                                         std::string* error = nullptr);

}  // namespace sv
