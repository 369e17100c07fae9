// The UI painter's batching, fills and text, and the atlas behind it.
#include "engine/render/ui_painter.h"

#include <gtest/gtest.h>

#include "engine/render/ui_atlas.h"

namespace sv {
namespace {

// A broken or cut-off sequence becomes one '?' and reading goes on after it. The bytes E2 9A A1
// carry the bits 0x2, 0x1A and 0x21, which join to 0x26A1. The literal "\xFF" "a" is split because
// the hex escape would otherwise take in the a as a digit.
TEST(DecodeUtf8, ReadsEveryLengthAndSurvivesBadBytes) {
  struct Case {
    const char* text;
    std::vector<uint32_t> cps;
  } cases[] = {{"Ab", {'A', 'b'}},
               {"\xC3\xA9", {0xE9}},
               {"\xE2\x9A\xA1", {0x26A1}},
               {"\xF0\x9F\xA6\x81", {0x1F981}},
               {"\xC3", {'?'}},
               {"\xFF"
                "a",
                {'?', 'a'}},
               {"", {}}};
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.cps) << c.text;
}

TEST(UiPainter, EachShapeIsOneQuadAndEmptyOnesAreDropped) {
  UiPainter p;
  p.Begin(Vec2(720.f, 1280.f));
  p.Rect({10, 10, 100, 50}, Vec4(1.f), 8.f);
  p.Circle({0, 0, 40, 40}, Vec4(1.f));
  // A ring that is only half filled is still one quad.
  p.Ring({0, 0, 40, 40}, 4.f, Vec4(1.f), {UiFillMode::Radial, 0.5f, 0, true});
  EXPECT_EQ(p.quadCount(), 3u);
  // Neither a shape without width nor one with zero alpha may add a quad, so the count stays at 3.
  // Begin then starts the next frame from nothing.
  p.Rect({10, 10, 0, 50}, Vec4(1.f));
  p.Rect({10, 10, 100, 50}, Vec4(1.f, 1.f, 1.f, 0.f));
  EXPECT_EQ(p.quadCount(), 3u);
  p.Begin(Vec2(720.f, 1280.f));
  EXPECT_EQ(p.quadCount(), 0u);
}

TEST(UiPainter, CarriesTheFillToTheShader) {
  UiPainter p;
  p.Begin(Vec2(100.f));
  // The amount of 1.7 is beyond the full range on purpose. The shape itself must be visible, since
  // a dropped one would leave no vertex for front() to read.
  p.Rect({0, 0, 100, 20}, Vec4(1.f), 0.f, {UiFillMode::Horizontal, 1.7f, 1, false});
  const UiVertex& v = p.vertices().front();
  EXPECT_EQ(v.fill.y, float(int(UiFillMode::Horizontal)));
  EXPECT_EQ(v.fill.z, 1.f) << "amount clamped";
  EXPECT_EQ(v.fill.w, 2.f) << "origin 1, counter-clockwise";
}

TEST(UiPainter, WithoutAFontTextIsSkippedNotFatal) {
  UiPainter p;  // no atlas at all
  p.Begin(Vec2(100.f));
  EXPECT_FALSE(p.Text({0, 0, 100, 20}, "Hello", {}));
  EXPECT_EQ(p.MeasureText("Hello", 20.f), Vec2(0.f));
  EXPECT_EQ(p.quadCount(), 0u);
}

// The atlas is built once and shared by all tests of this suite. The result of Build is stored
// instead of asserted, so the icon test does not depend on a font being found.
class Atlas : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    atlas_ = new UiAtlas();
    fontOk_ = atlas_->Build(&error_);
  }
  static void TearDownTestSuite() { delete atlas_; }
  static UiAtlas* atlas_;
  static bool fontOk_;
  static std::string error_;
};
// Static members that are only declared in the class need these definitions to link.
UiAtlas* Atlas::atlas_ = nullptr;
bool Atlas::fontOk_ = false;
std::string Atlas::error_;

TEST_F(Atlas, HasEveryIcon) {
  for (const auto& n : UiAtlas::IconNames()) EXPECT_NE(atlas_->Icon(n), nullptr) << n;
  for (const char* n : {"power", "meat", "heart", "lock", "video", "paw"}) {
    EXPECT_NE(atlas_->Icon(n), nullptr) << n;
  }
  EXPECT_EQ(atlas_->Icon("dragon"), nullptr);
}

TEST_F(Atlas, FindsTheDebianFontAndMeasuresText) {
  ASSERT_TRUE(fontOk_) << error_;  // fonts-dejavu-core is a listed package
  EXPECT_NE(atlas_->fontPath().find("DejaVu"), std::string::npos);
  UiPainter p(atlas_);
  Vec2 small = p.MeasureText("Power 250", 20.f), big = p.MeasureText("Power 250", 40.f);
  EXPECT_GT(small.x, 0.f);
  // Width grows in step with the font size, so twice the size is twice the width, with half a unit
  // of tolerance.
  EXPECT_NEAR(big.x, small.x * 2.f, 0.5f);
  EXPECT_GT(p.MeasureText("WWW", 30.f).x, p.MeasureText("iii", 30.f).x);
  // A line break starts a second line of the same height.
  EXPECT_NEAR(p.MeasureText("a\nb", 30.f).y, 2.f * p.MeasureText("a", 30.f).y, 0.01f);
  p.Begin(Vec2(720.f, 1280.f));
  UiTextStyle s;
  s.outline = 3.f;
  s.shadow = true;
  // The space moves the text on but draws nothing, so three of the four characters give quads,
  // each in three layers.
  ASSERT_TRUE(p.Text({0, 0, 300, 60}, "ab c", s));
  EXPECT_EQ(p.quadCount(), 9u) << "three glyphs, each as shadow, outline and fill";
  // Unknown characters fall back to '?', never to nothing.
  EXPECT_NE(atlas_->Glyph(0x4E2D), nullptr);
}

}  // namespace
}  // namespace sv
