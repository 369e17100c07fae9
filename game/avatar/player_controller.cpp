#include "game/avatar/player_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/spine_animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/progression/game_manager.h"

namespace game {
namespace {
// Far past the last strength level's effects, far short of the int limit.
constexpr int kMostDamageParticleIndex = 1 << 16;
}  // namespace

using sv::Vec3;

void PlayerController::Describe(sv::TypeBuilder<PlayerController>& t, const Twin& twin) {
  t.Inherit<GroundFitter>();
  SV_FIELDS(t, maxSpeed, upgradeSpeedAmount, speedLevel, maxSpeedLevel, AccelerationSpeed,
            DecelerationSpeed, startAnimSpeed, stopAnimSpeed, slowFactor, HeCanRun,
            cunsumingEnergySpeed, energyAmount, moving, stopMoving, autoRun, dirrot, playerScale,
            joystick, healthAmount, maxHealth, playerDamage, damageParticleIndex,
            damageParticleMinIdex, damageParticleMaxIndex, isAttacking, canHit, motherTutIsDone,
            firstChildIsBorn, animator, camCam, gameManager, spineAnimator, audioSource, noSpine,
            dustParticle, windParticle, footTrails, healthLineImage, energyLineImage,
            energyRingImage, energyCanvas, lowEnergyParticle, energyBarAnimator, speedLevelText,
            speedPayButtons, joystickCanvas, arrowController, playerSecondSensor, cameraFirstPos,
            hidePlace, motherController, playerReached, motherReached, makingLoveParticle,
            hitAnimationType, dangerTarget, tribeTarget, damageParticles, hitParticle, hitPlaceT,
            audioClips, reviveRingAmount, heartAnimator, revivePanel, reviveRing, resetPanel,
            reviveParticle, gettingEnergySpeed, pondFactor, bodyRadius, bodyPushLayerMask,
            interstitialManager, deathCauseTexts, deathCause);
  SV_OPS(t, UpdateMovement, HandleInput, StopMovement, StartMovement, StartMovementWithTutorial,
         StartMovementAfterBirth, HitDangerTarget, HitTribeTarget, MakeAttack1Sound,
         MakeAttack2Sound, UpgradeStrength, UpgradeSpeed, GrabMeat, MeatIsGrabbed, PlayerLoseHealth,
         IncreaseHealth, ShowRevivePanelWithDelay, ReviveButtonIsClicked, Revive,
         ResetPlayerController);
  t.Op("Attack", &PlayerController::StartAttack)
      .Op("HitTheEnemy", &PlayerController::StartHitTheEnemy)
      .Op("HitTheTribe", &PlayerController::StartHitTheTribe);
  DescribeSwimming(t, twin);
}

// --- creation and start -------------------------------------------------------

void PlayerController::Awake() {
  // The crocodile's values at creation (its constructor's, as the lion's are
  // the class defaults).
  if (IsCroc()) {
    RotateToTargetSpeed = AvatarRulesOf(World::Croc).rotateToTargetSpeed;
    DisToHidePlace = AvatarRulesOf(World::Croc).disToHidePlace;
  }
  LoadOrCreateSavedValues();
  // References the scene file sets win; the rest are found as the lion is made.
  if (!animator) animator = GetComponentInChildren<sv::Animator>();
  if (!camCam) {
    if (sv::Object* cam = scene().FindWithTag("MainCamera")) camCam = cam->GetComponent<CamCam>();
  }
  if (!spineAnimator) spineAnimator = GetComponentInChildren<sv::SpineAnimator>();
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  if (!audioSource) audioSource = GetComponentInChildren<sv::AudioSource>();
}

void PlayerController::LoadOrCreateSavedValues() {
  sv::KeyValueStore& store = Store(*this);
  if (store.HasKey(Key(*this, keys::Health))) {
    // A stored fraction outside 0..1, or a maximum that is no number of
    // points, cannot come from play: such a value counts as the nearest sound one.
    healthAmount = sv::Clamp01(store.GetFloat(Key(*this, keys::Health)));
    if (!std::isfinite(healthAmount)) healthAmount = 1.f;
    // A game closed while dead comes back as Restart leaves it (at Start,
    // once the wallet is loaded for the penalty).
    diedBeforeLaunch_ = healthAmount < 0.1f;
    maxHealth = store.GetFloat(Key(*this, keys::MaxHealth), 120.f);
    if (!std::isfinite(maxHealth) || maxHealth < 1.f) maxHealth = 120.f;
    ShowHealth();
    // A key the store lacks reads as its first value, never as 0: a lion of
    // size 0, with no bite or slower than at the start.
    speedLevel = std::max(store.GetInt(Key(*this, keys::SpeedLevel), 1), 1);
    if (sv::Text* label = speedLevelText.get()) label->text = "Lvl. " + std::to_string(speedLevel);
    maxSpeed += upgradeSpeedAmount * static_cast<float>(speedLevel - 1);
    if (speedLevel > maxSpeedLevel - 1) {
      if (sv::Text* label = speedLevelText.get()) label->text = "Lvl. Max";
      if (sv::Object* buttons = speedPayButtons.get()) buttons->SetActive(false);
    }
    playerDamage = store.GetInt(Key(*this, keys::PlayerDamage), 50);
    // Four effects a strength level; a stored index past the last effect (or
    // near the int limit, where +3 would overflow) plays none.
    damageParticleMinIdex = std::clamp(store.GetInt(Key(*this, keys::DamageParticleMinIdex)), 0,
                                       kMostDamageParticleIndex);
    damageParticleIndex = damageParticleMinIdex;
    damageParticleMaxIndex = damageParticleMinIdex + 3;
    const float firstScale = AvatarRulesOf(WorldOf(*this)).firstScale;
    playerScale = store.GetFloat(Key(*this, keys::PlayerScale), firstScale);
    if (!std::isfinite(playerScale) || playerScale <= 0.f) playerScale = firstScale;
    transform().SetLocalScale(sv::vec3::one * playerScale);
    KeepRecieverSensorUp();
    return;
  }
  // First launch: the whole avatar table, one flush.
  healthAmount = 1.f;
  maxHealth = 120.f;
  store.SetFloat(Key(*this, keys::Health), 1.f);
  store.SetFloat(Key(*this, keys::MaxHealth), 120.f);
  speedLevel = 1;
  store.SetInt(Key(*this, keys::SpeedLevel), 1);
  damageParticleMinIdex = 0;
  playerDamage = 50;
  store.SetInt(Key(*this, keys::PlayerDamage), 50);
  store.SetInt(Key(*this, keys::DamageParticleMinIdex), 0);
  playerScale = AvatarRulesOf(WorldOf(*this)).firstScale;
  damageParticleIndex = 0;
  damageParticleMaxIndex = 3;
  transform().SetLocalScale(sv::vec3::one * playerScale);
  store.SetFloat(Key(*this, keys::PlayerScale), playerScale);
  store.Save();
}

void PlayerController::Start() {
  if (CamCam* cam = camCam.get()) cameraFirstPos = cam->transform().position();
  startPosition_ = transform().localPosition();
  if (diedBeforeLaunch_) RestartAfterDeathAtLaunch();
  StartFitting();
  if (InteractionHub* sensor = playerSecondSensor.get()) sensor->SetPayButtonForSpeed(speedLevel);
}

void PlayerController::RestartAfterDeathAtLaunch() {
  diedBeforeLaunch_ = false;
  // Full health and the penalty in one flush: a kill on the way can neither
  // take it twice nor leave a dead lion walking.
  healthAmount = 1.f;
  ShowHealth();
  Store(*this).SetFloat(Key(*this, keys::Health), 1.f);
  if (GameManager* gm = gameManager.get()) gm->ReducePowerForDeath();
  Store(*this).Save();
}

// --- each physics step ----------------------------------------------------------

void PlayerController::FixedUpdate() {
  GameManager* gm = gameManager.get();
  if (!gm || !gm->gameIsRunning) return;
  if (!stopMoving) {
    if (!swimming && IsCroc()) DrainOnLand(Time().deltaTime);
    if (fittingEnabled) FitToGround();
    UpdateMovement();
  }
  SlideFromBlow(Time().deltaTime);
  // A lion held still (eating) is still a body prey cannot walk through.
  PushApartFromPrey();
}

void PlayerController::UpdateMovement() {
  // During autoRun the joystick is not read, so currentSpeed, RotationOffset and MoveForward keep
  // what was last put in them, while gravity and transforming go on.
  if (!autoRun) HandleInput();
  HandleGravity();
  HandleTransforming();
}

// On a touch platform a finger anywhere on the screen counts as holding, not just one on the
// stick. If the stick then reads under 0.1, HandleInput takes its dead-zone branch rather than the
// released one.
bool PlayerController::JoystickHeld() const {
  if (sv::Joystick* stick = joystick.get(); stick && stick->IsHeld()) return true;
  const sv::Input* input = scene().Get<sv::Input>();
  if (!input) return false;
  return input->isTouchPlatform() ? input->touchCount() > 0 : input->GetMouseButton(0);
}

// Ends in one of three ways: released or stopped, resting in the dead zone, or steering. Speed is
// eased by a share of the remaining gap, so it nears its target without jumping: from 10 towards
// 0, with a dt of 0.02 and a DecelerationSpeed of 5, one step gives 9.
void PlayerController::HandleInput() {
  sv::Joystick* stick = joystick.get();
  if (!stick) return;
  const float dt = Time().deltaTime;
  // FixedUpdate does not come here while stopMoving is set, but this method and UpdateMovement are
  // also operations that can be called directly, hence the second test.
  if (!JoystickHeld() || stopMoving) {
    moving = false;
    SetRunningEffects(false);
    SetCameraRunning(false);
    currentSpeed = sv::Lerp(currentSpeed, 0.f, dt * DecelerationSpeed);
    SetMagnitude(0.f, dt * stopAnimSpeed);
    MoveForward = false;
    SteerTurning(false, dt);
    return;
  }
  // The dead zone leaves the offset at 0, whereas the released branch has already returned and
  // keeps the last one.
  RotationOffset = 0.f;
  dirrot = Vec3(stick->Horizontal(), 0.f, stick->Vertical());
  const float m = sv::Magnitude(dirrot);
  if (m < 0.1f) {
    // A finger resting in the dead zone slows the lion but leaves the
    // running effects as they were.
    UpdateSpineAnimtor(0.f, 1.f);
    moving = false;
    currentSpeed = sv::Lerp(currentSpeed, 0.f, dt * DecelerationSpeed);
    MoveForward = false;
    SetMagnitude(0.f, dt * stopAnimSpeed);
    SteerTurning(false, dt);
    return;
  }
  moving = true;
  // The push sets the speed aimed at: a stick at 0.5 aims for half of maxSpeed.
  currentSpeed = sv::Lerp(currentSpeed, maxSpeed * m, dt * AccelerationSpeed);
  if (sv::Object* dust = dustParticle.get()) {
    dust->transform.SetLocalScale(sv::vec3::one * currentSpeed * 0.5f);
  }
  // A stick reading of (0, 1) gives no offset, and one along x a quarter turn whose sign tells the
  // side.
  RotationOffset = sv::SignedAngle(sv::vec3::forward, dirrot, sv::vec3::up);
  MoveForward = true;
  // slowFactor scales only the animation; a tired avatar's real speed drops because Run halves
  // maxSpeed.
  SetMagnitude(m * slowFactor, dt * startAnimSpeed);
  SteerTurning(true, dt);
  // Running adds no speed of its own, since that already follows the push; it brings the effects,
  // the camera state and, for the lion, the energy cost.
  if (m >= 0.85f && HeCanRun) {
    Run(dt);
  } else {
    UpdateSpineAnimtor(0.f, 1.f);
    SetCameraRunning(false);
    SetRunningEffects(false);
  }
}

void PlayerController::Run(float dt) {
  UpdateSpineAnimtor(1.f, 0.f);
  SetRunningEffects(true);
  // The crocodile's stamina drains on land at every step, not by running.
  if (!IsCroc()) {
    energyAmount -= dt * cunsumingEnergySpeed;
    if (sv::Image* bar = energyLineImage.get()) bar->SetFillAmount(energyAmount);
  }
  // The ring appears below 0.25 as a warning, well before running is lost below 0.05.
  if (energyAmount < 0.25f) {
    if (sv::Object* ring = energyCanvas.get()) ring->SetActive(true);
    if (sv::Image* ring = energyRingImage.get()) ring->SetFillAmount(energyAmount);
  }
  // Clearing HeCanRun at once makes the halving happen a single time per spell of low energy: a
  // maxSpeed of 8 goes to 4 and stays there, as HandleInput no longer calls Run.
  if (HeCanRun && energyAmount < 0.05f) {
    // Low energy: slower, and no running until refilled.
    HeCanRun = false;
    slowFactor = AvatarRulesOf(WorldOf(*this)).lowEnergySlowFactor;
    maxSpeed *= 0.5f;
    if (sv::Object* fx = lowEnergyParticle.get()) fx->SetActive(true);
    if (sv::Animator* bar = energyBarAnimator.get()) bar->SetBool("LowEnergy", true);
  }
  // The step that uses up the energy still counts as running; the next steering step finds
  // HeCanRun false and turns the camera state and effects off.
  SetCameraRunning(true);
}

void PlayerController::LeaveLowEnergy() {
  // Without this return, a call on a rested avatar would double a maxSpeed that had never been
  // halved.
  if (HeCanRun) return;
  HeCanRun = true;
  slowFactor = 1.f;
  maxSpeed *= 2.f;
  if (sv::Object* fx = lowEnergyParticle.get()) fx->SetActive(false);
  if (sv::Animator* bar = energyBarAnimator.get()) bar->SetBool("LowEnergy", false);
}

void PlayerController::UpdateSpineAnimtor(float restWeight, float swayWeight) {
  if (noSpine) return;
  sv::SpineAnimator* spine = spineAnimator.get();
  if (!spine) return;
  const float dt = Time().deltaTime;
  // The share is dt alone, so the blend is slow: a step of 0.02 closes 2% of the gap.
  spine->returnToRestWeight = sv::Lerp(spine->returnToRestWeight, restWeight, dt);
  spine->swayWeight = sv::Lerp(spine->swayWeight, swayWeight, dt);
}

void PlayerController::SetMagnitude(float target, float rate) {
  if (sv::Animator* a = animator.get()) {
    // The animator's own parameter holds the current value, so easing continues from whatever was
    // last set there, including the 0 from StopMovement.
    a->SetFloat("Magnitude", sv::Lerp(a->GetFloat("Magnitude"), target, rate));
  }
}

void PlayerController::SetRunningEffects(bool on) {
  if (sv::ParticleSystem* wind = windParticle.get()) {
    if (!on) {
      wind->Stop();
    } else if (!wind->isPlaying()) {
      wind->Play();
    }
  }
  for (const auto& trail : footTrails) {
    if (sv::TrailRenderer* t = trail.get()) t->SetEmitting(on);
  }
}

void PlayerController::SetCameraRunning(bool running) {
  if (CamCam* cam = camCam.get()) cam->animalIsRunning = running;
}

// --- stopping and restarting ----------------------------------------------------

void PlayerController::StopMovement() {
  stopMoving = true;
  SetRunningEffects(false);
  SetCameraRunning(false);
  currentSpeed = 0.f;
  if (sv::Animator* a = animator.get()) a->SetFloat("Magnitude", 0.f);
  MoveForward = false;
}

void PlayerController::StartMovement() {
  MoveForward = true;
  stopMoving = false;
}

void PlayerController::StartMovementWithTutorial() {
  StartMovement();
  // Movement has already been restored by now, so a finished lesson or a missing arrow affects
  // only the pointing.
  if (motherTutIsDone) return;
  if (ArrowController* arrow = arrowController.get()) arrow->TargetIsMother();
}

void PlayerController::StartMovementAfterBirth() {
  // A missing manager or arrow only skips the tutorial part: the lion must
  // get its joystick back whatever happens.
  GameManager* gm = gameManager.get();
  ArrowController* arrow = arrowController.get();
  if (gm && gm->tutorial && arrow) {
    arrow->gameObject().SetActive(true);
    // The arrow is shown throughout the tutorial, but it is given the meat place as its target
    // only until the first child is born.
    if (!firstChildIsBorn) arrow->TargetIsMeatPlace();
  }
  if (InteractionHub* sensor = playerSecondSensor.get()) sensor->EnableSecondCollider();
  MoveForward = true;
  stopMoving = false;
  // UpdateMovement would go on ignoring the joystick if autoRun stayed set, so clearing stopMoving
  // alone would not hand control back.
  autoRun = false;
  if (sv::Object* stick = joystickCanvas.get()) stick->SetActive(true);
}

}  // namespace game
