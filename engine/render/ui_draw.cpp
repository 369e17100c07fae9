// The scene's canvases drawn through the UI painter, last in the frame.
#include <algorithm>
#include <cctype>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/renderer_gl.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_layout.h"

namespace sv {

namespace {

// Turns a layout rect into the painter's pixels. Layout y grows upward and painter y grows
// downward, so both branches of Map start from max.y to get the top edge.
struct Mapper {
  // Screen-space canvases: window pixels (y up) to drawable pixels (y down).
  float sx = 1.f, sy = 1.f, winH = 0.f;
  // World-space canvases: a billboard at `anchor` with `ppu` pixels a unit.
  bool world = false;
  Vec2 anchor{0.f};
  float ppu = 1.f;

  PaintRect Map(const sv::UiLayout& l) const {
    auto r = l.screenRect();
    if (!world) {
      // With winH 600, sy 2 and a rect from y 100 to 150, the top lands at (600 - 150) * 2 = 900
      // and the height is 100.
      return {r.min.x * sx, (winH - r.max.y) * sy, (r.max.x - r.min.x) * sx,
              (r.max.y - r.min.y) * sy};
    }
    return {anchor.x + r.min.x * ppu, anchor.y - r.max.y * ppu, (r.max.x - r.min.x) * ppu,
            (r.max.y - r.min.y) * ppu};
  }
  // Factor for font sizes and the joystick radius. It follows the vertical scale alone, so letters
  // keep their proportions when the x and y scales differ.
  float Scale(const sv::UiLayout& l) const {
    return world ? ppu * l.visScale.y : l.pixelScale * l.visScale.y * sy;
  }
};

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

UiFill FillOf(const Image& img) {
  UiFill f;
  f.amount = img.fillAmount();
  f.clockwise = img.fillClockwise;
  switch (img.fillMethod) {
    case FillMethod::None:
      f.mode = UiFillMode::None;
      break;
    case FillMethod::Horizontal:
      f.mode = UiFillMode::Horizontal;
      // Any origin other than 1 falls back to 0.
      f.origin = img.fillOrigin == 1 ? 1 : 0;
      break;
    case FillMethod::Vertical:
      f.mode = UiFillMode::Vertical;
      f.origin = img.fillOrigin == 1 ? 1 : 0;
      break;
    case FillMethod::Radial360: {
      // The image's origins are bottom, right, top, left; the painter's top, right, bottom, left.
      static const int kMap[4] = {2, 1, 0, 3};
      f.mode = UiFillMode::Radial;
      // The clamp keeps an out-of-range origin inside the table.
      f.origin = kMap[std::clamp(img.fillOrigin, 0, 3)];
      break;
    }
  }
  return f;
}

// Chooses a painter shape by sprite name, ignoring case. Radii and blurs are mostly fractions of
// the shorter side, so a shape keeps its look as it is resized. A name that is neither a built-in
// shape nor an atlas icon ends as a slightly rounded rect, so the image still shows.
void DrawImage(UiPainter& p, const PaintRect& r, const Image& img, const Vec4& color) {
  UiFill fill = FillOf(img);
  std::string s = Lower(img.sprite);
  float m = std::min(r.w, r.h);
  if (s.empty() || s == "rect" || s == "white") {
    p.Rect(r, color, 0.f, fill);
  } else if (s == "rounded") {
    p.Rect(r, color, m * 0.22f, fill);
  } else if (s == "panel") {
    // Panel takes no fill, so an image with a fill mode is drawn as one flat rounded rect instead.
    if (fill.mode == UiFillMode::None) {
      p.Panel(r, color, m * 0.12f, std::max(6.f, m * 0.06f));
    } else {
      p.Rect(r, color, m * 0.12f, fill);
    }
  } else if (s == "button" || s == "pill") {
    if (fill.mode == UiFillMode::None) {
      p.Panel(r, color, s == "pill" ? m * 0.5f : m * 0.28f, std::max(5.f, m * 0.1f));
    } else {
      p.Rect(r, color, m * 0.28f, fill);
    }
  } else if (s == "circle" || s == "knob" || s == "dot") {
    p.Circle(r, color, fill);
  } else if (s == "ring") {
    p.Ring(r, m * 0.13f, color, fill);
  } else if (s == "shadow") {
    p.Shadow(r, m * 0.2f, m * 0.15f, color, Vec2(0.f));
  } else if (!p.Icon(r, s, color, fill)) {
    p.Rect(r, color, m * 0.15f, fill);
  }
}

constexpr float kNarrowestText = 0.55f;

void DrawText(UiPainter& p, const PaintRect& r, const Text& t, float scale, float alpha) {
  UiTextStyle st;
  st.size = t.fontSize * scale;
  st.color = t.color;
  st.color.a *= alpha;
  int a = static_cast<int>(t.alignment);
  st.align = a % 3 == 0 ? UiAlign::Start : (a % 3 == 1 ? UiAlign::Center : UiAlign::End);
  st.valign = a / 3 == 0 ? UiAlign::Start : (a / 3 == 1 ? UiAlign::Center : UiAlign::End);
  st.wrap = true;
  // A word wider than its box (a long number, a long word of a language)
  // cannot wrap: the label shrinks until it fits, to a little over half size.
  float widest = 0.f;
  size_t start = 0;
  const std::string_view all(t.text);
  while (start <= all.size()) {
    size_t end = all.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = all.size();
    if (end > start)
      widest = std::max(widest, p.MeasureText(all.substr(start, end - start), st.size).x);
    start = end + 1;
  }
  if (widest > r.w && r.w > 0.f) st.size *= std::max(kNarrowestText, r.w / widest);
  // Light text gets a dark rim so it reads over a bright savanna.
  float luma = glm::dot(Vec3(t.color), Vec3(0.3f, 0.59f, 0.11f));
  if (luma > 0.7f && st.size >= 14.f) {
    st.outline = std::max(1.5f, st.size * 0.07f);
    st.outlineColor = Vec4(0.1f, 0.08f, 0.12f, 0.85f * st.color.a);
  }
  st.shadow = st.size >= 18.f;
  p.Text(r, t.text, st);
}

// How much of a world-space counter shows where it would cover the HUD.
constexpr float kCoveredCounterAlpha = 0.18f;
// How far down (a share of the screen's height) a covered counter may slide.
constexpr float kCounterSlide = 0.25f;

// The comparisons are strict, so rects that merely share an edge do not overlap.
bool Overlap(const PaintRect& a, const PaintRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Walks one canvas tree depth first and paints a parent before its children, which puts the
// children on top. With `noted` set, the walk uses the same mapping and layouts but collects rects
// and paints nothing.
struct UiWalker {
  UiPainter& p;
  Mapper map;
  Vec2 screen;
  float alpha = 1.f;  // over every colour of the tree
  // Set: the walk only notes where the tree's pictures and texts are.
  std::vector<PaintRect>* noted = nullptr;
  // A world-space canvas whose parts would cover a part of this HUD fades.
  const std::vector<PaintRect>* hud = nullptr;

  // Whether a world-space tree, walked from `o`, would cover the HUD.
  bool CoversHud(const Object& o, const sv::UiLayout& l) {
    if (!hud || hud->empty()) return false;
    std::vector<PaintRect> parts;
    // The probe has `noted` set, so borrowing the painter adds no quads to the frame.
    UiWalker probe{p, map, screen, 1.f, &parts, nullptr};
    probe.Element(o, l);
    for (const PaintRect& a : parts) {
      for (const PaintRect& b : *hud) {
        // One overlapping pair is enough, because the caller fades the whole tree and not single
        // parts.
        if (Overlap(a, b)) return true;
      }
    }
    return false;
  }

  void Element(const Object& o, const sv::UiLayout& l) {
    PaintRect r = map.Map(l);
    const Image* img = o.GetComponent<Image>();
    const Button* btn = o.GetComponent<Button>();
    const Text* text = o.GetComponent<Text>();
    const bool hasText = text && text->enabled() && !text->text.empty();
    if (noted) {
      // An image with zero alpha hides nothing and is left out. The rect is the unpressed one, so
      // a pressed button does not change the result.
      if ((img && img->enabled() && img->color.a > 0.f) || hasText) noted->push_back(r);
      for (const Transform* c : o.transform.children()) {
        const Object& child = c->gameObject();
        if (child.activeSelf()) Element(child, ChildLayout(l, child));
      }
      return;
    }
    if (img && img->enabled()) {
      Vec4 color = img->color;
      color.a *= alpha;
      PaintRect rr = r;
      if (btn && btn->enabled()) {
        // The tint multiplies a colour that already carries the tree's alpha, so the two effects
        // combine.
        color *= btn->tint();
        if (btn->pressed()) {
          // Pressed buttons sink a little.
          float k = 0.05f;
          // A 100 by 100 button becomes 95 by 95 and moves 2.5 pixels right and 5.5 down. Only the
          // image uses this rect; text on the same object stays in `r`.
          rr = {r.x + r.w * k * 0.5f, r.y + r.h * k * 0.5f + r.h * 0.03f, r.w * (1.f - k),
                r.h * (1.f - k)};
        }
      }
      DrawImage(p, rr, *img, color);
    }
    if (hasText) DrawText(p, r, *text, map.Scale(l), alpha);
    if (const Joystick* j = o.GetComponent<Joystick>(); j && j->enabled()) DrawJoystick(*j, l);
    for (const Transform* c : o.transform.children()) {
      const Object& child = c->gameObject();
      if (!child.activeSelf()) continue;
      Element(child, ChildLayout(l, child));
    }
  }

  // A joystick without pictures of its own gets the default ring and knob.
  void DrawJoystick(const Joystick& j, const sv::UiLayout& l) {
    auto drawPart = [&](const RectTransform* rt, bool knob) {
      // Having an Image at all, even a disabled one, turns the default drawing off for this part.
      if (rt && rt->gameObject().GetComponent<Image>()) return;
      sv::UiLayout pl = l;
      // `pl` starts as the joystick's own layout and keeps it when there is no rect transform. A
      // part whose layout cannot be computed is not drawn.
      if (rt && !ComputeLayout(rt->gameObject(), screen, pl)) return;
      PaintRect r = map.Map(pl);
      if (!rt) {
        // Without a background object the base is a circle of the joystick's radius around the
        // centre of its rect.
        float rad = j.radius * map.Scale(l);
        Vec2 c = r.center();
        r = {c.x - rad, c.y - rad, rad * 2.f, rad * 2.f};
      }
      if (!j.IsHeld() && !knob) {
        // An idle base gets this faint white disc under the dark one; it disappears while the
        // stick is held.
        p.Circle(r, Vec4(1.f, 1.f, 1.f, 0.12f));
      }
      if (knob) {
        p.Shadow(r, r.w * 0.5f, r.w * 0.2f, Vec4(0.f, 0.f, 0.f, 0.3f), Vec2(0.f, r.h * 0.06f));
        p.Circle(r, Vec4(1.f, 1.f, 1.f, j.IsHeld() ? 0.95f : 0.8f));
      } else {
        p.Circle(r, Vec4(0.f, 0.f, 0.f, 0.18f));
        p.Ring(r, std::max(3.f, r.w * 0.04f), Vec4(1.f, 1.f, 1.f, 0.75f));
      }
    };
    drawPart(j.background.get(), false);
    // Drawn after the base so the knob lies on top. Without a handle there is no knob.
    if (j.handle.get()) drawPart(j.handle.get(), true);
  }
};

}  // namespace

void GlRenderer::DrawUi(Scene& scene) {
  painter_.Begin(Vec2(float(drawW_), float(drawH_)));
  Vec2 screen{float(winW_), float(winH_)};
  std::vector<Canvas*> canvases;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
    if (!c->enabled()) continue;
    // A canvas inside another is drawn as one of its elements.
    const Transform* t = c->transform().parent();
    bool nested = false;
    for (; t && !nested; t = t->parent())
      nested = t->gameObject().GetComponent<Canvas>() != nullptr;
    if (!nested) canvases.push_back(c);
  }
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->worldSpace() != b->worldSpace()) return a->worldSpace();
    return a->sortingOrder < b->sortingOrder;
  });
  // Where the HUD's pictures and texts are: world-space canvases (counters
  // over stations) are drawn below it and fade where they would cover it.
  std::vector<PaintRect> hud;
  const float fullScreen = 0.5f * float(drawW_) * float(drawH_);
  auto mapper = [&] {
    Mapper m;
    m.sx = float(drawW_) / std::max(screen.x, 1.f);
    m.sy = float(drawH_) / std::max(screen.y, 1.f);
    m.winH = screen.y;
    return m;
  };
  for (Canvas* c : canvases) {
    if (c->worldSpace()) continue;
    std::vector<PaintRect> parts;
    UiWalker probe{painter_, mapper(), screen, 1.f, &parts, nullptr};
    probe.Element(c->gameObject(), CanvasLayout(*c, screen));
    // Backdrops that span the screen are not HUD pieces.
    for (const PaintRect& r : parts) {
      if (r.w * r.h < fullScreen) hud.push_back(r);
    }
  }
  if (hudHidden_) canvases.clear();
  for (Canvas* c : canvases) {
    UiWalker w{painter_, mapper(), screen};
    if (c->worldSpace()) {
      // Billboard: the canvas faces the camera at its object's place.
      Vec3 pos = c->transform().position();
      Vec4 clip = view_.viewProj * Vec4(pos, 1.f);
      if (clip.w <= 0.1f) continue;
      Vec3 ndc = Vec3(clip) / clip.w;
      if (std::fabs(ndc.x) > 1.3f || std::fabs(ndc.y) > 1.3f) continue;
      float depth = glm::dot(pos - view_.position, view_.forward);
      float unitPx = float(drawH_) / (2.f * std::tan(glm::radians(view_.fov) * 0.5f) * depth);
      w.map.world = true;
      w.map.ppu = unitPx * c->transform().lossyScale().y;
      w.map.anchor =
          Vec2((ndc.x * 0.5f + 0.5f) * float(drawW_), (0.5f - ndc.y * 0.5f) * float(drawH_));
      w.hud = &hud;
      const sv::UiLayout root = CanvasLayout(*c, screen);
      // A counter under the HUD slides down below it to stay readable; only
      // one that cannot clear it within a quarter of the screen fades.
      if (w.CoversHud(c->gameObject(), root)) {
        const Vec2 at = w.map.anchor;
        const float step = float(drawH_) * 0.01f;
        bool clear = false;
        for (float down = step; down <= float(drawH_) * kCounterSlide && !clear; down += step) {
          w.map.anchor = at + Vec2(0.f, down);
          clear = !w.CoversHud(c->gameObject(), root);
        }
        if (!clear) {
          w.map.anchor = at;
          w.alpha = kCoveredCounterAlpha;
        }
      }
      w.Element(c->gameObject(), root);
      continue;
    }
    w.Element(c->gameObject(), CanvasLayout(*c, screen));
  }
  if (UiFocus* focus = scene.Get<UiFocus>(); focus && focus->focused() && !hudHidden_) {
    // A ring around the button the D-pad has chosen.
    Mapper m = mapper();
    UiRect r = focus->focusedRect();
    PaintRect p{r.min.x * m.sx - 8.f, (m.winH - r.max.y) * m.sy - 8.f,
                (r.max.x - r.min.x) * m.sx + 16.f, (r.max.y - r.min.y) * m.sy + 16.f};
    const float t = 6.f;
    const Vec4 gold{1.f, 0.86f, 0.2f, 1.f};
    painter_.Rect({p.x, p.y, p.w, t}, gold);
    painter_.Rect({p.x, p.y + p.h - t, p.w, t}, gold);
    painter_.Rect({p.x, p.y, t, p.h}, gold);
    painter_.Rect({p.x + p.w - t, p.y, t, p.h}, gold);
  }
  if (overlay_) overlay_(painter_);
  FlushUi();
}

void GlRenderer::FlushUi() {
  const auto& v = painter_.vertices();
  // Set before the early return so that an empty frame reports zero quads.
  stats_.uiQuads = int(v.size() / 6);
  if (v.empty()) return;
  // Created once, on the first frame with something to draw. The vertex array records the buffer
  // bound when each attribute pointer is set, so the buffer has to be bound before those calls.
  if (!dynVao_[2]) {
    glGenVertexArrays(1, &dynVao_[2]);
    glBindVertexArray(dynVao_[2]);
    glGenBuffers(1, &dynVbo_[2]);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_[2]);
    const GLsizei st = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, local));
    glEnableVertexAttribArray(2);
    // Normalized bytes: the packed colour reaches the shader as four values from 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, (void*)offsetof(UiVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, rect));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, fill));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, uv));
  }
  glBindVertexArray(dynVao_[2]);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_[2]);
  // The store is replaced each frame, so the list may grow or shrink freely.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(UiVertex)), v.data(), GL_STREAM_DRAW);
  ui_.Use();
  ui_.Set("uScreen", Vec2(float(drawW_), float(drawH_)));
  ui_.Set("uAtlas", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  // Overlap is settled by list order alone, so depth must not reject later quads.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // This blend expects colours already multiplied by their alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
  ++stats_.drawCalls;
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace sv
