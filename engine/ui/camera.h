#pragma once
// A perspective camera. Looks along its transform's +z (left-handed, +y up).
// The main camera is the active one tagged "MainCamera", else the first
// active one with `isMain` set. Screen points are pixels with the origin at
// the bottom left; z is the distance in front of the camera.
#include "engine/core/component.h"

namespace sv {

class Scene;

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};
};

class Camera : public Component {
  SV_COMPONENT(Camera)

 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool isMain = false;
  Vec4 backgroundColor{0.53f, 0.75f, 0.92f, 1.f};
  // What the camera follows: still models between it and this turn
  // see-through so it is never hidden (unset: nothing fades).
  Ref<Object> keepInView;

  static Camera* main(const Scene& scene);

  // World to camera space (+z ahead).
  Mat4 worldToCameraMatrix() const;
  // Camera space to GL clip space (depth -1 at near, 1 at far).
  Mat4 projectionMatrix(float aspect) const;

  // The window size comes from the scene's Screen.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
  // x, y in [0, 1] across the view.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // The point `screen.z` in front of the camera under pixel (x, y).
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Ray ScreenPointToRay(Vec2 screen) const;
};

}  // namespace sv
