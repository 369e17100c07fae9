#pragma once
// The lake's enemy crocodile. It lies in wait at home until the lion comes
// near (its large detector, or the lion touching its body), then walks to the
// lion on the navigation mesh, lunges when in reach and arms its close
// detector, which turns the approach into a running attack with bites paced
// by the bite animation. It gives up when the lion gets more than 8 units
// away or dies, and walks home to wait again. Ripples spread round it from
// the moment it wakes until it is home, so a lion at the water can read what
// is coming.
#include "engine/core/component.h"
#include "engine/time/sequence.h"

namespace sv {
class Animator;
class Collider;
class NavAgent;
class ParticleSystem;
}  // namespace sv

namespace game {

class GameManager;

class EnemyCrocController : public sv::Component {
  SV_COMPONENT(EnemyCrocController)

  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::NavAgent> agent;
  sv::Ref<sv::Object> crocContainer;
  sv::Ref<sv::Object> crocHome;
  sv::Ref<sv::Object> playerT;
  sv::Ref<GameManager> gameManager;
  float remainTargetDistance = 2.f;
  float remainHomeDistance = 1.f;
  float walkSpeed = 1.f;
  float runSpeed = 3.f;
  float playerHealthReduction = 30.f;
  sv::Ref<sv::Collider> detectorCollider;
  sv::Ref<sv::Collider> bigDetector;
  sv::Ref<sv::Collider> _collider;
  sv::Ref<sv::Object> healthCanvas;
  sv::Ref<sv::ParticleSystem> ripples;
  bool isDead = false;
  bool attacking = false;
  bool hitting = false;

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
  std::string ValidateContent() const override;

  void WalkToPlayer();
  void AttackPlayer();
  void GoToHome();
  void HitPlayerCroc();
  void RunAgain();
  void CrocIsDead();

  // The lion leaving the walk's circle sends the crocodile home.
  static constexpr float kWalkGiveUp = 13.f;
  // The lion getting this far from an attack ends it.
  static constexpr float kAttackGiveUp = 8.f;

 private:
  using Self = sv::Ref<EnemyCrocController>;
  static sv::Sequence WalkIE(Self self);
  static sv::Sequence AttackIE(Self self);
  static sv::Sequence HomeIE(Self self);
  void LeaveThePlayer();
  sv::Object* Container() const;
  float LionDistance() const;
  bool LionIsUp() const;
  void Go(float speed, const sv::Vec3& to);
  void SendTo(const sv::Vec3& to);
  void SetBool(const char* name, bool value);
  void Trigger(const char* name);
  void Ripples(bool on);

  sv::SequenceId walkTracker, playerAttacker, homeTracker;
};

}  // namespace game
