#pragma once
// The defender bought at its post: it waits there, runs at any predator its
// detector notices, fights it with alternating hits until it is dead, and
// walks back. Predators' bites can kill it; dead, it stays dead across
// launches until the revive station brings it back. The secondary mouse
// button kills it (a test input). Its health shows as a small bar over it
// that keeps the rotation it started with, so it faces the camera.
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"
#include "game/core/defender.h"
#include "game/core/world.h"

namespace sv {
class Animator;
class Collider;
class Image;
class NavAgent;
}  // namespace sv

namespace game {

class DangerFighterController : public Defender {
  SV_COMPONENT_VARIANTS(DangerFighterController, Twin)

  static constexpr float kHomeReach = 2.f;
  static constexpr float kDeathLevel = 0.05f;

  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::NavAgent> agent;
  float walkSpeed = 1.5f;
  float runSpeed = 4.f;
  float remainTargetDistance = 1.5f;
  float dangerFighterDamage = 40.f;
  bool attacking = false;
  bool hitting = false;
  bool walking = false;
  sv::Ref<sv::Object> dangerTarget;  // the damage trigger of the predator fought
  int hitAnimationType = 0;
  sv::Ref<sv::Collider> detectorCollider;
  sv::Ref<sv::Collider> attackCollider;
  sv::Ref<sv::Collider> mainCollider;
  sv::Ref<sv::Object> dangerFighterPlace;
  float healthAmount = 1.f;
  float maxHealth = 100.f;
  sv::Ref<sv::Object> healthCanvas;
  sv::Ref<sv::Object> reviveManager;
  sv::Quat healthCanvasFirstRot{1, 0, 0, 0};
  sv::Ref<sv::Image> healthLineImage;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  std::string ValidateContent() const override;

  // The fight against the predator whose damage trigger is `dangerT`; the
  // detector runs it.
  sv::Sequence AttackDanger(sv::Ref<sv::Object> dangerT);
  void HitDangerTarget();
  void HittingIsDone();
  void DangerFighterLoseHealth(float amount);
  void DangerFighterBackAlive() override;

 private:
  static sv::Sequence FightIE(sv::Ref<DangerFighterController> self, sv::Ref<sv::Object> dangerT);
  sv::Sequence BackToHome();
  void DangerFighterDies();
  void SetBool(const char* name, bool value);
  void SetTrigger(const char* name);
  void SetParts(bool on);
  void SaveDead(bool dead);
};

}  // namespace game
