// The icons the desktop shows: one PNG a size, drawn around the lion's
// shape with a transparent background (no opaque tile), and a symbolic one.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kIcons = fs::path(SAVANNA_SOURCE_DIR) / "content/icons/hicolor";

class IconSize : public ::testing::TestWithParam<int> {};

TEST_P(IconSize, IsShapedOnATransparentBackground) {
  const int size = GetParam();
  fs::path file = kIcons / (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                  "org.savanna.Savanna.png";
  int w = 0, h = 0, channels = 0;
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(px, nullptr) << file;
  EXPECT_EQ(w, size);
  EXPECT_EQ(h, size);
  EXPECT_EQ(channels, 4) << "an alpha channel of its own";
  auto alpha = [&](int x, int y) { return int(px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]); };
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
    EXPECT_EQ(alpha(x, y), 0) << "corner " << x << "," << y;
  EXPECT_GE(alpha(w / 2, h / 3), 250) << "the lion's head is solid";
  int clear = 0, solid = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      clear += alpha(x, y) == 0;
      solid += alpha(x, y) >= 250;  // small sizes soften a little
    }
  }
  stbi_image_free(px);
  const int all = w * h;
  EXPECT_GT(clear, all / 5) << "a shape, not a tile";
  EXPECT_GT(solid, all / 5) << "the lion fills a good part of it";
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconSize, ::testing::Values(16, 24, 32, 48, 64, 128, 256, 512));

TEST(SymbolicIcon, IsOneColourVectorArt) {
  std::ifstream in(kIcons / "symbolic/apps/org.savanna.Savanna-symbolic.svg");
  ASSERT_TRUE(in) << "the symbolic icon is missing";
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 16 16\""), std::string::npos);
  // Desktops recolour symbolic icons: every fill is the one grey they swap.
  for (size_t at = svg.find("fill=\""); at != std::string::npos; at = svg.find("fill=\"", at + 1)) {
    if (svg.compare(at, 11, "fill-rule=\"") == 0) continue;
    EXPECT_EQ(svg.substr(at, 14), "fill=\"#2e3436\"") << svg.substr(at, 20);
  }
}

}  // namespace
