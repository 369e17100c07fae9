// The lion world's HUD at the window shapes a player meets: every picture
// and text of the screen canvas, panels included, lies inside the window
// with a margin, its pieces never overlap, and the stocks and levels it must
// show are there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "tests/scenarios/foundation/in_process_game.h"

namespace {

// One window size the parameterized tests run at. The name ends up as the suffix of the generated
// test name, as in Windows/HudShapes.<test>/Square, so it has to be unique within a suite and made
// of letters, digits or underscores.
struct Shape {
  const char* name;
  int width, height;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shape.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// Window pixels kept clear at every edge.
constexpr float kMargin = 8.f;

// Panels that come and go, shown here so that they are measured too.
const char* const kShownForTheCheck[] = {
    "/Canvas/UpgradePanel", "/Canvas/NoPowerPanel", "/Canvas/NotEnoughMeatPanel",
    "/Canvas/MeatPanel/OstrichMeat", "/Canvas/MeatPanel/BuffaloMeat"};

// GoogleTest builds a new fixture for each test and shape, so each one starts its own game in
// SetUp. Panels switched on, texts overwritten and window sizes set by one test therefore do not
// reach the next.
class HudShapes : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    app::Options o;
    o.scene = 1;
    o.frames = 3;
    run = std::make_unique<scenario::InProcessGame>(o, "savanna-hud");
  }
  // Every drawn element under the screen canvases.
  void Collect(sv::Object& o, std::vector<sv::Object*>& out) {
    // An inactive object hides its whole subtree, so the walk stops here. For this reason a panel
    // that starts hidden has to be activated before the collection, or it goes unmeasured.
    if (!o.activeSelf()) return;
    const auto* img = o.GetComponent<sv::Image>();
    const auto* text = o.GetComponent<sv::Text>();
    // An enabled Text with an empty string draws nothing, so its box does not count. An object
    // carrying both an Image and a Text is added once.
    if ((img && img->enabled()) || (text && text->enabled() && !text->text.empty())) {
      out.push_back(&o);
    }
    // Children are visited even when the object itself draws nothing, since plain containers hold
    // many of the drawn pieces.
    for (const sv::Transform* c : o.transform.children()) Collect(c->gameObject(), out);
  }
  app::GameApp& Game() { return run->app(); }
  std::unique_ptr<scenario::InProcessGame> run;
};

TEST_P(HudShapes, EveryPictureAndTextLiesInsideTheWindowWithAMargin) {
  const Shape& shape = GetParam();
  sv::Scene& scene = Game().scene();
  sv::Screen* screen = scene.Get<sv::Screen>();
  ASSERT_NE(screen, nullptr);
  // No frame runs between this change and the measuring, so the test relies on ScreenRectOf
  // working from the size held here at the moment of the call.
  screen->width = shape.width;
  screen->height = shape.height;
  for (const char* path : kShownForTheCheck) {
    sv::Object* o = scene.Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->SetActive(true);
  }
  std::vector<sv::Object*> drawn;
  for (sv::Canvas* c : scene.FindObjectsOfType<sv::Canvas>()) {
    // A world-space canvas is placed in the scene and moves with the camera's view, so the window
    // margin means nothing for it.
    if (!c->worldSpace()) Collect(c->gameObject(), drawn);
  }
  // Guards against an empty pass: had the walk found nothing, the loop below would check nothing
  // and succeed.
  ASSERT_GT(drawn.size(), 20u);
  for (sv::Object* o : drawn) {
    const sv::UiRect r = sv::ScreenRectOf(*o);
    const std::string where = o->name + " at " + std::to_string(r.min.x) + "," +
                              std::to_string(r.min.y) + " .. " + std::to_string(r.max.x) + "," +
                              std::to_string(r.max.y);
    EXPECT_GE(r.min.x, kMargin) << where;
    EXPECT_GE(r.min.y, kMargin) << where;
    // For the 720 by 1280 shape x must stay within 8 to 712 and y within 8 to 1272; an edge
    // exactly on the margin passes.
    EXPECT_LE(r.max.x, shape.width - kMargin) << where;
    EXPECT_LE(r.max.y, shape.height - kMargin) << where;
  }
}

// Nothing is activated here first, so the test sees the HUD as the game brings it up. It asks
// activeInHierarchy because a label that is itself active still vanishes under a hidden parent.
TEST_P(HudShapes, TheStocksAndLevelsAreOnScreenFromTheStart) {
  sv::Scene& scene = Game().scene();
  for (const char* path : {"/Canvas/MeatPanel/ZebraMeat/Count", "/Canvas/Bars/CapacityLevel",
                           "/Canvas/Bars/SpeedLevel", "/Canvas/PowerPanel/PowerAmountText"}) {
    sv::Object* o = scene.Find(path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_TRUE(o->activeInHierarchy()) << path;
    EXPECT_FALSE(o->GetComponent<sv::Text>()->text.empty()) << path;
  }
  EXPECT_EQ(scene.Find("/Canvas/Bars/CapacityLevel")->GetComponent<sv::Text>()->text, "Lvl. 1");
}

// The union of the named elements' rectangles on screen (one HUD piece).
sv::UiRect Piece(sv::Scene& scene, std::initializer_list<const char*> paths) {
  // Starts inverted so that the first rectangle replaces both corners. Joining (10,10)-(50,30)
  // with (40,5)-(60,25) gives (10,5)-(60,30). If no path is found the result stays inverted and
  // passes both the bounds and the overlap checks, so the expectation in the loop is what reports
  // the missing element.
  sv::UiRect u{sv::Vec2(1e9f), sv::Vec2(-1e9f)};
  for (const char* path : paths) {
    sv::Object* o = scene.Find(path);
    // An ASSERT macro returns void and cannot be used in a function with a result, hence the
    // expectation followed by a skip.
    EXPECT_NE(o, nullptr) << path;
    if (!o) continue;
    const sv::UiRect r = sv::ScreenRectOf(*o);
    u.min = glm::min(u.min, r.min);
    u.max = glm::max(u.max, r.max);
  }
  return u;
}

// Two rectangles are apart as soon as one axis separates them, even if they overlap on the other.
// Shared edges count as apart: one ending at x = 100 and one starting at x = 100 do not overlap.
bool Apart(const sv::UiRect& a, const sv::UiRect& b) {
  return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
}

// A suite of its own, so that it can have its own list of shapes. It inherits the game and helpers
// of HudShapes but not its tests, which stay registered under that suite.
class HudPieces : public HudShapes {};

TEST_P(HudPieces, AtLevelTwoWithFiveDigitsOfPowerNeverOverlap) {
  const Shape& shape = GetParam();
  sv::Scene& scene = Game().scene();
  sv::Screen* screen = scene.Get<sv::Screen>();
  screen->width = shape.width;
  screen->height = shape.height;
  // All three meat counters show from level 2 on.
  for (const char* path : {"/Canvas/MeatPanel/OstrichMeat", "/Canvas/MeatPanel/BuffaloMeat"}) {
    scene.Find(path)->SetActive(true);
  }
  sv::Object* power = scene.Find("/Canvas/PowerPanel/PowerAmountText");
  sv::Text* label = power->GetComponent<sv::Text>();
  label->text = "12345";
  // Five digits of the bold face (at most 0.7 of the size each) fit their box.
  const float pixels = sv::ScreenRectOf(*scene.Find("/Canvas/PowerPanel")).size().y / 120.f;
  // The panel's height is taken as 120 canvas units, which gives the pixels per unit. With a panel
  // 60 pixels tall that is 0.5, so a font size of 40 needs a box at least 5 * 0.7 * 40 * 0.5 = 70
  // pixels wide.
  EXPECT_GE(sv::ScreenRectOf(*power).size().x, 5 * 0.7f * label->fontSize * pixels);
  // Window pixels per canvas unit for this shape, needed because the banner is no scene object and
  // its rectangle is built by hand. At a scale of 0.5 it covers the lowest 75 pixels.
  const float scale = scene.Find("/Canvas")->GetComponent<sv::Canvas>()->ScaleFactor(
      sv::Vec2(float(shape.width), float(shape.height)));
  struct Named {
    const char* name;
    sv::UiRect rect;
  };
  // These can be on screen together, so each must be clear of the others. Piece does not look at
  // the active flag, which is why the panels in the later groups are measured without being shown.
  const std::vector<Named> always = {
      {"health bar", Piece(scene, {"/Canvas/Bars/HealthBar", "/Canvas/Bars/HealthBar/Icon"})},
      {"energy bar", Piece(scene, {"/Canvas/Bars/EnergyBar", "/Canvas/Bars/EnergyBar/Icon"})},
      {"speed row", Piece(scene, {"/Canvas/Bars/SpeedIcon", "/Canvas/Bars/SpeedCaption",
                                  "/Canvas/Bars/SpeedLevel"})},
      {"carry row", Piece(scene, {"/Canvas/Bars/CapacityIcon", "/Canvas/Bars/CapacityCaption",
                                  "/Canvas/Bars/CapacityLevel"})},
      {"power", Piece(scene, {"/Canvas/PowerPanel"})},
      {"zebra meat", Piece(scene, {"/Canvas/MeatPanel/ZebraMeat"})},
      {"ostrich meat", Piece(scene, {"/Canvas/MeatPanel/OstrichMeat"})},
      {"buffalo meat", Piece(scene, {"/Canvas/MeatPanel/BuffaloMeat"})},
      {"joystick", Piece(scene, {"/Canvas/JoystickCanvas/Joystick/Background"})},
      // The ad banner: a strip 150 canvas units tall along the bottom.
      {"banner", sv::UiRect{sv::Vec2(0.f), sv::Vec2(float(shape.width), 150.f * scale)}}};
  // Station panels come one at a time; a message may show over any of them.
  const std::vector<Named> stations = {
      {"upgrade panel", Piece(scene, {"/Canvas/UpgradePanel"})},
      {"breed panel", Piece(scene, {"/Canvas/BreedPanel"})},
      {"extension panel", Piece(scene, {"/Canvas/ExtensionPanel"})}};
  const std::vector<Named> messages = {
      {"no power", Piece(scene, {"/Canvas/NoPowerPanel"})},
      {"not enough meat", Piece(scene, {"/Canvas/NotEnoughMeatPanel"})},
      {"coming soon", Piece(scene, {"/Canvas/ComingSoonPanel"})}};
  // The bound is the bare window, without kMargin, because the banner reaches from edge to edge
  // and would fail any margin.
  auto inside = [&](const Named& n) {
    EXPECT_GE(n.rect.min.x, 0.f) << n.name;
    EXPECT_GE(n.rect.min.y, 0.f) << n.name;
    EXPECT_LE(n.rect.max.x, float(shape.width)) << n.name;
    EXPECT_LE(n.rect.max.y, float(shape.height)) << n.name;
  };
  auto apart = [](const std::vector<Named>& a, const std::vector<Named>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
      // The addresses tell whether a group is compared with itself. If so, k starts after i, which
      // skips an element against itself and visits each pair once: the ten entries of always give
      // 45 pairs. Passing a copy instead of the same vector would compare each element with its
      // twin and fail.
      for (size_t k = &a == &b ? i + 1 : 0; k < b.size(); ++k) {
        EXPECT_TRUE(Apart(a[i].rect, b[k].rect)) << a[i].name << " and " << b[k].name;
      }
    }
  };
  // The tutorial's hint line under the arrow steps aside for a station panel.
  const std::vector<Named> hint = {{"hint", Piece(scene, {"/HintCanvas/HintPanel"})}};
  for (const auto* group : {&always, &stations, &messages, &hint}) {
    for (const Named& n : *group) inside(n);
  }
  apart(hint, always);
  apart(hint, messages);
  apart(always, always);
  apart(always, stations);
  apart(always, messages);
  // Station panels are not compared with one another, nor messages with one another, so those may
  // share a place. A message can appear while a station panel is open, so these two groups need
  // separate room.
  apart(stations, messages);
}

INSTANTIATE_TEST_SUITE_P(Windows, HudShapes,
                         ::testing::Values(Shape{"Portrait", 720, 1280},
                                           Shape{"SmallPortrait", 540, 960},
                                           Shape{"Landscape", 1280, 720},
                                           Shape{"WideLandscape", 1920, 1080},
                                           Shape{"Square", 900, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

// The four shapes of phones and desktops, upright and turned.
INSTANTIATE_TEST_SUITE_P(Windows, HudPieces,
                         ::testing::Values(Shape{"Portrait", 720, 1280},
                                           Shape{"SmallPortrait", 540, 960},
                                           Shape{"Landscape", 1280, 720},
                                           Shape{"WideLandscape", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
