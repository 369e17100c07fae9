#pragma once
// Photo mode: the world stands still (the scene is paused), the HUD goes,
// and a free camera orbits a point the caller names (the player): the left
// stick or WASD/arrows turn it about the point, the shoulders or Q/E bring
// it nearer and farther. A photo is a PNG in the screenshots folder of the
// data folder, named by the time it was taken.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "engine/math/math.h"

namespace sv {

class Renderer;

class PhotoMode : public System {
 public:
  // `focus` gives the point to orbit when photo mode starts (null: the
  // point the view looks at, 12 units ahead).
  PhotoMode(Scene& scene, Renderer* renderer, std::string screenshotsDir,
            std::function<std::optional<Vec3>()> focus = {});
  ~PhotoMode() override;
  PhotoMode(const PhotoMode&) = delete;
  PhotoMode& operator=(const PhotoMode&) = delete;

  // False without a renderer.
  bool Enter();
  void Exit();
  bool active() const { return active_; }
  // Writes the photo; its path, or "" with the reason logged.
  std::string TakePhoto();

  void SetInvert(bool x, bool y) {
    invertX_ = x;
    invertY_ = y;
  }
  // Orbit state, degrees and units.
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  float distance() const { return distance_; }
  Vec3 cameraPosition() const;

  void SampleInput(Scene& scene) override;

 private:
  void Apply();

  Scene& scene_;
  Renderer* renderer_;
  std::string dir_;
  std::function<std::optional<Vec3>()> focus_;
  bool active_ = false;
  bool invertX_ = false, invertY_ = false;
  Vec3 target_{0.f};
  float yaw_ = 0.f, pitch_ = 20.f, distance_ = 10.f;
};

}  // namespace sv
