#pragma once
// Immediate 2D drawing for the UI: rounded panels with drop shadows,
// images with radial or horizontal fill, rings, icons and text, batched
// into one vertex list a frame. Coordinates are window pixels, top left 0.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace sv {

class UiAtlas;

struct PaintRect {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
  Vec2 center() const { return Vec2(x + w * 0.5f, y + h * 0.5f); }
};

enum class UiFillMode : uint8_t { None, Horizontal, Vertical, Radial };
struct UiFill {
  UiFillMode mode = UiFillMode::None;
  float amount = 1.f;
  int origin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 top, 1
                   // right, 2 bottom, 3 left
  bool clockwise = true;
};

enum class UiAlign : uint8_t { Start, Center, End };

struct UiTextStyle {
  float size = 32.f;  // pixels
  Vec4 color{1.f};
  UiAlign align = UiAlign::Center;
  UiAlign valign = UiAlign::Center;
  float outline = 0.f;  // pixels
  Vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
  bool shadow = false;
  bool wrap = false;
};

struct UiVertex {
  Vec2 pos;
  Vec2 local;
  uint32_t color;
  Vec4 rect;  // half w, half h, radius, softness
  Vec4 fill;  // kind, mode, amount, origin*2 + clockwise
  Vec4 uv;    // u, v, outline, shadow
};

class UiPainter {
 public:
  explicit UiPainter(const UiAtlas* atlas = nullptr) : atlas_(atlas) {}
  void SetAtlas(const UiAtlas* atlas) { atlas_ = atlas; }

  void Begin(const Vec2& screen);
  const Vec2& screen() const { return screen_; }

  void Rect(const PaintRect& r, const Vec4& color, float radius = 0.f, const UiFill& fill = {});
  // A soft shadow under a panel of the same rect, pushed by `offset`.
  void Shadow(const PaintRect& r, float radius, float blur, const Vec4& color,
              const Vec2& offset = Vec2(0.f, 6.f));
  // Panel: shadow, body and a lighter top edge, the look of every popup.
  void Panel(const PaintRect& r, const Vec4& color, float radius, float shadow = 14.f);
  void Circle(const PaintRect& r, const Vec4& color, const UiFill& fill = {});
  void Ring(const PaintRect& r, float thickness, const Vec4& color, const UiFill& fill = {});
  // An icon by name (see UiAtlas::IconNames); false when unknown.
  bool Icon(const PaintRect& r, std::string_view name, const Vec4& color, const UiFill& fill = {});
  // Text in a box; returns false when there is no font (nothing is drawn).
  bool Text(const PaintRect& r, std::string_view utf8, const UiTextStyle& style);
  Vec2 MeasureText(std::string_view utf8, float size) const;

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  size_t quadCount() const { return vertices_.size() / 6; }

 private:
  void Quad(const PaintRect& r, const Vec4& color, const Vec4& rect, const Vec4& fill,
            const Vec4& uv0, const Vec4& uv1, float grow = 0.f);
  void Glyphs(const PaintRect& r, std::string_view utf8, const UiTextStyle& s, const Vec4& color,
              float outline, const Vec2& shift, bool shadowPass);

  const UiAtlas* atlas_;
  Vec2 screen_{1.f};
  std::vector<UiVertex> vertices_;
};

// Decodes UTF-8, replacing bad bytes with '?'.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

}  // namespace sv
