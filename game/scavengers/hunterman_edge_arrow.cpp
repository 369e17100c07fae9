#include "game/scavengers/hunterman_edge_arrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"
#include "game/core/content_checks.h"
#include "game/scavengers/hunterman.h"

namespace game {

using sv::Vec2;
using sv::Vec3;

void HuntermanEdgeArrow::Describe(sv::TypeBuilder<HuntermanEdgeArrow>& t) {
  SV_FIELDS(t, huntermen, arrow, margin, marked);
}

std::string HuntermanEdgeArrow::ValidateContent() const {
  if (!(margin >= 0.f && margin < 0.5f)) return "margin: must be from 0 to below 0.5";
  return {};
}

namespace {
// Where a point of the view (x, y in [0, 1] across it, z ahead of the
// camera) lies seen from the view's centre; a point behind the camera shows
// on the far side.
Vec2 FromCentre(const Vec3& v) {
  Vec2 d(v.x - 0.5f, v.y - 0.5f);
  return v.z < 0.f ? -d : d;
}
bool OutOfView(const Vec3& v) {
  return v.z <= 0.f || v.x < 0.f || v.x > 1.f || v.y < 0.f || v.y > 1.f;
}
}  // namespace

void HuntermanEdgeArrow::LateUpdate() {
  sv::Image* image = arrow.get();
  if (!image) return;
  const sv::Camera* cam = sv::Camera::main(scene());
  const Vec3 eye = cam ? cam->transform().position() : Vec3(0.f);
  Hunterman* best = nullptr;
  Vec3 bestView(0.f);
  float bestDistance = 0.f;
  for (const sv::Ref<Hunterman>& ref : huntermen) {
    Hunterman* h = ref.get();
    if (!cam || !h || !h->gameObject().activeInHierarchy() || h->huntermanIsDead || !h->shooting) {
      continue;
    }
    const Vec3 at = h->transform().position();
    const Vec3 view = cam->WorldToViewportPoint(at);
    if (!OutOfView(view)) continue;
    const float d = sv::Distance(at, eye);
    if (!best || d < bestDistance) {
      best = h;
      bestView = view;
      bestDistance = d;
    }
  }
  marked = best;
  sv::Object& o = image->gameObject();
  if (!best) {
    if (o.activeSelf()) o.SetActive(false);
    return;
  }
  if (!o.activeSelf()) o.SetActive(true);
  // Out along the line from the centre until it meets the frame the margin
  // leaves; the arrow points across the edge it sits on.
  Vec2 d = FromCentre(bestView);
  if (std::abs(d.x) < 1e-5f && std::abs(d.y) < 1e-5f) d = Vec2(0.f, -1.f);
  const float half = 0.5f - margin;
  const float scale = half / std::max(std::abs(d.x), std::abs(d.y));
  const Vec2 onEdge = Vec2(0.5f) + d * scale;
  const bool sideways = std::abs(d.x) >= std::abs(d.y);
  image->sprite =
      sideways ? (d.x > 0.f ? "arrow_right" : "arrow_left") : (d.y > 0.f ? "arrow" : "arrow_down");
  if (auto* rect = o.GetComponent<sv::RectTransform>()) {
    const Vec2 screen = sv::ScreenSizeOf(&scene());
    rect->SetScreenPosition(Vec2(onEdge.x * screen.x, onEdge.y * screen.y));
  }
}

}  // namespace game
