// The lion world's HUD at the window shapes a player meets: every picture
// and text of the screen canvas, panels included, lies inside the window
// with a margin, and the stocks and levels it must show are there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace {

namespace fs = std::filesystem;

// Builds the game in-process, headless, once for each test and window shape, with its data in a
// temporary folder that goes when the test ends. The layout test sets the window size, opens the
// panels that come and go, walks the canvas trees for what is drawn and compares each rectangle
// with the window's edges. The other test looks at the HUD just as Init leaves it.
struct Shape {
  const char* name;
  int width, height;
};
// GoogleTest finds this by argument lookup and prints the shape's name instead of its raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// Window pixels kept clear at every edge.
constexpr float kMargin = 8.f;

// Panels that come and go, shown here so that they are measured too.
const char* const kShownForTheCheck[] = {
    "/Canvas/UpgradePanel", "/Canvas/NoPowerPanel", "/Canvas/NotEnoughMeatPanel",
    "/Canvas/MeatPanel/OstrichMeat", "/Canvas/MeatPanel/BuffaloMeat"};

class HudShapes : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    sv::SetLogQuiet(true);
    std::string pattern = (fs::path(::testing::TempDir()) / "savanna-hud-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real path only after this call. If
    // it fails, the test body is skipped but TearDown still runs, with game null.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    app::Options o;
    o.headless = true;
    o.mute = true;
    o.scene = 1;
    o.frames = 3;
    o.dataDir = (dir / "data").string();
    game = std::make_unique<app::GameApp>(o);
    game->Init();
  }
  void TearDown() override {
    // The game goes first, because its data lies inside the folder removed next.
    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Every drawn element under the screen canvases.
  void Collect(sv::Object& o, std::vector<sv::Object*>& out) {
    // An inactive object hides its whole subtree, so the walk stops here.
    if (!o.activeSelf()) return;
    const auto* img = o.GetComponent<sv::Image>();
    const auto* text = o.GetComponent<sv::Text>();
    // An object with both an image and a text is listed once; empty text draws nothing and doesn't
    // count.
    if ((img && img->enabled()) || (text && text->enabled() && !text->text.empty())) {
      out.push_back(&o);
    }
    for (const sv::Transform* c : o.transform.children()) Collect(c->gameObject(), out);
  }
  fs::path dir;
  std::unique_ptr<app::GameApp> game;
};

TEST_P(HudShapes, EveryPictureAndTextLiesInsideTheWindowWithAMargin) {
  const Shape& shape = GetParam();
  sv::Scene& scene = game->scene();
  sv::Screen* screen = scene.Get<sv::Screen>();
  ASSERT_NE(screen, nullptr);
  screen->width = shape.width;
  screen->height = shape.height;
  for (const char* path : kShownForTheCheck) {
    sv::Object* o = scene.Find(path);
    ASSERT_NE(o, nullptr) << path;
    // Must come before Collect, which skips inactive objects.
    o->SetActive(true);
  }
  std::vector<sv::Object*> drawn;
  for (sv::Canvas* c : scene.FindObjectsOfType<sv::Canvas>()) {
    if (!c->worldSpace()) Collect(c->gameObject(), drawn);
  }
  // Without this, an empty list would pass the loop below unchecked.
  ASSERT_GT(drawn.size(), 20u);
  for (sv::Object* o : drawn) {
    const sv::UiRect r = sv::ScreenRectOf(*o);
    const std::string where = o->name + " at " + std::to_string(r.min.x) + "," +
                              std::to_string(r.min.y) + " .. " + std::to_string(r.max.x) + "," +
                              std::to_string(r.max.y);
    EXPECT_GE(r.min.x, kMargin) << where;
    EXPECT_GE(r.min.y, kMargin) << where;
    // For Portrait, 720 by 1280, the right edge may reach 712 and the bottom 1272.
    EXPECT_LE(r.max.x, shape.width - kMargin) << where;
    EXPECT_LE(r.max.y, shape.height - kMargin) << where;
  }
}

TEST_P(HudShapes, TheStocksAndLevelsAreOnScreenFromTheStart) {
  sv::Scene& scene = game->scene();
  for (const char* path : {"/Canvas/MeatPanel/ZebraMeat/Count", "/Canvas/Bars/CapacityLevel",
                           "/Canvas/Bars/SpeedLevel", "/Canvas/PowerPanel/PowerAmountText"}) {
    sv::Object* o = scene.Find(path);
    ASSERT_NE(o, nullptr) << path;
    // Unlike activeSelf, this also fails when a parent is switched off.
    EXPECT_TRUE(o->activeInHierarchy()) << path;
    EXPECT_FALSE(o->GetComponent<sv::Text>()->text.empty()) << path;
  }
  EXPECT_EQ(scene.Find("/Canvas/Bars/CapacityLevel")->GetComponent<sv::Text>()->text, "Lvl. 1");
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Windows, HudShapes,
                         ::testing::Values(Shape{"Portrait", 720, 1280},
                                           Shape{"Landscape", 1280, 720},
                                           Shape{"Square", 900, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
