/*
 * Finds the main camera and converts points between the world and the screen. The way out
 * multiplies by the view and projection matrices; the way back builds a ray from the field of view
 * and the transform, without inverting the projection. Both must use the same limits on the field
 * of view and aspect, or a point would not return to its pixel.
 */
#include "engine/ui/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/ui/ui_layout.h"

namespace sv {

void Camera::Describe(TypeBuilder<Camera>& t) {
  SV_FIELDS(t, fieldOfView, nearClipPlane, farClipPlane, isMain, backgroundColor, keepInView);
}

Camera* Camera::main(const Scene& scene) {
  // Asked every frame: the first tagged camera answers without a list.
  if (Object* first = scene.FindWithTag("MainCamera")) {
    if (Camera* c = first->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  for (Object* o : scene.FindGameObjectsWithTag("MainCamera")) {
    if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  for (Camera* c : scene.FindObjectsOfType<Camera>()) {
    if (c->isMain && c->enabled()) return c;
  }
  return nullptr;
}

Mat4 Camera::worldToCameraMatrix() const {
  // The scale is fixed at 1, so scaling the object does not distort the view.
  return glm::inverse(TRS(transform().position(), transform().rotation(), Vec3(1.f)));
}

Mat4 Camera::projectionMatrix(float aspect) const {
  float n = std::max(1e-4f, nearClipPlane);
  // Far stays beyond near, since the projection divides by their difference.
  float f = std::max(n * 1.001f, farClipPlane);
  return glm::perspectiveLH_NO(glm::radians(Clamp(fieldOfView, 1.f, 179.f)),
                               std::max(1e-4f, aspect), n, f);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return WorldToScreenPoint(world, ScreenSizeOf(gameObject().scene()));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
  Vec4 view = worldToCameraMatrix() * Vec4(world, 1.f);
  Vec4 clip = projectionMatrix(screenSize.x / std::max(1.f, screenSize.y)) * view;
  // Keeps the division finite at the camera's own plane. A negative w is kept, so a point behind
  // the camera still gets x and y, mirrored; its negative z tells it apart.
  float w = std::fabs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  Vec2 ndc{clip.x / w, clip.y / w};
  // Maps -1..1 to pixels: an ndc.x of 0.5 in a window 1080 wide gives 0.75 * 1080 = 810.
  return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, view.z};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec2 size = ScreenSizeOf(gameObject().scene());
  Vec3 s = WorldToScreenPoint(world, size);
  return {s.x / size.x, s.y / size.y, s.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Ray r = ScreenPointToRay(Vec2(screen.x, screen.y));
  // z is measured along the camera's forward, not along the ray.
  Vec3 fwd = transform().forward();
  float along = glm::dot(r.direction, fwd);
  // A slanted ray must go further to reach the same depth: with along 0.5, a z of 10 lies 20 units
  // down the ray.
  return r.origin + r.direction * (screen.z / std::max(1e-6f, along));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  Vec2 size = ScreenSizeOf(gameObject().scene());
  float aspect = size.x / std::max(1.f, size.y);
  float tanHalf = std::tan(glm::radians(Clamp(fieldOfView, 1.f, 179.f)) * 0.5f);
  Vec2 ndc{screen.x / size.x * 2.f - 1.f, screen.y / size.y * 2.f - 1.f};
  // A point on the plane one unit ahead: at 90 degrees tanHalf is 1, so with aspect 2 the view's
  // right edge is at x = 2.
  Vec3 local{ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.f};
  Ray r;
  r.origin = transform().position();
  r.direction = Normalized(transform().rotation() * local);
  return r;
}

}  // namespace sv
