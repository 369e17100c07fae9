/*
 * Builds the house ad's UI tree once and then mirrors the simulator into it each frame. The view
 * holds no ad state: LateUpdate reads the panel and banner from the simulator and sets texts,
 * fill, colours and visibility, while button presses call back into the simulator and show on a
 * later update. The two halves meet through object names, so a name changed in the builder must
 * also change in the paths that LateUpdate looks up.
 */
#include "engine/sdk/house_ad_view.h"

#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/sdk/ad_simulator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"

namespace sv {
namespace {

// Finds a descendant by its slash-separated path, or gives null when there is none.
Object* Child(const Object& o, const char* path) {
  Transform* t = o.transform.Find(path);
  return t ? &t->gameObject() : nullptr;
}

AdSimulator* Simulator(Scene* s) { return s ? s->Get<AdSimulator>() : nullptr; }

}  // namespace

void HouseAdView::Describe(TypeBuilder<HouseAdView>& t) { SV_FIELDS(t, sortingOrder); }

void HouseAdView::LateUpdate() {
  const AdSimulator* sim = Simulator(gameObject().scene());
  Object& root = gameObject();
  if (auto* canvas = root.GetComponent<Canvas>()) canvas->sortingOrder = sortingOrder;
  // Without a simulator both the panel and the banner are hidden.
  bool showing = sim && sim->panel().showing;
  SetShown(Child(root, "Panel"), showing);
  if (showing) {
    const HouseAdPanel& p = sim->panel();
    if (auto* o = Child(root, "Panel/Kind")) {
      o->GetComponent<Text>()->text =
          p.format == AdFormat::Rewarded ? "Rewarded video" : "A short break";
    }
    if (auto* o = Child(root, "Panel/Countdown")) {
      // Rounded up, so 4.2 seconds left reads 5 and 1 stays up through the whole last second; the
      // text is emptied once the ad can be closed.
      o->GetComponent<Text>()->text =
          p.closeAvailable ? "" : std::to_string(static_cast<int>(std::ceil(p.secondsLeft)));
    }
    if (auto* o = Child(root, "Panel/Progress/Fill")) {
      // With 2 of 5 seconds left the bar is at 1 - 2 / 5 = 0.6. A duration of zero counts as done,
      // which avoids dividing by it.
      float done = p.duration > 0.f ? 1.f - p.secondsLeft / p.duration : 1.f;
      o->GetComponent<Image>()->SetFillAmount(done);
    }
    SetShown(Child(root, "Panel/Reward"), p.rewardEarned);
    SetShown(Child(root, "Panel/Close"), p.closeAvailable);
  }
  bool banner = sim && sim->banner().drawn();
  Object* strip = Child(root, "Banner");
  SetShown(strip, banner);
  if (banner) {
    strip->GetComponent<Image>()->color = sim->banner().backgroundColor;
    auto* r = strip->GetComponent<RectTransform>();
    // Anchors and pivot move together: at y = 1 the strip hangs from the top edge, at y = 0 it
    // stands on the bottom one, and its height stays on screen either way.
    bool top = sim->banner().position == BannerPosition::TopCenter;
    r->anchorMin = Vec2(0.f, top ? 1.f : 0.f);
    r->anchorMax = Vec2(1.f, top ? 1.f : 0.f);
    r->pivot = Vec2(0.5f, top ? 1.f : 0.f);
  }
}

Object* BuildHouseAdView(Scene& scene) {
  Object* root = scene.CreateObject("HouseAdCanvas");
  // Kept across scene loads, so one call to the builder is enough.
  scene.DontDestroyOnLoad(root);
  root->SetActive(false);  // wake the whole tree at once, built
  root->AddComponent<Canvas>();
  root->AddComponent<HouseAdView>();
  // The listeners keep the scene and ask it for the simulator at each press, so a press after the
  // simulator has been withdrawn does nothing.
  Scene* s = &scene;

  // The panel: a press on the ad is a click on it.
  Object* panel = scene.CreateObject("Panel", root);
  auto* back = panel->AddComponent<Image>();
  back->color = Vec4(0.07f, 0.09f, 0.11f, 0.97f);
  panel->AddComponent<Button>()->AddListener([s] {
    if (auto* sim = Simulator(s)) sim->Click();
  });
  Object* title = scene.CreateObject("Title", panel);
  Place(title, Vec2(0.5f, 0.72f), Vec2(1000.f, 160.f));
  Label(title, "Savanna", 120.f, true)->color = Vec4(0.98f, 0.8f, 0.35f, 1.f);
  Object* kind = scene.CreateObject("Kind", panel);
  Place(kind, Vec2(0.5f, 0.64f), Vec2(1000.f, 100.f));
  Label(kind, "", 60.f);
  Object* count = scene.CreateObject("Countdown", panel);
  Place(count, Vec2(0.5f, 0.5f), Vec2(600.f, 260.f));
  Label(count, "", 200.f, true);
  Object* bar = scene.CreateObject("Progress", panel);
  Place(bar, Vec2(0.5f, 0.4f), Vec2(800.f, 36.f));
  bar->AddComponent<Image>()->color = Vec4(1.f, 1.f, 1.f, 0.15f);
  Object* fill = scene.CreateObject("Fill", bar);
  auto* fillImage = fill->AddComponent<Image>();
  fillImage->color = Vec4(0.98f, 0.8f, 0.35f, 1.f);
  fillImage->fillMethod = FillMethod::Horizontal;
  // The fill is decoration and must not catch presses meant for the ad.
  fillImage->raycastTarget = false;
  // Starts empty; LateUpdate sets the real amount while the panel shows.
  fillImage->SetFillAmount(0.f);
  Object* reward = scene.CreateObject("Reward", panel);
  Place(reward, Vec2(0.5f, 0.32f), Vec2(1000.f, 100.f));
  Label(reward, "Reward earned", 64.f, true)->color = Vec4(0.55f, 0.9f, 0.45f, 1.f);
  Object* close = scene.CreateObject("Close", panel);
  // Anchor and pivot are both the top right corner, so the offset leaves a margin of 40 units to
  // each edge.
  Place(close, Vec2(1.f, 1.f), Vec2(170.f, 170.f), Vec2(1.f, 1.f))->anchoredPosition =
      Vec2(-40.f, -40.f);
  close->AddComponent<Image>()->color = Vec4(1.f, 1.f, 1.f, 0.9f);
  close->AddComponent<Button>()->AddListener([s] {
    if (auto* sim = Simulator(s)) sim->Close();
  });
  Object* cross = scene.CreateObject("Label", close);
  Label(cross, "X", 100.f, true)->color = Vec4(0.1f, 0.1f, 0.1f, 1.f);
  // Panel and strip start hidden, so nothing flashes up before the first LateUpdate.
  panel->SetActive(false);

  // The banner strip along the bottom (or the top) of the screen.
  Object* strip = scene.CreateObject("Banner", root);
  // Widening anchorMax to x = 1 stretches the strip across its parent; the zero width in the size
  // then adds nothing, and 150 is its height.
  Place(strip, Vec2(0.f, 0.f), Vec2(0.f, 150.f), Vec2(0.5f, 0.f))->anchorMax = Vec2(1.f, 0.f);
  strip->AddComponent<Image>()->color = Vec4(0.f, 0.f, 0.f, 1.f);
  strip->AddComponent<Button>()->AddListener([s] {
    if (auto* sim = Simulator(s)) sim->ClickBanner();
  });
  Object* text = scene.CreateObject("Label", strip);
  Label(text, "Savanna - more worlds to roam", 54.f)->color = Vec4(0.9f, 0.9f, 0.9f, 1.f);
  strip->SetActive(false);

  root->SetActive(true);
  return root;
}

}  // namespace sv
