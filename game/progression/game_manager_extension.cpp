// The progression manager's map extension: three priced steps at the shrine
// (or a rewarded video), each saving the new level at once, then showing the
// change at the shrine and touring the camera over what it released before
// the player gets control back.
#include <algorithm>

#include "engine/anim/tween.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/sdk/analytics.h"
#include "game/camera/cam_cam.h"
#include "game/core/ad_requests.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/progression/game_manager.h"
#include "game/sound/soundscape.h"

namespace game {

namespace {
// The camera looks at a place from this far behind it (along -z).
constexpr float kBehind = 8.f;
constexpr float kShrineViewHeight = 10.f;
// The camera has arrived this close to where it glides.
constexpr float kArrived = 0.5f;
constexpr float kApproachRate = 3.f;
// The tree counts as grown this close to 1.
constexpr float kTreeGrownWithin = 0.05f;
constexpr float kArcRiseSeconds = 2.f;
constexpr float kGlowSeconds = 1.5f;

sv::Object* At(const std::vector<sv::Ref<sv::Object>>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

// One frame of a glide of `camera` towards `to` by `share` of the way.
float GlideStep(sv::Object& camera, const sv::Vec3& to, float share) {
  const sv::Vec3 from = camera.transform.position();
  camera.transform.SetPosition(from + (to - from) * std::clamp(share, 0.f, 1.f));
  return sv::Distance(camera.transform.position(), to);
}
}  // namespace

int GameManager::ExtensionCostOf(int level) const {
  switch (level) {
    case 0:
      return level1ExtensionCost;
    case 1:
      return level2ExtensionCost;
    case 2:
      return level3ExtensionCost;
    default:
      return -1;
  }
}

void GameManager::ExtendMap() { StartSequence(UpgradeExtendShrine()); }

void GameManager::ExtendWithRewardAdIsClicked() {
  sv::Ref<GameManager> self(this);
  AskForRewardedVideo(*this, [self] {
    if (GameManager* gm = self.get()) gm->ExtendWithReward();
  });
}

void GameManager::ExtendWithReward() { StartSequence(ExtendWithRewardIE()); }

void GameManager::ComingSoonPanelInButton() { StartSequence(ComingSoonPanelAppear()); }

sv::Sequence GameManager::ComingSoonPanelAppear() {
  Show(comingSoonPanel, true);
  co_await twoSecondDelay;
  Show(comingSoonPanel, false);
}

sv::Sequence GameManager::UpgradeExtendShrine() {
  // A step under way has raised the level already: a second request (a late
  // reward, a repeated call) must not start the next one over it.
  const int level = extendShrineLevel;
  const int price = ExtensionCostOf(level);
  if (extending_ || price < 0) co_return;
  if (powerAmount < price) {
    StartNoPowerPanel();
    co_return;
  }
  BeginExtension();
  powerAmount -= price;
  RefreshPowerLabel();
  RaiseExtensionLevel(level);
  SavePower();  // flushes the level with the power
  co_await StartSequence(ExtensionStepIE(extendShrineLevel, true));
}

sv::Sequence GameManager::ExtendWithRewardIE() {
  const int level = extendShrineLevel;
  if (extending_ || ExtensionCostOf(level) < 0) co_return;
  BeginExtension();
  RaiseExtensionLevel(level);
  Store(*this).Save();
  co_await StartSequence(ExtensionStepIE(extendShrineLevel, false));
}

void GameManager::BeginExtension() {
  extending_ = true;
  Show(extensionPanel, false);
  Show(joystickCanvas, false);
  if (Avatar* lion = playerController.get()) lion->StopMovement();
  if (CamCam* cam = camCam.get()) cam->notShowingPlayer = true;
  if (const sv::Object* cam = cameraT.get()) camPosBeforeExtension = cam->transform.position();
}

void GameManager::RaiseExtensionLevel(int from) {
  extendShrineLevel = from + 1;
  Store(*this).SetInt(Key(*this, keys::ExtendShrineLevel), extendShrineLevel);
}

sv::Sequence GameManager::CameraToShrineIE() {
  sv::Object* cam = cameraT.get();
  const sv::Object* shrine = shrineT.get();
  if (!cam || !shrine) co_return;
  const sv::Vec3 to = shrine->transform.position() + sv::Vec3(0.f, kShrineViewHeight, -kBehind);
  while (sv::Distance(cam->transform.position(), to) > kArrived) {
    GlideStep(*cam, to, Time().deltaTime * kApproachRate);
    co_await sv::NextFrame();
  }
}

sv::Sequence GameManager::ExtensionStepIE(int level, bool paid) {
  co_await StartSequence(CameraToShrineIE());
  Soundscape::Sting(scene(), sound::Moment::ExtensionStep);
  if (level == 1) {
    if (sv::Object* arc = extendShrineArc.get()) {
      arc->SetActive(true);
      sv::Tween::MoveY(arc->transform, 0.f, kArcRiseSeconds);
    }
    ShowAt(panelForLevels, 0, false);
    ShowAt(panelForLevels, 1, true);
    ReportLevelFinish();
    co_await twoSecondDelay;
    co_await StartSequence(SetExtensionCameraForGirOst());
  } else if (level == 2) {
    sv::MaterialLibrary* lib = sv::Materials(scene());
    sv::Material* plain = lib ? lib->Find(extendShrineMatNoEmission) : nullptr;
    const sv::Material* glowing = lib ? lib->Find(extendShrineMatWithEmission) : nullptr;
    for (float t = 0.f; t <= 1.f;) {
      const float dt = Time().deltaTime;
      t += dt / kGlowSeconds;
      if (plain && glowing) plain->LerpTowards(*glowing, dt);
      co_await sv::NextFrame();
    }
    ShowAt(panelForLevels, 1, false);
    ShowAt(panelForLevels, 2, true);
    ReportLevelFinish();
    if (paid && rules().startAfterLevel2) ReportLevelStart();
    co_await twoSecondDelay;
    co_await StartSequence(SetExtensionCameraForRhinoBuff());
  } else {
    SetTreeGrowth(0.f);
    while (std::abs(1.f - growingTreeValue) > kTreeGrownWithin) {
      SetTreeGrowth(std::min(growingTreeValue + Time().deltaTime, 1.f));
      co_await sv::NextFrame();
    }
    // Stopping within the margin could leave the tree a little short of grown
    // (0.96 at 60 frames a second): it ends grown whatever the frame rate.
    SetTreeGrowth(1.f);
    Show(shrineZone, false);
    ShowAt(panelForLevels, 2, false);  // nothing is left to offer
    ReportLevelFinish();
    co_await twoSecondDelay;
    co_await StartSequence(SetExtensionCameraForElph());
  }
}

sv::Sequence GameManager::TourPhaseIE(sv::Ref<sv::Object> target, float height, float seconds) {
  sv::Object* cam = cameraT.get();
  if (!cam || !target) co_return;
  for (float t = 0.f;;) {
    const float dt = Time().deltaTime;
    t += dt / seconds;
    if (t > 1.f) break;
    const sv::Object* at = target.get();
    if (!at) break;
    GlideStep(*cam, at->transform.position() + sv::Vec3(0.f, height, -kBehind), dt);
    co_await sv::NextFrame();
  }
}

sv::Sequence GameManager::CameraBackIE() {
  if (sv::Object* cam = cameraT.get()) {
    while (sv::Distance(cam->transform.position(), camPosBeforeExtension) > kArrived) {
      GlideStep(*cam, camPosBeforeExtension, Time().deltaTime * kApproachRate);
      co_await sv::NextFrame();
    }
  }
  GiveBackControl();
}

void GameManager::GiveBackControl() {
  if (CamCam* cam = camCam.get()) cam->notShowingPlayer = false;
  Show(joystickCanvas, true);
  if (Avatar* lion = playerController.get()) lion->StartMovement();
  extending_ = false;
}

sv::Sequence GameManager::SetExtensionCameraForGirOst() {
  ShowAt(lockedAreas, 0, false);
  for (auto* o : {&pond, &huntermans, &preyDangers, &vultures}) Show(*o, true);
  ShowAt(hugePreysT, 0, true);
  co_await StartSequence(TourPhaseIE(At(hugePreysT, 0), 12.f, 5.f));
  Show(ostriches, true);
  co_await StartSequence(TourPhaseIE(ostriches, 10.f, 6.f));
  Show(ostrichMeatUI, true);
  co_await StartSequence(CameraBackIE());
}

sv::Sequence GameManager::SetExtensionCameraForRhinoBuff() {
  ShowAt(lockedAreas, 1, false);
  Show(dangerFighter, true);
  Show(tribes, true);
  ShowAt(hugePreysT, 1, true);
  co_await StartSequence(TourPhaseIE(At(hugePreysT, 1), 10.f, 5.f));
  Show(buffalos, true);
  co_await StartSequence(TourPhaseIE(buffalos, 10.f, 6.f));
  Show(animalChooser, true);
  Show(buffaloMeatUI, true);
  co_await StartSequence(CameraBackIE());
}

sv::Sequence GameManager::SetExtensionCameraForElph() {
  ShowAt(lockedAreas, 2, false);
  ShowAt(hugePreysT, 2, true);
  co_await StartSequence(TourPhaseIE(At(hugePreysT, 2), 11.f, 5.f));
  co_await StartSequence(CameraBackIE());
}

}  // namespace game
