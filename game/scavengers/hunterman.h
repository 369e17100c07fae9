#pragma once
// A hunterman: a man with a gun at a fixed spot. While the player is inside
// his shooting range he turns towards the player, showing his aim line, and
// once he faces the player within 5 degrees he fires every shootTime seconds
// (the first shot of a scene after a second of such frames) from a pool of
// bullets used in turn. A bite on his prey sensor kills him: he stops
// shooting at once, goes limp, pays his power a second later and sinks away.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"
#include "game/core/shooter.h"
#include "game/core/world.h"

namespace sv {
class Animator;
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace sv

namespace game {

class GameManager;
class InteractionHub;
class PlayerController;
class TribeRagdoll;

class Hunterman : public Shooter {
  SV_COMPONENT_VARIANTS(Hunterman, Twin)

  // Facing the player within this many degrees lets him shoot.
  static constexpr float kShootAngle = 5.f;
  static constexpr int kMaxBullets = 256;
  // The lion world aims this much above the player's position.
  static constexpr float kLionAimLift = 0.05f;

  int totalNumberOfBullets = 20;
  int bulletIndex = 0;
  float shootTime = 0.2f;
  float shootDelta = 1.f;
  bool huntermanIsDead = false;
  bool shooting = false;
  sv::Ref<sv::Object> playerT;
  sv::Ref<sv::Object> gunOutput;  // the muzzle: bullets and reward icons start here
  sv::Ref<sv::Object> bullet;     // the template
  sv::Ref<sv::Object> bulletInsRevolver;
  std::vector<sv::Ref<sv::Rigidbody>> bulletInsesRevolver;  // the pool
  sv::Ref<sv::ParticleSystem> shootParticle;
  sv::Ref<sv::Animator> huntermanAnimator;
  sv::WaitForSeconds threeSecondDelay{3.f};
  sv::Ref<GameManager> gameManager;
  sv::Ref<sv::Object> shootingSensor;
  sv::Ref<Hunterman> huntermanScript;
  sv::Ref<TribeRagdoll> huntermanRagdoll;
  // The player's interaction sensor, which pays the reward.
  sv::Ref<InteractionHub> playerSecondSensor;
  sv::Ref<PlayerController> playerController;
  int powerBonus = 25;
  // Shown along the aim while he turns to shoot: the warning before a shot.
  sv::Ref<sv::Object> aimLine;

  void Awake() override;
  void Start() override;
  std::string ValidateContent() const override;

  // The aiming, run by the shooting range as its own sequence; it ends at
  // its next step once `shooting` is false.
  sv::Sequence RotateTowardsPlayer();
  // One bullet along `target`, when the interval has run out.
  void ShootWithRevolver(const sv::Quat& target);
  void MakeHuntermanDead() override;
  // How far above the player's position the aim of `world`'s hunterman goes.
  static float AimLift(World world);
  void CollectPowerWithDelay();

 private:
  static sv::Sequence AimIE(sv::Ref<Hunterman> self);
  sv::Sequence SinkIE();
  void ShowAim(bool on, const sv::Quat& aim);
  bool GameIsRunning() const;
  sv::Ref<sv::Collider> ownCollider_;
};

}  // namespace game
