#pragma once
// A grown child: a hunter that works for the player. It walks after the
// zebra herd, runs down a zebra that comes into its hunting range, kills it,
// and carries the meat piece by piece to the meat hole, where each piece
// counts for the player as the player's own delivery. A used-up corpse sends
// it back to the herd. Its two range triggers are HunterSensor and
// GchildAttackSensor; its own trigger meets prey, corpses and the hole.
// The crocodile world's grown child (GrownChildControllerCroc) is this class
// under its twin name: it follows the deer, eats deer corpses as zebra meat
// and swims, splashing as its animation asks.
#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/world.h"

namespace sv {
class Animator;
class Collider;
class NavAgent;
}  // namespace sv

namespace game {

class GameManager;
class PlayerSecondSensor;

class GrownChildController : public sv::Component {
  SV_COMPONENT_VARIANTS(GrownChildController, Twin)

  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::NavAgent> agent;
  sv::Ref<sv::Object> gChildContainer;
  sv::Ref<sv::Object> haven, meatHole, zebras;
  float remainTargetDistance = 1.f;
  float walkSpeed = 2.f, runSpeed = 7.f;
  bool tracking = false, trackingCorpse = false, running = false, attacking = false;
  bool hasMeat = false, hittedPrey = false;
  sv::Ref<sv::Object> meatIns;
  sv::Ref<sv::Object> meat, ostrichMeat, buffaloMeat;
  sv::Ref<sv::Object> gChildMouth;
  sv::Ref<PlayerSecondSensor> playerSecondSensor;
  sv::Ref<sv::Object> corpse, preyTarget;
  sv::Ref<sv::Collider> hunterCollider, attackCollider, mainSensorCollider;
  sv::WaitForSeconds twoSecondDelay{2.f};
  sv::WaitForSeconds oneSecondDelay{1.f};
  // The crocodile world's: its manager, whether it swims, where it splashes.
  sv::Ref<GameManager> gameManagerCroc;
  bool gChildswimming = false;
  sv::Ref<sv::Object> waterExplosionPlace;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(sv::Collider& other) override;

  sv::Sequence RunTowardsPreyTarget(sv::Ref<sv::Object> target);
  sv::Sequence AttackPreyTarget(sv::Ref<sv::Object> target);
  sv::Sequence SheFoundACorpse(sv::Ref<sv::Object> target);
  sv::Sequence TrackPreyCorpse();
  sv::Sequence TrackPreyTarget();
  // The crocodile world's water: its swim sensor and its animation.
  void GchildSwimming();
  void GchildNotSwimming();
  void ExplodeWater();
  // Eating at a corpse: one body, each kind with its meat template.
  sv::Sequence EatZebraMeat() { return EatIE(Self(this), meat); }
  sv::Sequence EatOstrichMeat() { return EatIE(Self(this), ostrichMeat); }
  sv::Sequence EatBuffaloMeat() { return EatIE(Self(this), buffaloMeat); }

 private:
  using Self = sv::Ref<GrownChildController>;
  static sv::Sequence StartIE(Self self);
  static sv::Sequence TrackIE(Self self);
  static sv::Sequence RunIE(Self self, sv::Ref<sv::Object> prey);
  static sv::Sequence AttackIE(Self self, sv::Ref<sv::Object> prey);
  static sv::Sequence FoundCorpseIE(Self self, sv::Ref<sv::Object> found);
  static sv::Sequence EatIE(Self self, sv::Ref<sv::Object> templ);
  static sv::Sequence BackToCorpseIE(Self self);

  void SetSpeed(float speed);
  void Send(const sv::Ref<sv::Object>& to);
  void SetBool(const char* name, bool value);
  void EnableCollider(const sv::Ref<sv::Collider>& c, bool on);
  void BackToHerd();
  bool CorpseLeft() const;
  void Deliver();
  bool IsCroc() const { return WorldOf(*this) == World::Croc; }
};

}  // namespace game
