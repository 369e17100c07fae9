// The windowed path under Xvfb: known scenes put known colours where they
// belong, a full scene is neither blank nor one colour, screenshots are
// PNGs of the last frame, and window events reach the game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/photo_mode.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/render/test_scenes.h"
#include "tests/engine/render/x_window.h"

namespace sv {
namespace {

// The size behind every pixel sum in these tests: a canvas of 1080 x 1920 units scales to it by
// exactly two thirds, so 150 canvas units are 100 pixels.
constexpr int kW = 720, kH = 1280;

struct Frame {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  // Takes shares of the width and height, not pixels, and returns channels in 0..255 without the
  // alpha. At 720 x 1280, At(0.5, 0.5) reads x = 360, y = 640, which starts at byte (640 * 720 +
  // 360) * 4 = 1844640. The clamp lets a share of 1 read the last column or row instead of running
  // past it; the frame must hold at least one pixel.
  Vec3 At(float fx, float fy) const {
    int x = std::clamp(int(fx * float(w)), 0, w - 1), y = std::clamp(int(fy * float(h)), 0, h - 1);
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return Vec3(p[0], p[1], p[2]);
  }
  // Counts the pixels the predicate accepts, adding each bool as 0 or 1. It steps four bytes at a
  // time and ignores alpha, so predicates see the same 0..255 colours as At.
  int Count(const std::function<bool(Vec3)>& pred) const {
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4) n += pred(Vec3(px[i], px[i + 1], px[i + 2]));
    return n;
  }
};

// Overrides only the size and window flags, so whatever else the caller put in the options, such
// as a class name or an icon, is kept. A failure is reported here but still returns null, because
// a fatal assertion cannot be used in a function that returns a value; callers must check.
std::unique_ptr<Renderer> MakeRenderer(RenderOptions o = {}) {
  o.width = kW;
  o.height = kH;
  o.fitToDisplay = false;
  o.hidden = true;
  o.vsync = false;
  std::string error;
  auto r = CreateRenderer(o, &error);
  EXPECT_NE(r, nullptr) << "no window under Xvfb: " << error;
  return r;
}

// One renderer serves a whole suite, while each test gets a fresh scene and material library.
// Every suite derived from this fixture runs SetUpTestSuite again, which replaces the pointer that
// the suite before it deleted.
class Display : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetLogQuiet(true);
    RegisterRenderTypes();
    renderer_ = MakeRenderer().release();
  }
  static void TearDownTestSuite() { delete renderer_; }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so bodies may use the renderer
    // unchecked. TearDown still runs, which is why it tests the pointer again.
    if (!renderer_) GTEST_FAIL() << "the renderer could not start";
    lib_ = InstallMaterials(scene_);
    Material red;
    red.name = "TestRed";
    red.emission = Vec3(1.f, 0.f, 0.f);
    red.flash = 1.f;  // the colour shows exactly, unlit
    lib_->Add(red);
    // Copied after red is filled in, so blue inherits the full flash and is drawn just as exactly.
    Material blue = red;
    blue.name = "TestBlue";
    blue.emission = Vec3(0.f, 0.f, 1.f);
    lib_->Add(blue);
    renderer_->Install(scene_);
  }
  void TearDown() override {
    // The renderer outlives the scene, so it has to let go of it here, before the fixture's
    // members are destroyed.
    if (renderer_) renderer_->Uninstall();
  }
  // The installed renderer draws as part of the scene's tick, so ticking and then reading back
  // gives the last of the frames. Simulated time moves on as well: the default of three frames is
  // 0.05 seconds.
  Frame Draw(int frames = 3) {
    for (int i = 0; i < frames; ++i) scene_.Tick(1.f / 60.f);
    Frame f;
    EXPECT_TRUE(renderer_->ReadPixels(f.px, f.w, f.h));
    return f;
  }
  // A box two units wide at the origin, seen from six units away. Its front face is five units
  // off, where half the view is 5 * tan(30°) = 2.89 units high, so it covers about 0.33 to 0.67 of
  // the height and 0.19 to 0.81 of the width. Fog is off because it would mix into the colour.
  MeshRenderer* BoxInFront(const char* material) {
    scene_.CreateObject("Settings")->AddComponent<RenderSettings>()->fog = false;
    render_test::AddCamera(scene_, Vec3(0.f, 0.f, -6.f), Vec3(0.f), 60.f);
    auto* box = scene_.CreateObject("Box")->AddComponent<MeshRenderer>();
    box->shape = "box";
    box->size = Vec3(2.f);
    box->material = material;
    return box;
  }
  // All elements of a test share one canvas, made on the first call and found by path afterwards.
  // The size is in canvas units, and an element whose anchors are left alone sits at the centre of
  // the screen.
  Object* UiElement(const char* name, Vec2 size) {
    Object* canvas = scene_.Find("/Canvas");
    if (!canvas) {
      canvas = scene_.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
    }
    Object* o = scene_.CreateObject(name, canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    return o;
  }
  static Renderer* renderer_;
  Scene scene_;
  std::unique_ptr<MaterialLibrary> lib_;
};
Renderer* Display::renderer_ = nullptr;

// Compares channel by channel and includes the limit. With the default of 12, (245, 8, 0) is near
// pure red because its differences are 10, 8 and 0, while (240, 0, 0) is not, being off by 15.
// When a test expects false, one channel outside the limit is enough.
bool Near(Vec3 got, Vec3 want, float tol = 12.f) {
  return glm::all(glm::lessThanEqual(glm::abs(got - want), Vec3(tol)));
}
const Vec3 kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255);

// --- known colours where they belong ---------------------------------------

struct Spot {
  float x, y;  // share of the frame's width and height, from the top left
  Vec3 color;
  bool there;  // the colour must be there (true) or must not (false)
};

struct KnownScene {
  const char* name;
  std::function<void(Display&)> build;
  std::vector<Spot> spots;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name rather
// than as raw bytes.
void PrintTo(const KnownScene& c, std::ostream* os) { *os << c.name; }

// The helpers are protected in Display, and the table's lambdas are not members, so they reach
// them through these public wrappers. The lambdas cast their Display& down to this class, which
// holds because only this suite runs them.
class KnownColours : public Display, public testing::WithParamInterface<KnownScene> {
 public:
  // The fixture's helpers, for the table's builders.
  MeshRenderer* Box(const char* m) { return BoxInFront(m); }
  Object* Element(const char* n, Vec2 s) { return UiElement(n, s); }
};

TEST_P(KnownColours, AppearWhereTheSceneDrawsThem) {
  GetParam().build(*this);
  Frame f = Draw();
  // The size is asserted before any spot is read, since the spots were worked out for this shape
  // of window. The spot checks are not fatal, so one run reports all the wrong ones.
  ASSERT_EQ(f.w, kW);
  ASSERT_EQ(f.h, kH);
  for (const Spot& s : GetParam().spots) {
    Vec3 got = f.At(s.x, s.y);
    EXPECT_EQ(Near(got, s.color), s.there)
        << "at (" << s.x << ", " << s.y << ") got " << got.r << "," << got.g << "," << got.b;
  }
}

// Canvas units: 1080 x 1920 scaled to the 720 x 1280 window (two thirds).
INSTANTIATE_TEST_SUITE_P(
    Cases, KnownColours,
    testing::Values(
        KnownScene{
            "RedBoxAtTheCentre",
            [](Display& d) { static_cast<KnownColours&>(d).Box("TestRed"); },
            {{0.5f, 0.5f, kRed, true}, {0.05f, 0.05f, kRed, false}, {0.5f, 0.95f, kRed, false}}},
        KnownScene{"FillShowsOnlyTheBottomHalf",
                   [](Display& d) {
                     // Both spots lie on the box's front, which covers about 0.33 to 0.67 of the
                     // height, so red missing at 0.4 can only come from the fill.
                     static_cast<KnownColours&>(d).Box("TestRed")->SetFloat("fill", 0.5f);
                   },
                   {{0.5f, 0.6f, kRed, true}, {0.5f, 0.4f, kRed, false}}},
        KnownScene{
            "TextLabel",
            [](Display& d) {
              // The label is 600 pixels wide, from 0.08 to 0.92 of the width, so the spots at 0.3
              // and 0.7 are inside it. They must stay free of green: only the single stroke in the
              // middle is drawn, not the label's rectangle.
              auto* t = static_cast<KnownColours&>(d)
                            .Element("Label", Vec2(900.f, 500.f))
                            ->AddComponent<Text>();
              t->text = "I";
              t->fontSize = 300.f;
              t->color = Vec4(0.f, 1.f, 0.f, 1.f);
            },
            {{0.5f, 0.5f, kGreen, true}, {0.3f, 0.5f, kGreen, false}, {0.7f, 0.5f, kGreen, false}}},
        KnownScene{"HalfFilledImage",
                   [](Display& d) {
                     auto* img = static_cast<KnownColours&>(d)
                                     .Element("Bar", Vec2(600.f, 200.f))
                                     ->AddComponent<Image>();
                     img->color = Vec4(0.f, 0.f, 1.f, 1.f);
                     img->fillMethod = FillMethod::Horizontal;
                     img->SetFillAmount(0.5f);
                   },
                   // The bar spans 0.222..0.778 of the width; its left half is drawn.
                   {{0.3f, 0.5f, kBlue, true},
                    {0.45f, 0.5f, kBlue, true},
                    {0.55f, 0.5f, kBlue, false},
                    {0.7f, 0.5f, kBlue, false}}},
        KnownScene{"RadialQuarterFromTheTop",
                   [](Display& d) {
                     // The square is 400 pixels wide and covers 0.22 to 0.78 of the width and 0.34
                     // to 0.66 of the height. Each of the four spots falls in a different quarter
                     // of it, so a wrong origin, direction or amount shows up in at least one.
                     auto* img = static_cast<KnownColours&>(d)
                                     .Element("Ring", Vec2(600.f, 600.f))
                                     ->AddComponent<Image>();
                     img->color = Vec4(0.f, 0.f, 1.f, 1.f);
                     img->fillMethod = FillMethod::Radial360;
                     img->fillOrigin = 2;  // top, clockwise: the upper right quarter
                     img->SetFillAmount(0.25f);
                   },
                   {{0.6f, 0.45f, kBlue, true},
                    {0.4f, 0.45f, kBlue, false},
                    {0.6f, 0.55f, kBlue, false},
                    {0.4f, 0.55f, kBlue, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Station counters sit below the HUD: a world-space canvas that would cover a
// HUD picture slides down until it clears it and shows in full; one that
// cannot clear it within a quarter of the screen fades as a whole.
TEST_F(Display, AWorldCounterOverTheHudSlidesBelowItOrFades) {
  scene_.CreateObject("Settings")->AddComponent<RenderSettings>()->fog = false;
  render_test::AddCamera(scene_, Vec3(0.f, 0.f, -6.f), Vec3(0.f), 60.f);
  // A HUD square in the top left corner: 133 pixels about (100, 100).
  Object* hud = UiElement("Hud", Vec2(200.f));
  RectTransform* hr = hud->GetComponent<RectTransform>();
  // Anchored to the top left corner with y pointing up, so (150, -150) units puts the centre 100
  // pixels in and 100 down. The square then covers pixels 33 to 167 both ways.
  hr->anchorMin = hr->anchorMax = Vec2(0.f, 1.f);
  hr->anchoredPosition = Vec2(150.f, -150.f);
  hud->AddComponent<Image>()->color = Vec4(1.f, 0.f, 0.f, 1.f);
  // Two counters of about 370 pixels: one about (200, 200), one about (360, 900).
  auto counter = [&](const char* name, Vec3 at) {
    Object* c = scene_.CreateObject(name);
    c->transform.SetPosition(at);
    // At this scale the 200 unit picture is two world units wide. Six units from the camera a
    // world unit is about 185 pixels, which gives the 370.
    c->transform.SetLocalScale(Vec3(0.01f));
    c->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    Object* back = scene_.CreateObject("Back", c);
    back->AddComponent<RectTransform>()->sizeDelta = Vec2(200.f);
    back->AddComponent<Image>()->color = Vec4(0.f, 0.f, 1.f, 1.f);
  };
  counter("Covering", Vec3(-0.866f, 2.38f, 0.f));
  counter("Clear", Vec3(0.f, -1.407f, 0.f));
  Frame f = Draw();
  EXPECT_TRUE(Near(f.At(100.f / kW, 100.f / kH), kRed)) << "the HUD stays on top";
  // The counter first covers about 15 to 385 both ways. Clearing the square's lower edge at 167
  // moves it down some 152 pixels, under the quarter screen of 320, to about 167 to 537. Row 450
  // is therefore blue only if it really slid.
  EXPECT_TRUE(Near(f.At(200.f / kW, 450.f / kH), kBlue)) << "slid below the HUD, in full";
  EXPECT_TRUE(Near(f.At(360.f / kW, 900.f / kH), kBlue));
  // A HUD column down the whole left side leaves it nowhere to go.
  hr->anchoredPosition = Vec2(150.f, 0.f);
  // Anchors spread over the full height with a size of 0 in y make the column as tall as the
  // screen, at pixels 33 to 167 across. The clear counter begins at about 175, so it still misses
  // the column and must stay in full colour.
  hr->anchorMin = Vec2(0.f, 0.f);
  hr->anchorMax = Vec2(0.f, 1.f);
  hr->sizeDelta = Vec2(200.f, 0.f);
  f = Draw();
  // This pixel is right of the column but within the place the covering counter had, so it shows
  // the counter and not the HUD. The wide limit of 60 asks for a plain fade rather than a slight
  // tint.
  const Vec3 faded = f.At(300.f / kW, 250.f / kH);
  EXPECT_FALSE(Near(faded, kBlue, 60.f)) << faded.r << "," << faded.g << "," << faded.b;
  EXPECT_TRUE(Near(f.At(360.f / kW, 900.f / kH), kBlue));
}

TEST_F(Display, SwappingOneRenderersMaterialChangesItsColour) {
  MeshRenderer* box = BoxInFront("TestRed");
  EXPECT_TRUE(Near(Draw().At(0.5f, 0.5f), kRed));
  // The box has already been drawn in red, so the swap has to take effect on a renderer that is in
  // use.
  box->SetMaterial("TestBlue");
  EXPECT_TRUE(Near(Draw().At(0.5f, 0.5f), kBlue));
}

TEST_F(Display, ASharedMaterialsParameterReachesEveryUser) {
  BoxInFront("TestRed");
  // The change is made on the library's material and nothing is set on the box, so it can only
  // reach the picture through the shared entry.
  lib_->Find("TestRed")->SetFloat("flash", 0.f);  // lit now: no longer pure red
  Vec3 lit = Draw().At(0.5f, 0.5f);
  EXPECT_FALSE(Near(lit, kRed, 4.f));
}

// Effects over a night sky, so only they can light pixels.
struct EffectCase {
  const char* name;
  const char* effect;
  // Must reject the sky as well as accept the effect, because the same predicate has to count zero
  // once the effect is switched off.
  std::function<bool(Vec3)> lit;
  int atLeast;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class Effects : public Display, public testing::WithParamInterface<EffectCase> {};

TEST_P(Effects, ShowOverADarkSky) {
  auto* settings = scene_.CreateObject("Settings")->AddComponent<RenderSettings>();
  settings->skyTop = settings->skyHorizon = Vec3(0.02f, 0.02f, 0.05f);
  settings->fog = false;
  render_test::AddCamera(scene_, Vec3(0.f, 1.f, -5.f), Vec3(0.f, 1.f, 0.f), 60.f);
  Object* o = scene_.CreateObject("Effect");
  o->transform.SetPosition(Vec3(0.f, 0.5f, 0.f));
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->effect = GetParam().effect;
  ps->loop = true;
  ps->Play();
  // Twenty frames are a third of a second, which gives the particles time to appear and spread
  // before they are counted.
  EXPECT_GE(Draw(20).Count(GetParam().lit), GetParam().atLeast);
  ps->gameObject().SetActive(false);  // gone with its object
  EXPECT_EQ(Draw(2).Count(GetParam().lit), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Effects,
    testing::Values(
        // Additive: light added to what lies behind.
        EffectCase{"Sparkles", "sparkles", [](Vec3 c) { return c.r > 150.f && c.g > 120.f; }, 80},
        // Blended: dark red drops.
        EffectCase{"Blood", "blood", [](Vec3 c) { return c.r > 90.f && c.g < 40.f && c.b < 40.f; },
                   80},
        EffectCase{"Splash", "splash", [](Vec3 c) { return c.b > 120.f && c.g > 100.f; }, 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Display, ATrailLeavesARibbonBehindWhatMoves) {
  auto* settings = scene_.CreateObject("Settings")->AddComponent<RenderSettings>();
  settings->skyTop = settings->skyHorizon = Vec3(0.02f, 0.02f, 0.05f);
  render_test::AddCamera(scene_, Vec3(0.f, 1.f, -6.f), Vec3(0.f, 1.f, 0.f), 60.f);
  Object* o = scene_.CreateObject("Foot");
  auto* t = o->AddComponent<TrailRenderer>();
  // Longer than the whole move, which takes 31 frames or about half a second, so no part of the
  // ribbon has expired when it is counted.
  t->time = 5.f;
  t->startWidth = t->endWidth = 0.3f;
  t->color = t->endColor = Vec4(0.f, 1.f, 0.f, 1.f);
  auto green = [](Vec3 c) { return c.g > 200.f && c.r < 60.f; };
  for (int i = 0; i <= 30; ++i) {
    // One frame is drawn at each of the 31 positions from x = -2 to 2, because the trail has to
    // see the object on its way. A single jump would not exercise the path between.
    o->transform.SetPosition(Vec3(-2.f + 4.f * float(i) / 30.f, 1.f, 0.f));
    Draw(1);
  }
  EXPECT_GT(Draw(1).Count(green), 2000);
  // Emission stops before the clear, so the next frame cannot add new points and the count must be
  // exactly zero.
  t->emitting = false;
  t->Clear();
  EXPECT_EQ(Draw(1).Count(green), 0);
}

TEST_F(Display, TheSavannaIsNeitherBlankNorOneColour) {
  render_test::BuildSavanna(scene_, 40, 400, true);
  Frame f = Draw(5);
  std::map<uint32_t, int> colours;
  for (size_t i = 0; i < f.px.size(); i += 4) {
    // Packs the three channels into one key, red lowest: (255, 0, 0) becomes 255 and (0, 1, 0)
    // becomes 256. Alpha is left out, so it cannot make equal colours look different.
    ++colours[uint32_t(f.px[i]) | uint32_t(f.px[i + 1]) << 8 | uint32_t(f.px[i + 2]) << 16];
  }
  EXPECT_GT(colours.size(), 500u);
  int most = 0;
  for (const auto& [c, n] : colours) most = std::max(most, n);
  EXPECT_LT(most, f.w * f.h / 3) << "one colour covers a third of the frame";
  EXPECT_GT(renderer_->stats().drawCalls, 5);
  EXPECT_GT(renderer_->stats().uiQuads, 20) << "the HUD is drawn";
}

TEST_F(Display, ScreenshotWritesTheLastFrameAsAPng) {
  BoxInFront("TestRed");
  Frame f = Draw();
  // The test does not create this folder, so saving has to do it when it is absent.
  std::string path = testing::TempDir() + "/render_shot/last.png";
  std::string error;
  ASSERT_TRUE(renderer_->SaveScreenshot(path, &error)) << error;
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels gives RGBA whatever the file stores, with n receiving the file's own
  // count. The indexing below relies on that.
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  // Top row first, as images are read: the same pixels as the frame.
  for (auto [fx, fy] : {std::pair{0.5f, 0.5f}, std::pair{0.1f, 0.05f}, std::pair{0.5f, 0.97f}}) {
    int x = int(fx * float(w)), y = int(fy * float(h));
    Vec3 p(png[(y * w + x) * 4], png[(y * w + x) * 4 + 1], png[(y * w + x) * 4 + 2]);
    // Exact equality is fair here: PNG loses nothing, and both sides work out the pixel from the
    // same shares.
    EXPECT_EQ(p, f.At(fx, fy));
  }
  stbi_image_free(png);
  // No folder can be made under /proc, so this save must fail and say why.
  EXPECT_FALSE(renderer_->SaveScreenshot("/proc/no/such/dir/x.png", &error));
  EXPECT_FALSE(error.empty());
}

// "photo-YYYYMMDD-HHMMSS.png", or with "-N" before ".png".
bool TimedPhotoName(const std::string& n) {
  // Checks the length before it reads, so a name that is too short gives false instead of an index
  // past its end.
  auto digits = [&](size_t from, size_t count) {
    if (n.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) return false;
    }
    return true;
  };
  // The prefix fills places 0 to 5, the eight digits 6 to 13, a dash 14 and the six digits 15 to
  // 20. What follows starts at 21 and is at least ".png", hence the minimum of 25. The length is
  // tested before place 14 is read.
  if (n.rfind("photo-", 0) != 0 || !digits(6, 8) || n.size() < 25 || n[14] != '-' || !digits(15, 6))
    return false;
  std::string rest = n.substr(21);
  if (rest == ".png") return true;
  // The suffix is a dash, digits and ".png", so its length less 5 is the number of digits.
  // "-2.png" has 6 characters and one digit, at place 22; a bare "-.png" has 5 and is refused.
  return rest.size() > 5 && rest[0] == '-' && digits(22, rest.size() - 5) &&
         rest.substr(rest.size() - 4) == ".png";
}

// Photo mode hides the HUD, looks at the point it is given, and writes each
// photo as a PNG of its own in the screenshots folder, named by the time.
TEST_F(Display, PhotoModeShowsTheWorldAloneAndWritesTimedPngs) {
  BoxInFront("TestRed");
  // At two thirds this is 1333 x 2667 pixels, more than the window, so it hides the box completely
  // until the HUD is gone.
  UiElement("Cover", Vec2(2000.f, 4000.f))->AddComponent<Image>()->color = Vec4(0, 1, 0, 1);
  EXPECT_TRUE(Near(Draw().At(0.5f, 0.5f), kGreen));
  std::string dir = testing::TempDir() + "/render_photo";
  // Photos left by an earlier run would otherwise take part in the choice of names.
  std::filesystem::remove_all(dir);
  PhotoMode photo(scene_, renderer_, dir + "/screenshots", [] { return Vec3(0.f, -1.f, 0.f); });
  ASSERT_TRUE(photo.Enter());
  EXPECT_TRUE(Near(Draw().At(0.5f, 0.5f), kRed)) << "the cover is part of the HUD";
  // Taken back to back, these usually fall in the same second, where the time alone would give
  // both the same name.
  std::string first = photo.TakePhoto(), second = photo.TakePhoto();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second) << "two photos in one second keep both";
  for (const std::string& p : {first, second}) {
    EXPECT_EQ(std::filesystem::path(p).parent_path(), std::filesystem::path(dir) / "screenshots");
    EXPECT_TRUE(TimedPhotoName(std::filesystem::path(p).filename().string())) << p;
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(p.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr) << p;
    EXPECT_EQ(w, kW);
    stbi_image_free(png);
  }
  photo.Exit();
  EXPECT_TRUE(Near(Draw().At(0.5f, 0.5f), kGreen)) << "the HUD is back";
}

TEST_F(Display, EveryQualityPresetDrawsTheScene) {
  BoxInFront("TestRed");
  // The renderer is shared by the suite and the preset is not put back, so the order matters:
  // medium is the last one set.
  for (const char* q : {"low", "high", "medium"}) {
    renderer_->SetQuality(QualityPresetNamed(q));
    EXPECT_TRUE(Near(Draw().At(0.5f, 0.5f), kRed)) << q;
  }
}

// --- the game itself, windowed, as scripts/play starts it ---------------------

#ifdef SAVANNA_GAME_BINARY
TEST(TheGame, ShowsTheLionWorldInAWindowAndSavesTheLastFrame) {
  std::string dir = testing::TempDir() + "/render_game";
  // Emptied first, so a picture left by an earlier run cannot stand in for one the game failed to
  // write.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string shot = dir + "/last.png";
  std::string cmd = std::string(SAVANNA_GAME_BINARY) + " --data-dir " + dir +
                    " --scene 1 --frames 40 --mute --window 720x1280 --screenshot " + shot + " > " +
                    dir + "/out.txt 2>&1";
  // The game runs as a separate process, and a zero result means that it ran its 40 frames and
  // ended normally. Its output goes to a file that the failure message points to.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << dir << "/out.txt";
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
  std::map<uint32_t, int> colours;
  for (int i = 0; i < w * h; ++i) {
    ++colours[uint32_t(png[i * 4]) | uint32_t(png[i * 4 + 1]) << 8 |
              uint32_t(png[i * 4 + 2]) << 16];
  }
  stbi_image_free(png);
  EXPECT_GT(colours.size(), 500u) << "not blank";
  int most = 0;
  for (const auto& [c, k] : colours) most = std::max(most, k);
  EXPECT_LT(most, w * h / 3) << "not one colour";
}
#endif

// --- window events (a window of their own: closing it ends it) -------------

TEST(Window, ClosingItEndsTheLoopAndEveryRebindableKeyReachesTheGame) {
  // These tests do not use the Display fixture, so they repeat its setup and own their renderer.
  // The quit event below ends that renderer's loop, which a shared one would carry into other
  // tests.
  SetLogQuiet(true);
  RegisterRenderTypes();
  auto r = MakeRenderer();
  ASSERT_NE(r, nullptr);
  Scene scene;
  auto input = InstallInput(scene);
  r->Install(scene);
  scene.Tick(1.f / 60.f);
  int seen = 0;
  r->SetEventHandler([&](const SDL_Event&) { ++seen; });

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // Both the symbol and the scancode are filled in, as in a real key press.
  key.key.keysym.sym = SDLK_w;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&key);
  // The order is push, pump, tick: pumping takes the event from SDL's queue, and the key is looked
  // up after the scene has run a frame. True means that the loop should go on.
  EXPECT_TRUE(r->PumpEvents());
  scene.Tick(1.f / 60.f);
  EXPECT_TRUE(input->input().GetKey(KeyCode::W)) << "keys reach the game's input";
  // At least one, not exactly one, because SDL may deliver window events of its own along with the
  // key.
  EXPECT_GE(seen, 1);

  // F11 and F12 are the game's keys to bind, not the window's.
  for (auto [sym, code, name] : {std::tuple{SDLK_F11, SDL_SCANCODE_F11, KeyCode::F11},
                                 std::tuple{SDLK_F12, SDL_SCANCODE_F12, KeyCode::F12}}) {
    SDL_Event f{};
    f.type = SDL_KEYDOWN;
    f.key.keysym.sym = sym;
    f.key.keysym.scancode = code;
    SDL_PushEvent(&f);
    EXPECT_TRUE(r->PumpEvents());
    scene.Tick(1.f / 60.f);
    EXPECT_TRUE(input->input().GetKey(name));
  }
  // Neither key may have switched the window to full screen on its way to the game.
  EXPECT_FALSE(r->fullscreen());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(r->PumpEvents());
  EXPECT_TRUE(r->quitRequested());
  // The scene is declared after the renderer and so is destroyed first; the renderer must be
  // detached from it before that.
  r->Uninstall();
}

// The class a desktop matches to the program's entry and the icon it
// shows, read back from the X server.
TEST(Window, CarriesItsClassAndIconOnTheDisplay) {
  SetLogQuiet(true);
  RegisterRenderTypes();
  RenderOptions o;
  o.appId = "org.example.Test";
  o.iconSize = 16;
  o.iconRgba.assign(16 * 16 * 4, 0);
  // Sets only the alpha byte of each pixel: even pixels are transparent and odd ones opaque. The
  // alternation shows whether alpha survives the trip and stays in the right order.
  for (int i = 0; i < 16 * 16; ++i) o.iconRgba[size_t(i) * 4 + 3] = i % 2 ? 255 : 0;
  auto r = MakeRenderer(o);
  ASSERT_NE(r, nullptr);
  // SDL falls back to a window of its own when it cannot reach the X server.
  const char* driver = SDL_GetCurrentVideoDriver();
  // The null test comes first because a std::string cannot be built from a null pointer.
  if (!driver || std::string(driver) != "x11")
    GTEST_SKIP() << "the window is not on the X display (SDL drives " << (driver ? driver : "none")
                 << ")";
  // The window's requests reach the server in their own time: wait a little.
  XWindowFacts facts;
  // Up to 100 tries, 20 ms apart, wait about two seconds at most. The assignment inside the
  // condition keeps the last answer for the checks below, and pumping lets SDL carry on with its
  // window work meanwhile.
  for (int i = 0; i < 100 && !(facts = ReadXWindow(o.appId)).found; ++i) {
    r->PumpEvents();
    SDL_Delay(20);
  }
  ASSERT_TRUE(facts.found) << "no window of class " << o.appId;
  EXPECT_EQ(facts.instance, o.appId);
  EXPECT_EQ(facts.iconWidth, 16);
  EXPECT_EQ(facts.iconHeight, 16);
  // The size is asserted before the pixels are indexed. Each value holds its alpha in the top
  // eight bits, so a shift by 24 leaves 0 for pixel 0 and 255 for pixel 1, as set above.
  ASSERT_EQ(facts.iconArgb.size(), 256u);
  EXPECT_EQ(facts.iconArgb[0] >> 24, 0u) << "transparent where the icon is";
  EXPECT_EQ(facts.iconArgb[1] >> 24, 255u);
}
}  // namespace
}  // namespace sv
