/*
 * Orbits a camera around a fixed point and hands the view to the renderer. Enter picks the point
 * and derives yaw, pitch and distance from the game's camera, SampleInput changes them while
 * active, and Apply sends the result. Exit gives back the camera, HUD and resolution.
 */
#include "engine/render/photo_mode.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/camera.h"

namespace sv {
namespace {

// After the pause menu, which turns photo mode on and off.
constexpr int kPhotoPriority = -700;
constexpr float kTurnSpeed = 90.f;  // degrees a second at full deflection
constexpr float kZoomSpeed = 8.f;   // units a second
constexpr float kMinDistance = 2.5f, kMaxDistance = 40.f;
constexpr float kMinPitch = -5.f, kMaxPitch = 85.f;

}  // namespace

PhotoMode::PhotoMode(Scene& scene, Renderer* renderer, std::string screenshotsDir,
                     std::function<std::optional<Vec3>()> focus)
    : scene_(scene),
      renderer_(renderer),
      dir_(std::move(screenshotsDir)),
      focus_(std::move(focus)) {
  // Set before the scene receives the system, so it is registered with its final priority.
  priority = kPhotoPriority;
  scene_.AddSystem(this);
}

PhotoMode::~PhotoMode() {
  // Undoes the renderer's overrides first; the scene holds a pointer to this object, so it must
  // also be removed.
  Exit();
  scene_.RemoveSystem(this);
}

Vec3 PhotoMode::cameraPosition() const {
  Quat q = Euler(pitch_, yaw_, 0.f);
  return target_ - (q * vec3::forward) * distance_;
}

bool PhotoMode::Enter() {
  if (!renderer_) return false;
  // Entering again keeps the current orbit.
  if (active_) return true;
  // Start from where the game's camera looks, so the picture does not jump.
  Vec3 eye(0.f, 8.f, -10.f), ahead = vec3::forward;
  if (Camera* cam = Camera::main(scene_)) {
    eye = cam->transform().position();
    ahead = cam->transform().forward();
  }
  std::optional<Vec3> focus = focus_ ? focus_() : std::nullopt;
  target_ = focus ? *focus + Vec3(0.f, 1.f, 0.f) : eye + ahead * 12.f;
  Vec3 d = target_ - eye;
  // An eye 60 units away is pulled in to 40, so the picture does change beyond the limits.
  distance_ = Clamp(Magnitude(d), kMinDistance, kMaxDistance);
  // With eye and target almost together there is no direction to take, so the earlier angles stay.
  if (Magnitude(d) > 1e-3f) {
    Vec3 e = EulerAngles(LookRotation(Normalized(d)));
    yaw_ = e.y;
    // Angles above 180 are wrapped to negative before clamping: 350 becomes -10, then -5. Clamped
    // directly, it would become 85.
    pitch_ = Clamp(e.x > 180.f ? e.x - 360.f : e.x, kMinPitch, kMaxPitch);
  }
  active_ = true;
  renderer_->SetHudHidden(true);
  // A photo is worth every pixel the window has, whatever the preset.
  renderer_->SetFullResolution(true);
  Apply();
  return true;
}

void PhotoMode::Exit() {
  if (!active_) return;
  active_ = false;
  if (renderer_) {
    renderer_->SetCamera(std::nullopt);
    renderer_->SetHudHidden(false);
    renderer_->SetFullResolution(false);
  }
}

void PhotoMode::Apply() {
  CameraView v;
  v.position = cameraPosition();
  v.rotation = Euler(pitch_, yaw_, 0.f);
  if (Camera* cam = Camera::main(scene_)) {
    v.fieldOfView = cam->fieldOfView;
    v.farClip = cam->farClipPlane;
  }
  // Uses the renderer unchecked: callers get here only after Enter has found one.
  renderer_->SetCamera(v);
}

std::string PhotoMode::TakePhoto() {
  if (!renderer_) return {};
  std::string path = TimedPngPath(dir_, "photo");
  std::string error;
  if (!renderer_->SaveScreenshot(path, &error)) {
    LogWarn("photo: cannot write " + path + ": " + error);
    return {};
  }
  Log("photo saved: " + path);
  return path;
}

void PhotoMode::SampleInput(Scene&) {
  if (!active_) return;
  Input* in = scene_.Get<Input>();
  // Unscaled time keeps the camera moving while the scene is paused.
  float dt = scene_.time.unscaledDeltaTime;
  if (in) {
    Vec2 turn = in->stick();
    if (turn.x == 0.f && turn.y == 0.f) turn = in->movementKeys();
    if (invertX_) turn.x = -turn.x;
    if (invertY_) turn.y = -turn.y;
    // Full deflection turns 1.5 degrees in a sixtieth of a second; from yaw 1 that wraps to 359.5.
    yaw_ = Repeat(yaw_ - turn.x * kTurnSpeed * dt, 360.f);
    pitch_ = Clamp(pitch_ - turn.y * kTurnSpeed * dt, kMinPitch, kMaxPitch);
    float zoom = 0.f;
    if (in->GetKey(KeyCode::Q) || in->GetKey(KeyCode::PadLeftShoulder)) zoom -= 1.f;
    if (in->GetKey(KeyCode::E) || in->GetKey(KeyCode::PadRightShoulder)) zoom += 1.f;
    distance_ = Clamp(distance_ + zoom * kZoomSpeed * dt, kMinDistance, kMaxDistance);
  }
  Apply();
}

}  // namespace sv
