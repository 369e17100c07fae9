#pragma once
// One distance-field atlas for the UI: the glyphs of the system font
// (DejaVu Sans) and the game's icons, drawn crisp at any size.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"

namespace sv {

struct AtlasGlyph {
  Vec4 uv;        // u0, v0, u1, v1
  Vec2 size;      // pixels at the bake size, padding included
  Vec2 offset;    // from the pen position to the top-left, at the bake size
  float advance;  // at the bake size
};

class UiAtlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr float kBakePx = 48.f;
  static constexpr int kPadding = 6;

  UiAtlas();
  ~UiAtlas();

  // Finds a font (the usual Debian paths, then fontconfig), bakes the glyphs
  // and icons. Without a font the icons are still made and `error` says why
  // text is missing.
  bool Build(std::string* error);
  bool hasFont() const { return hasFont_; }
  const std::string& fontPath() const { return fontPath_; }

  const AtlasGlyph* Glyph(uint32_t codepoint) const;
  const AtlasGlyph* Icon(std::string_view name) const;
  float Kerning(uint32_t a, uint32_t b) const;  // at the bake size
  float ascent() const { return ascent_; }      // at the bake size
  float descent() const { return descent_; }
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // Distances span this many bake pixels on each side of the edge.
  static constexpr float kSpread = 6.f;

  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Once uploaded, the pixels are the texture's alone.
  void ReleasePixels() { std::vector<uint8_t>().swap(pixels_); }
  static const std::vector<std::string>& IconNames();

 private:
  bool Place(int w, int h, int& x, int& y);
  void BakeIcons();

  struct Font;
  std::unique_ptr<Font> font_;
  bool hasFont_ = false;
  std::string fontPath_;
  std::vector<uint8_t> pixels_;
  std::unordered_map<uint32_t, AtlasGlyph> glyphs_;
  std::unordered_map<std::string, AtlasGlyph> icons_;
  float ascent_ = 38.f, descent_ = -10.f, lineGap_ = 0.f;
  int penX_ = 1, penY_ = 1, rowH_ = 0;
};

// The first font file found for the UI, or empty.
std::string FindUiFont(bool bold);

}  // namespace sv
