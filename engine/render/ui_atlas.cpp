/*
 * Bakes one square page of single-byte distance values that holds UI icons and font glyphs, and
 * looks up where each one lies. Build clears the page, draws the icons from shape functions, then
 * finds a font and adds its glyphs. Both go through the same Place cursor and use the same
 * encoding, 128 at the edge and higher inside, so they can be drawn alike. Icons come first, so
 * they are there even when Build returns false for want of a font. Glyph, Icon and Kerning then
 * read what Build left behind.
 */
#include "engine/render/ui_atlas.h"

#include <stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

namespace sv {

// stbtt_fontinfo keeps a raw pointer into the font bytes, so the two live together and data must
// not be resized or freed while info is in use. The scale turns font units into baked pixels.
struct UiAtlas::Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1.f;
};

// Defined here, where Font is a complete type, because destroying the owning pointer needs its
// full definition.
UiAtlas::UiAtlas() = default;
UiAtlas::~UiAtlas() = default;

// Tries the fixed folders first, then asks fontconfig, and returns an empty string when neither
// gives a file that opens. fc-match answers with its nearest match, so the path may belong to
// another family than the one asked for.
std::string FindUiFont(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                        "/usr/share/fonts/TTF/", "/usr/local/share/fonts/"};
  for (const char* d : dirs) {
    std::string p = std::string(d) + file;
    if (std::ifstream(p).good()) return p;
  }
  // fontconfig knows where a distribution keeps it; the query is fixed text.
  if (FILE* pipe = popen(bold ? "fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null"
                              : "fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null",
                         "r")) {
    char buf[512] = {};
    // Reads one byte less than the buffer holds. The format prints the bare path without a
    // newline, so nothing has to be trimmed before opening it.
    size_t n = fread(buf, 1, sizeof(buf) - 1, pipe);
    pclose(pipe);
    std::string p(buf, n);
    if (!p.empty() && std::ifstream(p).good()) return p;
  }
  return {};
}

// Fills the page in rows, left to right, each row as tall as its tallest item, with one empty
// pixel between neighbours so that filtering does not mix them. A 64 wide item placed at x = 1
// covers columns 1 to 64 and moves the pen to 66. Returns false, with x and y untouched, when the
// height no longer fits.
bool UiAtlas::Place(int w, int h, int& x, int& y) {
  if (penX_ + w + 1 > kSize) {
    // The row height must be added to the pen before it is reset, or the new row would overlap the
    // old one.
    penX_ = 1;
    penY_ += rowH_ + 1;
    rowH_ = 0;
  }
  if (penY_ + h + 1 > kSize) return false;
  x = penX_;
  y = penY_;
  penX_ += w + 1;
  rowH_ = std::max(rowH_, h);
  return true;
}

bool UiAtlas::Build(std::string* error) {
  pixels_.assign(size_t(kSize) * kSize, 0);
  glyphs_.clear();
  icons_.clear();
  penX_ = penY_ = 1;
  rowH_ = 0;
  // Runs before the font search, whose failures return early, and after the page and pen are
  // reset, since it draws through both.
  BakeIcons();

  // The bold search includes the fontconfig query, so the regular face is looked for only after
  // that has failed too.
  std::string path = FindUiFont(true);
  if (path.empty()) path = FindUiFont(false);
  if (path.empty()) {
    if (error) *error = "no UI font found (install fonts-dejavu-core); text is not drawn";
    return false;
  }
  // Held on the heap so that handing it to font_ at the end moves only the pointer, and the
  // address stored in info stays good.
  auto font = std::make_unique<Font>();
  std::ifstream in(path, std::ios::binary);
  font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (font->data.empty() || !stbtt_InitFont(&font->info, font->data.data(),
                                            stbtt_GetFontOffsetForIndex(font->data.data(), 0))) {
    if (error) *error = path + ": not a font stb_truetype can read; text is not drawn";
    return false;
  }
  // From here on the metrics are in pixels at the baked size. stb_truetype measures them from the
  // baseline with up as positive, so the descent is normally negative.
  font->scale = stbtt_ScaleForPixelHeight(&font->info, kBakePx);
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&font->info, &asc, &desc, &gap);
  ascent_ = float(asc) * font->scale;
  descent_ = float(desc) * font->scale;
  lineGap_ = float(gap) * font->scale;

  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (uint32_t c : {0x2022u, 0x2026u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2713u, 0x2715u,
                     0x00D7u, 0x2665u, 0x2605u, 0x26A1u}) {
    cps.push_back(c);
  }
  // Value steps per pixel of distance. With 128 on the edge, the value reaches 0 at kSpread pixels
  // outside.
  const float distScale = 128.f / kSpread;
  for (uint32_t cp : cps) {
    int glyph = stbtt_FindGlyphIndex(&font->info, int(cp));
    // Glyph 0 is the font's "missing" box. Skipping it keeps the code point out of the map, so
    // Glyph falls back to '?'. The space is kept regardless for its advance.
    if (glyph == 0 && cp != 32) continue;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &adv, &lsb);
    // Starts zeroed, so a glyph with no outline, or one that finds no room on the page, is still
    // stored with its advance and takes up space in a line without drawing anything.
    AtlasGlyph g{};
    g.advance = float(adv) * font->scale;
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&font->info, font->scale, glyph, kPadding, 128,
                                           distScale, &w, &h, &xo, &yo);
    if (sdf && w > 0 && h > 0) {
      int x, y;
      if (Place(w, h, x, y)) {
        for (int r = 0; r < h; ++r) {
          std::copy(sdf + r * w, sdf + r * w + w, pixels_.begin() + (y + r) * kSize + x);
        }
        g.uv = Vec4(float(x) / kSize, float(y) / kSize, float(x + w) / kSize, float(y + h) / kSize);
        g.size = Vec2(float(w), float(h));
        // Offset from the pen position on the baseline to the bitmap's top left corner, y down,
        // with the padding already included.
        g.offset = Vec2(float(xo), float(yo));
      }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    glyphs_[cp] = g;
  }
  font_ = std::move(font);
  fontPath_ = path;
  hasFont_ = true;
  return true;
}

// Gives the '?' glyph for an unknown code point, and null when that is absent too, as before a
// font is loaded. Build clears the map, so the pointer must not be kept across a rebuild.
const AtlasGlyph* UiAtlas::Glyph(uint32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it == glyphs_.end()) {
    it = glyphs_.find('?');
    if (it == glyphs_.end()) return nullptr;
  }
  return &it->second;
}

const AtlasGlyph* UiAtlas::Icon(std::string_view name) const {
  auto it = icons_.find(std::string(name));
  return it == icons_.end() ? nullptr : &it->second;
}

// Extra advance between a and b in baked pixels, often negative; 0 without a font.
float UiAtlas::Kerning(uint32_t a, uint32_t b) const {
  if (!font_) return 0.f;
  return float(stbtt_GetCodepointKernAdvance(&font_->info, int(a), int(b))) * font_->scale;
}

// --- icons: signed distances of simple shapes, baked like the glyphs -------

namespace {

using Sdf = std::function<float(Vec2)>;  // negative inside, in cell units (0..1)

float SdCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// A line with round ends: p is projected onto a-b, clamped to the ends, and r is taken off the
// distance. The points a and b must differ, or the division is by zero.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}
// The half size includes the rounding. With half 0.42 and r 0.08, a core of 0.34 is grown by 0.08,
// so the sides still lie at 0.42.
float SdBox(Vec2 p, Vec2 c, Vec2 half, float r) {
  Vec2 q = glm::abs(p - c) - half + Vec2(r);
  return std::min(std::max(q.x, q.y), 0.f) + glm::length(glm::max(q, Vec2(0.f))) - r;
}
// Keeps the smallest squared distance to an edge and takes the root once at the end. The sign
// flips at each edge that a sideways ray from p crosses, so an odd count means inside and the
// winding does not matter. Needs at least one point, and no two neighbours alike.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * Clamp01(glm::dot(w, e) / glm::dot(e, e));
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

struct IconDef {
  const char* name;
  Sdf sdf;
};

// Shapes are given in a unit cell with y down, as the pixel rows run. Taking std::min of several
// distances joins the shapes into one.
std::vector<IconDef> MakeIcons() {
  std::vector<IconDef> v;
  v.push_back({"circle", [](Vec2 p) { return SdCircle(p, Vec2(0.5f), 0.42f); }});
  v.push_back({"square", [](Vec2 p) { return SdBox(p, Vec2(0.5f), Vec2(0.42f), 0.08f); }});
  v.push_back({"power", [](Vec2 p) {  // lightning bolt
                 return SdPolygon(p, {{0.58f, 0.06f},
                                      {0.24f, 0.56f},
                                      {0.47f, 0.56f},
                                      {0.38f, 0.94f},
                                      {0.76f, 0.4f},
                                      {0.53f, 0.4f}});
               }});
  v.push_back({"meat", [](Vec2 p) {  // drumstick: meat ball and a bone with knobs
                 float meat = SdCircle(p, Vec2(0.4f, 0.4f), 0.28f);
                 float bone = SdSegment(p, Vec2(0.52f, 0.52f), Vec2(0.78f, 0.78f), 0.06f);
                 float k1 = SdCircle(p, Vec2(0.86f, 0.76f), 0.07f);
                 float k2 = SdCircle(p, Vec2(0.76f, 0.86f), 0.07f);
                 return std::min({meat, bone, k1, k2});
               }});
  v.push_back(
      {"heart", [](Vec2 p) {
         // Works in a space 2.3 times larger with y up, so the result is divided by 2.3 to be in
         // cell units again. The lower tip at q.y = -0.95 lands at p.y = 0.56 + 0.95 / 2.3, about
         // 0.97.
         Vec2 q = (p - Vec2(0.5f, 0.56f)) * 2.3f;
         q.y = -q.y;
         float a = SdCircle(q, Vec2(-0.45f, 0.35f), 0.52f);
         float b = SdCircle(q, Vec2(0.45f, 0.35f), 0.52f);
         float c = SdPolygon(q, {{-0.93f, 0.2f}, {0.f, -0.95f}, {0.93f, 0.2f}, {0.f, 0.6f}});
         return std::min({a, b, c}) / 2.3f;
       }});
  v.push_back({"star", [](Vec2 p) {
                 std::vector<Vec2> pts;
                 for (int i = 0; i < 10; ++i) {
                   // Starts at -90 degrees, which is the top with y down, and alternates outer and
                   // inner radius every 36 degrees. The first point lies at y = 0.5 - 0.94 * 0.45,
                   // about 0.08.
                   float a = kPi * float(i) / 5.f - kPi * 0.5f;
                   float r = i % 2 ? 0.19f : 0.45f;
                   pts.push_back(Vec2(0.5f) + Vec2(std::cos(a), std::sin(a) + 0.06f) * r);
                 }
                 return SdPolygon(p, pts);
               }});
  const auto arrow = [](Vec2 p) {  // pointing up
    float head = SdPolygon(p, {{0.5f, 0.08f}, {0.9f, 0.5f}, {0.1f, 0.5f}});
    float shaft = SdBox(p, Vec2(0.5f, 0.68f), Vec2(0.14f, 0.24f), 0.03f);
    return std::min(head, shaft);
  };
  v.push_back({"arrow", arrow});
  // The same arrow turned, for markers at the other edges of the screen.
  v.push_back({"arrow_right", [arrow](Vec2 p) { return arrow(Vec2(p.y, 1.f - p.x)); }});
  v.push_back({"arrow_down", [arrow](Vec2 p) { return arrow(Vec2(p.x, 1.f - p.y)); }});
  v.push_back({"arrow_left", [arrow](Vec2 p) { return arrow(Vec2(1.f - p.y, p.x)); }});
  v.push_back({"play", [](Vec2 p) {
                 return SdPolygon(p, {{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}});
               }});
  v.push_back({"video", [](Vec2 p) {  // camera body with a lens triangle
                 float body = SdBox(p, Vec2(0.4f, 0.5f), Vec2(0.3f, 0.22f), 0.06f);
                 float lens = SdPolygon(p, {{0.68f, 0.5f}, {0.94f, 0.3f}, {0.94f, 0.7f}});
                 return std::min(body, lens);
               }});
  v.push_back({"lock", [](Vec2 p) {
                 float body = SdBox(p, Vec2(0.5f, 0.66f), Vec2(0.32f, 0.24f), 0.05f);
                 // The absolute value turns the circle's outline into a ring, 0.06 to either side
                 // of radius 0.2.
                 float shackle = std::fabs(SdCircle(p, Vec2(0.5f, 0.4f), 0.2f)) - 0.06f;
                 if (p.y > 0.45f) shackle = std::max(shackle, 0.45f - p.y);
                 return std::min(body, shackle);
               }});
  v.push_back({"check", [](Vec2 p) {
                 return std::min(SdSegment(p, Vec2(0.18f, 0.52f), Vec2(0.42f, 0.76f), 0.08f),
                                 SdSegment(p, Vec2(0.42f, 0.76f), Vec2(0.84f, 0.26f), 0.08f));
               }});
  v.push_back({"cross", [](Vec2 p) {
                 return std::min(SdSegment(p, Vec2(0.22f), Vec2(0.78f), 0.08f),
                                 SdSegment(p, Vec2(0.78f, 0.22f), Vec2(0.22f, 0.78f), 0.08f));
               }});
  v.push_back({"paw", [](Vec2 p) {
                 float pad = SdCircle(p, Vec2(0.5f, 0.64f), 0.2f);
                 float t1 = SdCircle(p, Vec2(0.2f, 0.42f), 0.09f);
                 float t2 = SdCircle(p, Vec2(0.38f, 0.24f), 0.1f);
                 float t3 = SdCircle(p, Vec2(0.62f, 0.24f), 0.1f);
                 float t4 = SdCircle(p, Vec2(0.8f, 0.42f), 0.09f);
                 return std::min({pad, t1, t2, t3, t4});
               }});
  v.push_back({"egg", [](Vec2 p) {
                 Vec2 q = p - Vec2(0.5f, 0.55f);
                 // Shrinking y above the centre stretches the top: it ends about 0.49 above the
                 // centre, the bottom 0.38 below. The result is zero on the outline but only
                 // roughly a distance elsewhere.
                 q.y *= q.y < 0.f ? 0.78f : 1.f;
                 return glm::length(q / Vec2(0.32f, 0.38f)) * 0.34f - 0.34f;
               }});
  v.push_back({"speed", [](Vec2 p) {  // double chevron
                 float a = std::min(SdSegment(p, Vec2(0.2f, 0.25f), Vec2(0.45f, 0.5f), 0.07f),
                                    SdSegment(p, Vec2(0.45f, 0.5f), Vec2(0.2f, 0.75f), 0.07f));
                 float b = std::min(SdSegment(p, Vec2(0.5f, 0.25f), Vec2(0.75f, 0.5f), 0.07f),
                                    SdSegment(p, Vec2(0.75f, 0.5f), Vec2(0.5f, 0.75f), 0.07f));
                 return std::min(a, b);
               }});
  v.push_back({"drop", [](Vec2 p) {  // a water drop, point up
                 float ball = SdCircle(p, Vec2(0.5f, 0.62f), 0.27f);
                 float tip = SdPolygon(p, {{0.5f, 0.08f}, {0.76f, 0.56f}, {0.24f, 0.56f}});
                 return std::min(ball, tip);
               }});
  v.push_back({"tree", [](Vec2 p) {  // a round crown on a trunk
                 float crown = std::min({SdCircle(p, Vec2(0.5f, 0.36f), 0.26f),
                                         SdCircle(p, Vec2(0.3f, 0.48f), 0.17f),
                                         SdCircle(p, Vec2(0.7f, 0.48f), 0.17f)});
                 float trunk = SdBox(p, Vec2(0.5f, 0.76f), Vec2(0.07f, 0.18f), 0.02f);
                 return std::min(crown, trunk);
               }});
  v.push_back({"shield", [](Vec2 p) {
                 return SdPolygon(
                     p, {{0.18f, 0.14f}, {0.82f, 0.14f}, {0.8f, 0.5f}, {0.5f, 0.9f}, {0.2f, 0.5f}});
               }});
  v.push_back({"plus", [](Vec2 p) {
                 return std::min(SdSegment(p, Vec2(0.5f, 0.18f), Vec2(0.5f, 0.82f), 0.09f),
                                 SdSegment(p, Vec2(0.18f, 0.5f), Vec2(0.82f, 0.5f), 0.09f));
               }});
  return v;
}

// Built on the first call and shared, so baking and IconNames see the same list in the same order.
const std::vector<IconDef>& Icons() {
  static const std::vector<IconDef> icons = MakeIcons();
  return icons;
}

}  // namespace

// Lists the defined icons and does not need Build to have run.
const std::vector<std::string>& UiAtlas::IconNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& i : Icons()) n.push_back(i.name);
    return n;
  }();
  return names;
}

// Stops at the first icon that finds no room, leaving it and those after it out of icons_.
void UiAtlas::BakeIcons() {
  constexpr int kCell = 64;
  for (const IconDef& icon : Icons()) {
    int x, y;
    if (!Place(kCell, kCell, x, y)) return;
    for (int r = 0; r < kCell; ++r) {
      for (int c = 0; c < kCell; ++c) {
        // Samples at pixel centres, so the shape sits evenly in its cell.
        Vec2 p((float(c) + 0.5f) / kCell, (float(r) + 0.5f) / kCell);
        // Distance in cell pixels, mapped like the glyphs: edge at 128.
        float d = icon.sdf(p) * kCell;
        // The minus sign makes the inside bright: 0 at kSpread pixels outside, full at about
        // kSpread inside. The clamp must come before the cast, since a float outside the byte
        // range has no defined conversion.
        float v = 128.f - d * (128.f / kSpread);
        pixels_[size_t(y + r) * kSize + size_t(x + c)] = uint8_t(std::clamp(v, 0.f, 255.f));
      }
    }
    AtlasGlyph g{};
    g.uv = Vec4(float(x) / kSize, float(y) / kSize, float(x + kCell) / kSize,
                float(y + kCell) / kSize);
    // The size is the whole cell, blank margin included; advance and offset stay 0.
    g.size = Vec2(float(kCell));
    icons_[icon.name] = g;
  }
}

}  // namespace sv
