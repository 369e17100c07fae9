#pragma once
// The lion the player steers. Each physics step it reads the joystick, speeds
// up or slows down along its facing, turns towards the stick direction seen
// from the camera's yaw, stays on the ground (GroundFitter) and drives the
// "Magnitude" blend. A stick pushed far runs: running effects on, energy
// draining, and a low-energy state when it is nearly gone. It also bites
// prey, strikes predators and tribesmen, and grows with strength upgrades;
// it loses health to threats, dies, is revived or reset, drinks, and picks
// up loose meat it bumps into.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/ad_requests.h"
#include "game/core/avatar.h"
#include "game/core/interaction_hub.h"
#include "game/core/world.h"

namespace sv {
class Animator;
class AudioSource;
class Collider;
struct Collision;
class Image;
class Joystick;
class ParticleSystem;
class SpineAnimator;
class Text;
class TrailRenderer;
}  // namespace sv

namespace game {

class ArrowController;
class CamCam;
class CrocRecieverSensor;
class GameManager;
class Mate;

// What the crocodile (PlayerControllerCroc, this class registered as its twin)
// has at creation instead of the lion's values.
struct AvatarRules {
  float rotateToTargetSpeed = 5.f;
  float firstScale = 1.f;      // stored by the first launch
  float disToHidePlace = 1.f;  // arrival radius of the breeding walk
  float lowEnergySlowFactor = 0.4f;
};
const AvatarRules& AvatarRulesOf(World world);

// The crocodile swims: in water it regains stamina, on land it loses it at
// every step instead of while running, it drives a turning parameter and
// lays an egg at the end of its breeding walk (player_controller_swim.cpp).
class PlayerController : public Avatar {
  SV_COMPONENT_VARIANTS(PlayerController, Twin)

  // Movement.
  float maxSpeed = 6.f;
  float upgradeSpeedAmount = 0.4f;
  int speedLevel = 1;
  int maxSpeedLevel = 5;
  float AccelerationSpeed = 10.f;
  float DecelerationSpeed = 4.f;
  float startAnimSpeed = 2.f;
  float stopAnimSpeed = 3.f;
  float slowFactor = 1.f;
  bool HeCanRun = true;
  float cunsumingEnergySpeed = 0.f;
  float energyAmount = 1.f;
  bool moving = false;
  bool stopMoving = false;
  bool autoRun = false;
  sv::Vec3 dirrot{0.f};
  float playerScale = 1.f;
  sv::Ref<sv::Joystick> joystick;

  // Saved avatar values, loaded or created here; combat and health use them.
  float healthAmount = 1.f;
  float maxHealth = 120.f;
  int playerDamage = 50;
  int damageParticleIndex = 0;
  int damageParticleMinIdex = 0;
  int damageParticleMaxIndex = 3;

  // Health, death and revival.
  float reviveRingAmount = 0.f;
  sv::Ref<sv::Animator> heartAnimator;
  sv::Ref<sv::Object> revivePanel;
  sv::Ref<sv::Image> reviveRing;
  sv::Ref<sv::Object> resetPanel;
  sv::Ref<sv::Object> reviveParticle;
  // The death screen's line saying what killed the lion, on each panel.
  std::vector<sv::Ref<sv::Text>> deathCauseTexts;
  std::string deathCause;

  // Drinking.
  float gettingEnergySpeed = 0.1f;
  float pondFactor = 1.f;

  // The breeding act.
  sv::Ref<sv::Object> hidePlace;
  sv::Ref<Mate> motherController;
  static constexpr float kMateWait = 15.f;             // s at the hide place
  static constexpr float kLongestBreedingWalk = 60.f;  // s from the start
  bool playerReached = false;
  bool motherReached = false;
  sv::Ref<sv::Object> makingLoveParticle;

  // The crocodile: swimming, its turning parameter and where it splashes.
  float DisToHidePlace = 1.f;
  bool swimming = false;
  float VelocityX = 0.f;
  float valueRot = 0.f;
  sv::Ref<sv::Object> waterExplosionPlace;
  sv::Ref<CrocRecieverSensor> recieverSensor;

  // Living prey the lion's body shoves aside and is shoved by, on these layers.
  float bodyRadius = 0.55f;
  int bodyPushLayerMask = 0;

  // Flags written by combat and by the tutorial arrow.
  bool isAttacking = false;
  bool canHit = false;
  bool motherTutIsDone = false;
  bool firstChildIsBorn = false;

  // Combat.
  int hitAnimationType = 0;          // which strike animation comes next
  sv::Ref<sv::Object> dangerTarget;  // set only while a strike runs
  sv::Ref<sv::Object> tribeTarget;
  // Four effects per strength tier: tier n uses 4n to 4n + 3.
  std::vector<sv::Ref<sv::Object>> damageParticles;
  sv::Ref<sv::ParticleSystem> hitParticle;
  sv::Ref<sv::Object> hitPlaceT;
  // 0 first attack sound, 1 second attack sound.
  std::vector<std::string> audioClips = {"Bite", "Roar"};
  sv::WaitForSeconds oneSecondDelay{1.f};
  sv::WaitForSeconds threeSecondDelay{3.f};
  sv::WaitForSeconds pointFiveSecondDelay{0.5f};

  // Collaborators and effects.
  sv::Ref<sv::Animator> animator;
  sv::Ref<CamCam> camCam;
  sv::Ref<GameManager> gameManager;
  sv::Ref<sv::SpineAnimator> spineAnimator;
  sv::Ref<sv::AudioSource> audioSource;
  bool noSpine = false;
  sv::Ref<sv::Object> dustParticle;
  sv::Ref<sv::ParticleSystem> windParticle;
  std::vector<sv::Ref<sv::TrailRenderer>> footTrails;
  sv::Ref<sv::Image> healthLineImage;
  sv::Ref<sv::Image> energyLineImage;
  sv::Ref<sv::Image> energyRingImage;
  sv::Ref<sv::Object> energyCanvas;
  sv::Ref<sv::Object> lowEnergyParticle;
  sv::Ref<sv::Animator> energyBarAnimator;
  sv::Ref<sv::Text> speedLevelText;
  sv::Ref<sv::Object> speedPayButtons;
  sv::Ref<sv::Object> joystickCanvas;
  // The tutorial arrow and the interaction sensor.
  sv::Ref<ArrowController> arrowController;
  sv::Ref<InteractionHub> playerSecondSensor;
  sv::Ref<InterstitialPlacement> interstitialManager;  // found when first needed
  sv::Vec3 cameraFirstPos{0.f};

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(sv::Collision& collision) override;
  void OnCollisionExit(sv::Collision& collision) override;

  void UpdateMovement();
  void HandleInput();
  void UpdateSpineAnimtor(float restWeight, float swayWeight);

  void StopMovement() override;
  void StartMovement() override;
  void StartMovementWithTutorial() override;
  void StartMovementAfterBirth();
  sv::Sequence StartBreedingProcessIE() override;
  void SetMotherTutIsDone() override { motherTutIsDone = true; }
  void SetFirstChildIsBorn() override { firstChildIsBorn = true; }

  // Bite and strikes. The caller runs the sequence on its own component: the
  // attack-range trigger the bite, the interaction sensor the strikes.
  sv::Sequence Attack();
  sv::Sequence HitTheEnemy(sv::Ref<sv::Object> theDanger);
  sv::Sequence HitTheTribe(sv::Ref<sv::Object> theTribe);
  // Fired by the strike animations at the moment of the blow.
  void HitDangerTarget();
  void HitTribeTarget();
  void MakeAttack1Sound();
  void MakeAttack2Sound();
  void PlayDamageParticle(sv::Object& target);

  // Upgrades of the lion itself; levels and prices are the interaction sensor's.
  void UpgradeStrength();
  // The avatar's side of a strength step, written for the caller's flush.
  void WriteStrengthStep();
  void UpgradeSpeed();
  void UpdateNewDamage();

  // Health: every threat hurts the lion through PlayerLoseHealth, in health
  // points; a kill heals once.
  void PlayerLoseHealth(float amount) override;
  void PlayerLoseHealthFrom(float amount, Killer by) override;
  void IncreaseHealth() override;
  void ThrowClear(const sv::Vec3& impulse) override;
  void ShowRevivePanelWithDelay();
  void ReviveButtonIsClicked();
  // The reward of the revive video: alive again where it lies.
  void Revive();
  void ResetPlayerController() override;
  void EndBreedingWalk() override;
  bool isDead() const override { return dead_; }

  // Started by the interaction sensor on its own component, which has
  // switched the water's collider off; this switches it back on.
  sv::Sequence DrinkWater(sv::Ref<sv::Collider> waterCollider);
  sv::Sequence TurnOnSpineAnimator();

  // The crocodile's swim sensor reports water; its animation fires the splash.
  void Swimming();
  void NotSwimming();
  void ExplodeWater();
  bool IsCroc() const { return WorldOf(*this) == World::Croc; }

  // Held still with the eating animation while meat fills from a corpse.
  void GrabMeat();
  void MeatIsGrabbed();

 private:
  static void DescribeSwimming(sv::TypeBuilder<PlayerController>& t, const Twin& twin);
  void LoadOrCreateSavedValues();
  void RestartAfterDeathAtLaunch();
  bool diedBeforeLaunch_ = false;
  // The crocodile on land loses stamina at every step.
  void DrainOnLand(float dt);
  // The turning parameter follows the stick (`toward` true) or eases back to 0.
  void SteerTurning(bool toward, float dt);
  // The crocodile's receiving sensor stays at world height 1.
  void KeepRecieverSensorUp();
  static sv::Sequence SwimRefillIE(sv::Ref<PlayerController> self);
  // The joystick counts as held while its own sources push it, or while a
  // touch (touch platforms) or the primary mouse button (desktop) is down.
  bool JoystickHeld() const;
  void SetMagnitude(float target, float rate);
  void SetRunningEffects(bool on);
  void SetCameraRunning(bool running);
  void Run(float dt);
  void LeaveLowEnergy();

  // Health.
  void PlayerDied(Killer by);
  void ShowHealth();
  void SaveHealth();
  void RefillHealthAndEnergy();
  static sv::Sequence ReviveRingIE(sv::Ref<PlayerController> self);
  bool dead_ = false;
  sv::SequenceId ring_;
  sv::Vec3 startPosition_{0.f};  // where a reset puts the lion

  // Drinking.
  static sv::Sequence DrinkIE(sv::Ref<PlayerController> self, sv::Ref<sv::Collider> water);
  static sv::Sequence BreedingIE(sv::Ref<PlayerController> self);
  void EndDrinking();
  bool drinking_ = false;
  sv::Ref<sv::Collider> drinkingFrom_;  // the water switched off while a drink runs

  // Contacts.
  void PushApartFromPrey();
  std::vector<sv::Collider*> touching_;  // the push's query, kept for its room
  // A blow's slide: units a second along the ground, easing off, so that it
  // covers impulse × kThrowShare / kThrowEase units in all.
  static constexpr float kThrowShare = 1.f;
  static constexpr float kThrowEase = 4.f;
  static constexpr float kStaggerSpeed = 2.f;
  void SlideFromBlow(float dt);
  sv::Vec3 thrown_{0.f};
  void StraightenSpine();

  // Sequences hold the lion weakly: one destroyed meanwhile ends them.
  static sv::Sequence AttackIE(sv::Ref<PlayerController> self);
  static sv::Sequence StrikeIE(sv::Ref<PlayerController> self, sv::Ref<sv::Object> target,
                               bool tribe);
  void Blow(sv::Ref<sv::Object>& target);
  void PlayClip(size_t index);
  void SetSecondCollider(bool enabled);
  // Bindings and the automation run the sequences on the lion itself.
  void StartAttack();
  void StartHitTheEnemy(sv::Ref<sv::Object> theDanger);
  void StartHitTheTribe(sv::Ref<sv::Object> theTribe);
};

}  // namespace game
