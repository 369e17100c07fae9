#pragma once
// A tribesman: while the game runs it walks towards the player from afar,
// runs when the player is near and stands to strike when the player is in
// reach, turning its body to follow the player. The strike animation calls
// HitPlayer at the blow, after a wind-up the player can see coming. While the
// game is not running it walks back to where it started. At its death the
// sensor sets tribeIsDead and every per-frame step stops.
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/core/world.h"

namespace sv {
class Animator;
class NavAgent;
class ParticleSystem;
}  // namespace sv

namespace game {

class GameManager;
class PlayerController;

class TribeController : public sv::Component {
  SV_COMPONENT_VARIANTS(TribeController, Twin)

  float walkSpeed = 1.f;
  float runSpeed = 3.f;
  float attackDistance = 2.f;
  float runDistance = 6.f;
  float disToPlayer = 0.f;
  // Each marks that the entry steps of its band have run.
  bool isAttacking = false, isWalking = false, isRunning = false, isGettingback = false;
  bool tribeIsDead = false;
  sv::Ref<sv::Object> playerT;
  sv::Ref<sv::Object> tribeCon;  // turned to face the player while striking
  sv::Vec3 firstPlace{0.f};
  sv::Ref<sv::NavAgent> agent;
  sv::Ref<sv::Animator> tribeAnimator;
  sv::Ref<GameManager> gameManager;
  float playerHealthReduction = 10.f;
  // Flashes at the start of each strike's wind-up.
  sv::Ref<sv::ParticleSystem> windUpParticle;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The blow of the strike animation.
  void HitPlayer();
  // The strike animation's first moment: the warning flash.
  void WindUp();
  // Stops every step at once, the walk too.
  void Die();

  std::string ValidateContent() const override;

 private:
  bool GameIsRunning() const;
  void SetBool(const char* name, bool value);
  void SetSpeed(float speed);
  // Heads for `target`; a target that has hardly moved keeps the path.
  void Head(const sv::Vec3& target);
  void FacePlayer(const sv::Vec3& player);
  PlayerController* Player();

  sv::Ref<PlayerController> player_;
  sv::Vec3 headingTo_{0.f};
  bool heading_ = false;
};

}  // namespace game
