// Layout and projection: the canvas scale at portrait and landscape sizes,
// anchors that keep corners in their corners, scales about pivots, screen
// positions that round-trip, screen-space moves, the draw order the renderer
// paints, and the camera's world-to-screen maths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ui_test_util.h"

namespace sv::test {
namespace {

using ::testing::ElementsAre;

// Builds canvases, elements and cameras in a scene and compares the computed positions, within
// small tolerances, with figures worked out by hand. The layout tests go from canvas units through
// the canvas's scale factor to screen pixels with y pointing up; the window is 720 by 1280 unless
// Resize changes it, which makes the scale 2/3. Further tests check the order and colours of the
// draw list and the reading of image fields from content. The camera tests at the end project
// world points onto the window and back.
class UiLayoutTest : public UiScene {
 protected:
  void Resize(int w, int h) { input->SetScreenSize(w, h); }
  static void ExpectRect(const UiRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-2f);
    EXPECT_NEAR(r.min.y, min.y, 1e-2f);
    EXPECT_NEAR(r.max.x, max.x, 1e-2f);
    EXPECT_NEAR(r.max.y, max.y, 1e-2f);
  }
};

TEST_F(UiLayoutTest, TheCanvasScaleBlendsWidthAndHeight) {
  struct Case {
    Vec2 screen;
    float match, scale;
  };
  Canvas* c = MakeCanvas("Canvas")->GetComponent<Canvas>();
  // The scale blends width / 1080 and height / 1920 as a geometric mean. At 1280 x 720 these are
  // 1.185 and 0.375, and match 0.5 gives the square root of their product, 0.667; a plain average
  // would give 0.78. Match 0 takes the width's ratio alone and match 1 the height's.
  for (Case k : {Case{{720, 1280}, 0.5f, 2.f / 3.f}, Case{{1080, 1920}, 0.f, 1.f},
                 Case{{1280, 720}, 0.5f, 2.f / 3.f},  // landscape: same size as portrait
                 Case{{1280, 720}, 0.f, 1280.f / 1080.f}, Case{{1280, 720}, 1.f, 0.375f}}) {
    c->matchWidthOrHeight = k.match;
    EXPECT_NEAR(c->ScaleFactor(k.screen), k.scale, 1e-4f) << k.screen.x << "x" << k.screen.y;
  }
}

TEST_F(UiLayoutTest, CornerAnchorsKeepElementsInTheirCornersAtAnySize) {
  Object* canvas = MakeCanvas("Canvas");
  Object* counter = Element("PowerCounter", canvas, {1, 1}, {1, 1}, {-30, -30}, {300, 120});
  auto* rt = counter->GetComponent<RectTransform>();
  // With the pivot in the top right corner, the offset of -30 places that corner, not the centre.
  // The far corner is then 30 + 300 = 330 units from the right edge and 30 + 120 = 150 from the
  // top.
  rt->pivot = {1, 1};
  // On the stretched axis sizeDelta is added to the distance between the anchors, so -120 makes
  // the bar narrower than the canvas. Vertically the anchors coincide, so 40 is the plain height,
  // centred on 60: from 40 to 80.
  Object* bar = Element("EnergyBar", canvas, {0, 0}, {1, 0}, {0, 60}, {-120, 40});
  for (Vec2 screen : {Vec2(720, 1280), Vec2(1280, 720)}) {
    Resize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    float s = canvas->GetComponent<Canvas>()->ScaleFactor(screen);
    ExpectRect(rt->screenRect(), screen - Vec2(330, 150) * s, screen - Vec2(30, 30) * s);
    // Stretched across the bottom with 60 units of margin each side.
    ExpectRect(bar->GetComponent<RectTransform>()->screenRect(), Vec2(60, 40) * s,
               Vec2(screen.x - 60 * s, 80 * s));
  }
}

TEST_F(UiLayoutTest, ScalesActAboutThePivotAndScreenPositionsRoundTrip) {
  Object* canvas = MakeCanvas("Canvas");
  Object* group = Element("Icons", canvas, {0, 0}, {0, 0}, {300, 300}, {200, 200});
  group->transform.SetLocalScale({2, 2, 1});
  Object* icon = Element("Icon", group, Vec2(0.5f), Vec2(0.5f), {50, 0}, {20, 20});
  auto* rt = icon->GetComponent<RectTransform>();
  // Group pivot (300, 300) canvas units; the icon sits 50 to its right, twice as far when scaled.
  EXPECT_NEAR(rt->screenPosition().x, (300 + 2 * 50) * 2.f / 3.f, 1e-3f);
  // The group's scale doubles the icon's size as well as its offset: 20 units become 40, so it
  // spans 400 ± 20 by 300 ± 20 canvas units before the canvas scale of 2/3.
  ExpectRect(rt->screenRect(), Vec2(380, 280) * (2.f / 3.f), Vec2(420, 320) * (2.f / 3.f));
  // Landing on a target has to allow for both the canvas scale and the group's doubling; leaving
  // out either would miss.
  for (Vec2 target : {Vec2(100, 900), Vec2(700, 10), Vec2(0, 0)}) {
    rt->SetScreenPosition(target);
    EXPECT_NEAR(rt->screenPosition().x, target.x, 1e-3f);
    EXPECT_NEAR(rt->screenPosition().y, target.y, 1e-3f);
  }
}

TEST_F(UiLayoutTest, AScreenSpaceMoveLandsTheIconOnItsTarget) {
  Object* canvas = MakeCanvas("Canvas");
  Object* counter = Element("PowerCounter", canvas, {1, 1}, {1, 1}, {-100, -100}, {80, 80});
  Object* icon = Element("PowerIcon", canvas, Vec2(0.5f), Vec2(0.5f), {0, 0}, {40, 40});
  auto* rt = icon->GetComponent<RectTransform>();
  rt->SetScreenPosition({200, 300});  // where the prey lay on screen
  // The two elements have different anchors, so their anchored positions cannot be compared;
  // screen pixels are the common ground.
  Vec2 target = counter->GetComponent<RectTransform>()->screenPosition();
  bool done = false;
  // The callback writes to a local by reference, so the tween has to finish within this test; the
  // two half-second ticks add up to its full second.
  UiTween::Move(*rt, target, 1.f).OnComplete([&] { done = true; });
  scene.Tick(0.5f, false);
  Vec2 mid = rt->screenPosition();
  // Only strictly between start and target, so the check does not depend on the easing curve.
  EXPECT_GT(mid.x, 200.f);
  EXPECT_LT(mid.x, target.x);
  scene.Tick(0.5f, false);
  EXPECT_TRUE(done);
  EXPECT_NEAR(rt->screenPosition().x, target.x, 1e-3f);
  EXPECT_NEAR(rt->screenPosition().y, target.y, 1e-3f);
}

TEST_F(UiLayoutTest, TheDrawListFollowsSortingOrderThenTheTree) {
  Object* hud = MakeCanvas("Hud", 1);
  Object* bar = Element("HealthBar", hud, Vec2(0.5f), Vec2(0.5f), {0, 0}, {400, 40});
  Object* label = scene.CreateObject("Label", bar);
  label->AddComponent<Text>()->text = "75";
  // Created after Hud but with a lower sorting order, so its Sky must come out before Hud's
  // elements.
  Object* back = MakeCanvas("Back", 0);
  Element("Sky", back, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // World-space items come ahead of the screen ones: this canvas has the highest sorting order, 5,
  // and is still first in the list.
  Object* world = MakeCanvas("FillingCanvas", 5);
  world->GetComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  Element("FillingCircle", world, Vec2(0.5f), Vec2(0.5f), {0, 0}, {100, 100});
  // An inactive element must not appear in the list at all.
  Object* hidden = Element("Hidden", hud, Vec2(0.5f), Vec2(0.5f), {0, 0}, {10, 10});
  hidden->SetActive(false);

  auto* img = bar->GetComponent<Image>();
  img->fillMethod = FillMethod::Horizontal;
  img->SetFillAmount(-0.3f);  // a health fraction below zero shows an empty bar
  EXPECT_EQ(img->fillAmount(), 0.f);

  std::vector<std::string> order;
  for (const UiDrawItem& d : ui->BuildDrawList()) {
    order.push_back(d.object->name + (d.kind == UiDrawItem::Kind::Text ? ":text" : "") +
                    (d.worldSpace ? ":world" : ""));
  }
  EXPECT_THAT(order, ElementsAre("FillingCircle:world", "Sky", "HealthBar", "Label:text"));
}

TEST_F(UiLayoutTest, APressedButtonTintsItsImage) {
  Object* canvas = MakeCanvas("Canvas");
  Object* b = Element("Button", canvas, Vec2(0.5f), Vec2(0.5f), {0, 0}, {300, 300});
  b->GetComponent<Image>()->color = {1, 0, 0, 1};
  auto* button = b->AddComponent<Button>();
  // The middle of the 720 x 1280 window, where the button is centred.
  input->scripted().SetTouch(Vec2(360, 640));
  Frame();
  ASSERT_TRUE(button->pressed());
  auto items = ui->BuildDrawList();
  ASSERT_EQ(items.size(), 1u);
  // The tint multiplies component by component, so the green and blue of a red image stay at 0.
  EXPECT_EQ(items[0].color, Vec4(1, 0, 0, 1) * button->pressedColor);
}

TEST_F(UiLayoutTest, ImageFillReadFromContentIsKeptInRange) {
  Object* o = scene.CreateObject("Ring");
  auto* img = o->AddComponent<Image>();
  SceneResolver r(scene);
  // Uses the field's registered reader directly, without a file. A number out of range is clamped,
  // 1.7 to 1, whereas an unknown enum name throws a FieldError.
  TypeOf<Image>().Field("fillAmount")->read(*img, Json(1.7), r);
  EXPECT_EQ(img->fillAmount(), 1.f);
  TypeOf<Image>().Field("fillMethod")->read(*img, Json("Radial360"), r);
  EXPECT_EQ(img->fillMethod, FillMethod::Radial360);
  EXPECT_THROW(TypeOf<Image>().Field("fillMethod")->read(*img, Json("Radial"), r), FieldError);
}

// --- camera -----------------------------------------------------------------------

class CameraTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    Object* o = scene.CreateObject("Main Camera");
    o->tag = "MainCamera";
    cam = o->AddComponent<Camera>();
  }
  Camera* cam = nullptr;
};

TEST_F(CameraTest, ProjectsTheViewOntoTheWindowWithYUp) {
  // Half of a 60 degree vertical view: tan(30°) × 10 is about 5.77, so a point that high at depth
  // 10 lies on the window's top edge.
  const float half = std::tan(30.f * kDeg2Rad) * 10.f;  // half the view's height at 10 units
  const float aspect = 720.f / 1280.f;
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  // The last case is half way to the left and bottom edges: 360 - 180 = 180 and 640 - 320 = 320.
  // The z of a screen point is its depth in world units, which ScreenToWorldPoint needs to find
  // the way back.
  for (Case c : {Case{{0, 0, 10}, {360, 640, 10}}, Case{{0, half, 10}, {360, 1280, 10}},
                 Case{{half * aspect, 0, 10}, {720, 640, 10}},
                 Case{{-half * aspect / 2, -half / 2, 10}, {180, 320, 10}}}) {
    Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - c.world), 0.f, 1e-3f);
  }
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.f);  // behind
}

TEST_F(CameraTest, FollowsItsTransform) {
  // From (5, 2, 0) looking along +x, the point (15, 2, 0) is straight ahead at 10 units, hence the
  // middle of the window and a depth of 10.
  cam->transform().SetPosition({5, 2, 0});
  cam->transform().SetRotation(Euler(0, 90, 0));  // looking along +x
  Vec3 s = cam->WorldToScreenPoint({15, 2, 0});
  EXPECT_NEAR(s.x, 360.f, 1e-2f);
  EXPECT_NEAR(s.y, 640.f, 1e-2f);
  EXPECT_NEAR(s.z, 10.f, 1e-4f);
  // +z is now to the camera's left.
  EXPECT_LT(cam->WorldToScreenPoint({15, 2, 3}).x, 360.f);
  Ray r = cam->ScreenPointToRay({360, 640});
  EXPECT_NEAR(glm::length(r.direction - Vec3(1, 0, 0)), 0.f, 1e-4f);
}

TEST_F(CameraTest, TheMainCameraIsTaggedOrFlagged) {
  EXPECT_EQ(Camera::main(scene), cam);
  Camera* other = scene.CreateObject("Other")->AddComponent<Camera>();
  cam->gameObject().tag = "Untagged";
  // Two cameras exist, but neither is tagged or flagged, so there is no main camera rather than a
  // fallback to the first one.
  EXPECT_EQ(Camera::main(scene), nullptr);
  other->isMain = true;
  EXPECT_EQ(Camera::main(scene), other);
  cam->gameObject().tag = "MainCamera";
  // Both cameras qualify now, and the tagged one is expected over the flagged one.
  EXPECT_EQ(Camera::main(scene), cam);
}

}  // namespace
}  // namespace sv::test
