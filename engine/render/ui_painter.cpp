/*
 * Turns UI shapes, icons and text into quads of six vertices in one list. Each shape call packs a
 * kind, half size, radius, softness and fill into vectors that Quad copies to the vertices, so
 * curves and soft edges are data for the shader and not extra geometry. Text decodes and lays out
 * its string in Glyphs, once per layer. Begin empties the list and must run before a frame's first
 * shape, and later quads lie over earlier ones. Icons and text need an atlas; without one they
 * report false and add nothing.
 */
#include "engine/render/ui_painter.h"

#include "engine/render/mesh_data.h"
#include "engine/render/ui_atlas.h"

namespace sv {

namespace {
// These values travel to the shader in fill.x, so both sides must agree on them.
enum Kind { kRounded = 0, kShadow = 1, kCircle = 2, kRing = 3, kAtlas = 4 };

Vec4 FillVec(int kind, const UiFill& f) {
  // Origin and direction share one number: origin 3 clockwise gives 7, origin 2 counter-clockwise
  // gives 4.
  return Vec4(float(kind), float(static_cast<int>(f.mode)), Clamp01(f.amount),
              float(f.origin * 2 + (f.clockwise ? 1 : 0)));
}
}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The default for an unknown lead byte or a sequence cut off by the end of the string: one '?'
    // and one byte forward, so the loop always advances.
    uint32_t cp = '?';
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 && i + 1 < s.size()) {
      // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
      cp = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3fu);
      n = 2;
    } else if ((c >> 4) == 14 && i + 2 < s.size()) {
      cp = ((c & 0x0fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3fu);
      n = 3;
    } else if ((c >> 3) == 30 && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3fu) << 6) |
           (static_cast<unsigned char>(s[i + 3]) & 0x3fu);
      n = 4;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

void UiPainter::Begin(const Vec2& screen) {
  screen_ = glm::max(screen, Vec2(1.f));
  vertices_.clear();
}

void UiPainter::Quad(const PaintRect& r, const Vec4& color, const Vec4& rect, const Vec4& fill,
                     const Vec4& uv0, const Vec4& uv1, float grow) {
  // Empty or fully transparent shapes add no vertices.
  if (r.w <= 0.f || r.h <= 0.f || color.a <= 0.f) return;
  uint32_t c = PackColor(color);
  // Grown by the softness so anti-aliased edges are not clipped.
  float gx = grow, gy = grow;
  Vec2 ctr = r.center();
  Vec2 corners[4] = {{r.x - gx, r.y - gy},
                     {r.x + r.w + gx, r.y - gy},
                     {r.x + r.w + gx, r.y + r.h + gy},
                     {r.x - gx, r.y + r.h + gy}};
  auto vert = [&](int i) {
    UiVertex v;
    v.pos = corners[i];
    // Pixels from the centre, the same units as the half size in `rect`. Grown corners lie beyond
    // that half size.
    v.local = corners[i] - ctr;
    v.color = c;
    v.rect = rect;
    v.fill = fill;
    float tu = (i == 1 || i == 2) ? 1.f : 0.f, tv = (i >= 2) ? 1.f : 0.f;
    // Only u and v vary across the quad; z and w come from uv0 and hold the outline and shadow
    // flag for glyphs.
    v.uv = Vec4(glm::mix(uv0.x, uv1.x, tu), glm::mix(uv0.y, uv1.y, tv), uv0.z, uv0.w);
    vertices_.push_back(v);
  };
  // Two triangles that share the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 0, 2, 3}) vert(i);
}

void UiPainter::Rect(const PaintRect& r, const Vec4& color, float radius, const UiFill& fill) {
  // A radius over half the shorter side is capped: 30 on a 200 by 40 rect becomes 20, a full pill
  // end.
  float rad = std::min(radius, std::min(r.w, r.h) * 0.5f);
  Quad(r, color, Vec4(r.w * 0.5f, r.h * 0.5f, rad, 0.75f), FillVec(kRounded, fill), Vec4(0.f),
       Vec4(0.f), 1.f);
}

void UiPainter::Shadow(const PaintRect& r, float radius, float blur, const Vec4& color,
                       const Vec2& offset) {
  // With blur 10 and radius 8, the rect gains 5 pixels on each side, the radius becomes 13 and the
  // softness 5, and Quad grows the corners by 5 more.
  PaintRect s{r.x + offset.x - blur * 0.5f, r.y + offset.y - blur * 0.5f, r.w + blur, r.h + blur};
  float rad = std::min(radius + blur * 0.5f, std::min(s.w, s.h) * 0.5f);
  Quad(s, color, Vec4(s.w * 0.5f, s.h * 0.5f, rad, std::max(blur * 0.5f, 1.f)),
       FillVec(kShadow, {}), Vec4(0.f), Vec4(0.f), blur * 0.5f);
}

void UiPainter::Panel(const PaintRect& r, const Vec4& color, float radius, float shadow) {
  if (shadow > 0.f)
    Shadow(r, radius, shadow, Vec4(0.f, 0.f, 0.f, 0.35f * color.a), Vec2(0.f, shadow * 0.4f));
  // A darker base under a lighter face: the chunky raised look.
  Vec4 edge(Vec3(color) * 0.72f, color.a);
  Rect(r, edge, radius);
  // The face stops short of the bottom, so the darker base shows there as a lip: 6 pixels at
  // height 100, and at least 3.
  PaintRect face{r.x, r.y, r.w, r.h - std::max(3.f, r.h * 0.06f)};
  Rect(face, color, radius);
}

void UiPainter::Circle(const PaintRect& r, const Vec4& color, const UiFill& fill) {
  Quad(r, color, Vec4(r.w * 0.5f, r.h * 0.5f, 0.f, 0.75f), FillVec(kCircle, fill), Vec4(0.f),
       Vec4(0.f), 1.f);
}

void UiPainter::Ring(const PaintRect& r, float thickness, const Vec4& color, const UiFill& fill) {
  Quad(r, color, Vec4(r.w * 0.5f, r.h * 0.5f, thickness, 0.75f), FillVec(kRing, fill), Vec4(0.f),
       Vec4(0.f), 1.f);
}

bool UiPainter::Icon(const PaintRect& r, std::string_view name, const Vec4& color,
                     const UiFill& fill) {
  const AtlasGlyph* g = atlas_ ? atlas_->Icon(name) : nullptr;
  if (!g) return false;
  // No growth here, because the icon's uv range runs from corner to corner and would be stretched.
  Quad(r, color, Vec4(r.w * 0.5f, r.h * 0.5f, 0.f, 0.f), FillVec(kAtlas, fill),
       Vec4(g->uv.x, g->uv.y, 0.f, 0.f), Vec4(g->uv.z, g->uv.w, 0.f, 0.f));
  return true;
}

// Measures without wrapping: only a newline starts a line, so wrapped text can come out taller. An
// empty string still measures one line high.
Vec2 UiPainter::MeasureText(std::string_view utf8, float size) const {
  if (!atlas_ || !atlas_->hasFont()) return Vec2(0.f);
  float k = size / UiAtlas::kBakePx;
  float w = 0.f, best = 0.f;
  int lines = 1;
  uint32_t prev = 0;
  for (uint32_t cp : DecodeUtf8(utf8)) {
    if (cp == '\n') {
      best = std::max(best, w);
      w = 0.f;
      ++lines;
      prev = 0;
      continue;
    }
    const AtlasGlyph* g = atlas_->Glyph(cp);
    // A codepoint without a glyph takes no width and leaves `prev` alone, so kerning joins its
    // neighbours. Glyphs does the same, which keeps both widths equal.
    if (!g) continue;
    if (prev) w += atlas_->Kerning(prev, cp) * k;
    w += g->advance * k;
    prev = cp;
  }
  best = std::max(best, w);
  return Vec2(best, float(lines) * atlas_->lineHeight() * k);
}

void UiPainter::Glyphs(const PaintRect& r, std::string_view utf8, const UiTextStyle& s,
                       const Vec4& color, float outline, const Vec2& shift, bool shadowPass) {
  float k = s.size / UiAtlas::kBakePx;
  // Break into lines (words wrap at the box width when asked).
  std::vector<std::vector<uint32_t>> lines(1);
  std::vector<uint32_t> cps = DecodeUtf8(utf8);
  auto width = [&](const std::vector<uint32_t>& line) {
    float w = 0.f;
    uint32_t prev = 0;
    for (uint32_t cp : line) {
      const AtlasGlyph* g = atlas_->Glyph(cp);
      if (!g) continue;
      if (prev) w += atlas_->Kerning(prev, cp) * k;
      w += g->advance * k;
      prev = cp;
    }
    return w;
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(cps[i]);
    // The line is measured again after each added character. A space may hang past the edge; the
    // next visible character triggers the break.
    if (s.wrap && width(lines.back()) > r.w && cps[i] != ' ') {
      auto& line = lines.back();
      auto sp = std::find(line.rbegin(), line.rend(), uint32_t(' '));
      if (sp != line.rend()) {
        // For "ab cd" the cut is 3: the line keeps "ab", the space is dropped and "cd" starts the
        // next line. A word with no space before it is not split and overflows the box.
        size_t cut = size_t(line.rend() - sp);  // index after the space
        std::vector<uint32_t> rest(line.begin() + long(cut), line.end());
        line.resize(cut - 1);
        lines.push_back(std::move(rest));
      }
    }
  }
  float lh = atlas_->lineHeight() * k;
  float total = lh * float(lines.size());
  float y0 = r.y;
  if (s.valign == UiAlign::Center) y0 = r.y + (r.h - total) * 0.5f;
  if (s.valign == UiAlign::End) y0 = r.y + r.h - total;
  // Outline in distance units: pixels at this size back to bake pixels.
  float dOutline = outline / k / (2.f * UiAtlas::kSpread);
  // At bake size an outline of 3 pixels is 3 / 12 = 0.25. The field reaches 0.5 outside the edge,
  // so the cap stays just within it.
  dOutline = std::min(dOutline, 0.45f);
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float w = width(line);
    float x = r.x;
    if (s.align == UiAlign::Center) x = r.x + (r.w - w) * 0.5f;
    if (s.align == UiAlign::End) x = r.x + r.w - w;
    // Glyph offsets count from the baseline, which lies one ascent below the top of the line.
    float base = y0 + float(li) * lh + atlas_->ascent() * k;
    uint32_t prev = 0;
    for (uint32_t cp : line) {
      const AtlasGlyph* g = atlas_->Glyph(cp);
      if (!g) continue;
      if (prev) x += atlas_->Kerning(prev, cp) * k;
      // A glyph with no picture, such as a space, adds no quad but still advances the pen.
      if (g->size.x > 0.f) {
        PaintRect q{x + g->offset.x * k + shift.x, base + g->offset.y * k + shift.y, g->size.x * k,
                    g->size.y * k};
        Quad(q, color, Vec4(q.w * 0.5f, q.h * 0.5f, 0.f, 0.f), FillVec(kAtlas, {}),
             Vec4(g->uv.x, g->uv.y, dOutline, shadowPass ? 1.f : 0.f),
             Vec4(g->uv.z, g->uv.w, 0.f, 0.f));
      }
      x += g->advance * k;
      prev = cp;
    }
  }
}

bool UiPainter::Text(const PaintRect& r, std::string_view utf8, const UiTextStyle& s) {
  if (!atlas_ || !atlas_->hasFont()) return false;
  if (s.shadow) {
    Vec4 sc(0.f, 0.f, 0.f, 0.45f * s.color.a);
    // The shadow uses the same outline width, so its silhouette matches the rimmed text. It drops
    // 8% of the size, at least 2 pixels.
    Glyphs(r, utf8, s, sc, s.outline, Vec2(0.f, std::max(2.f, s.size * 0.08f)), true);
  }
  if (s.outline > 0.f) Glyphs(r, utf8, s, s.outlineColor, s.outline, Vec2(0.f), false);
  // The face comes last so that it covers the inner part of the outline.
  Glyphs(r, utf8, s, s.color, 0.f, Vec2(0.f), false);
  return true;
}

}  // namespace sv
