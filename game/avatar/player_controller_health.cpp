// The lion's health: hits from threats, death, the revive offer with its
// filling ring, revival where it lies and the reset to the start of the world.
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "game/avatar/player_controller.h"
#include "game/camera/cam_cam.h"
#include "game/core/ad_requests.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/progression/game_manager.h"

namespace game {

namespace {
// Below this share of health the lion dies.
constexpr float kDeathLine = 0.1f;
// The revive ring fills at this rate a second: about 6.7 s.
constexpr float kRingRate = 0.15f;
}  // namespace

void PlayerController::ShowHealth() {
  // The bar never shows less than empty, though the fraction may go below 0.
  if (sv::Image* bar = healthLineImage.get()) bar->SetFillAmount(sv::Clamp01(healthAmount));
}

void PlayerController::SaveHealth() {
  sv::KeyValueStore& store = Store(*this);
  store.SetFloat(Key(*this, keys::Health), sv::Clamp01(healthAmount));
  store.Save();
}

void PlayerController::PlayerLoseHealth(float amount) {
  PlayerLoseHealthFrom(amount, Killer::Unknown);
}

void PlayerController::PlayerLoseHealthFrom(float amount, Killer by) {
  // A dead lion is past hurting: a late blow must not kill it a second time.
  if (dead_ || !std::isfinite(amount)) return;
  healthAmount -= amount / maxHealth;
  ShowHealth();
  if (sv::Animator* heart = heartAnimator.get()) heart->SetTrigger("Shake");
  if (sv::Clamp01(healthAmount) < kDeathLine) PlayerDied(by);
  SaveHealth();
}

void PlayerController::PlayerDied(Killer by) {
  dead_ = true;
  deathCause = DeathLine(by, WorldOf(*this));
  for (const sv::Ref<sv::Text>& line : deathCauseTexts) SetLabel(line, deathCause);
  sv::Log(deathCause);
  if (GameManager* gm = gameManager.get()) {
    gm->gameIsRunning = false;
    // A breeding walk must not lead the lion back after Restart: it is
    // stopped here and its birth comes with the way back.
    gm->BreedingWalkCutShort();
  }
  Show(joystickCanvas, false);
  // Switching the sensor off stops a drink under way on it; its water and
  // look are put back here.
  if (InteractionHub* sensor = playerSecondSensor.get()) sensor->gameObject().SetActive(false);
  EndDrinking();
  SetRunningEffects(false);
  SetCameraRunning(false);
  if (sv::Animator* a = animator.get()) a->SetTrigger("Dead");
  Invoke("ShowRevivePanelWithDelay", 2.f);
}

void PlayerController::ShowRevivePanelWithDelay() {
  if (!dead_) return;  // revived or reset meanwhile
  Show(revivePanel, true);
  StopSequence(ring_);
  ring_ = StartSequence(ReviveRingIE(sv::Ref<PlayerController>(this)));
}

sv::Sequence PlayerController::ReviveRingIE(sv::Ref<PlayerController> self) {
  PlayerController* lion = self.get();
  if (!lion) co_return;
  lion->reviveRingAmount = 0.f;
  if (sv::Image* ring = lion->reviveRing.get()) ring->SetFillAmount(0.f);
  while (lion->reviveRingAmount < 1.f) {
    lion->reviveRingAmount += lion->Time().deltaTime * kRingRate;
    if (sv::Image* ring = lion->reviveRing.get()) ring->SetFillAmount(lion->reviveRingAmount);
    co_await sv::NextFrame();
    if (!(lion = self.get())) co_return;
  }
  Show(lion->revivePanel, false);
  Show(lion->resetPanel, true);
}

void PlayerController::ReviveButtonIsClicked() {
  // No placement, or no video ready: nothing happens and the ring fills on.
  sv::Ref<PlayerController> self(this);
  AskForRewardedVideo(*this, [self] {
    if (PlayerController* lion = self.get()) lion->Revive();
  });
}

void PlayerController::Revive() {
  StopAllSequences();
  if (GameManager* gm = gameManager.get()) gm->CompleteOwedBreeding();
  CancelInvoke("ShowRevivePanelWithDelay");
  if (GameManager* gm = gameManager.get()) gm->gameIsRunning = true;
  Show(joystickCanvas, true);
  // Off and on again, so that it plays at every revival.
  Show(reviveParticle, false);
  Show(reviveParticle, true);
  Show(revivePanel, false);
  // A reward that arrives after the ring has filled finds the reset offer up.
  Show(resetPanel, false);
  RefillHealthAndEnergy();
  if (sv::Animator* a = animator.get()) a->Rebind();
  if (InteractionHub* sensor = playerSecondSensor.get()) sensor->CheckHasMeat();
  StartMovement();
}

void PlayerController::ResetPlayerController() {
  StopSequence(ring_);
  CancelInvoke("ShowRevivePanelWithDelay");
  RefillHealthAndEnergy();
  if (sv::Animator* a = animator.get()) a->Rebind();
  transform().SetLocalPosition(startPosition_);
  // The fall or walk under way would carry the old position on.
  holdJumpPosition = transform().position();
  currentSpeed = 0.f;
  RefreshLastRaycast();
  if (CamCam* cam = camCam.get()) cam->transform().SetPosition(cameraFirstPos);
  if (InteractionHub* sensor = playerSecondSensor.get()) sensor->CheckHasMeat();
  // A lion that died held still (eating, at a panel) is not held after the
  // way back: what would have let it go has stopped with its death.
  StartMovement();
}

void PlayerController::RefillHealthAndEnergy() {
  dead_ = false;
  if (InteractionHub* sensor = playerSecondSensor.get()) {
    sensor->gameObject().SetActive(true);
    sensor->EnableSecondCollider();
  }
  healthAmount = 1.f;
  ShowHealth();
  SaveHealth();
  energyAmount = 1.f;
  if (sv::Image* bar = energyLineImage.get()) bar->SetFillAmount(1.f);
  // The ring shows only low energy.
  Show(energyCanvas, false);
  LeaveLowEnergy();
}

void PlayerController::IncreaseHealth() {
  // Not stored: the next hit stores it.
  healthAmount = std::min(healthAmount + 0.1f, 1.f);
  ShowHealth();
}

}  // namespace game
