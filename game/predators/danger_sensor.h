#pragma once
// The damage trigger of a predator, a huge prey or the lake's enemy
// crocodile: takes the lion's and the defenders' blows, flashes, shakes the
// camera for the lion's, and dies once. A defender's kill pays at once; the
// lion's pays a second later with a heal (a huge prey's first kill by the
// lion pays its big bonus). A dead predator goes limp, is pushed away and
// sinks; a dead huge prey stays where it fell. Its object is tagged and
// named "DangerSensor" while it lives and "Untagged", "Dead" after.
#include <string>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/damage_receiver.h"
#include "game/core/world.h"

namespace sv {
class Image;
class NavAgent;
class Renderable;
}  // namespace sv

namespace game {

class Avatar;
class DangerController;
class EnemyCrocController;
class DangerRagdoll;
class GameManager;
class HugePreyController;
class InteractionHub;

class DangerSensor : public sv::Component, public DamageReceiver {
  SV_COMPONENT_VARIANTS(DangerSensor, Twin)

  // What a blow's kind says about who struck.
  static constexpr int kLionBlow = 0;
  static constexpr int kDefenderBlow = 1;
  static constexpr float kLionShake = 0.7f;
  static constexpr float kHugePreyShake = 1.f;

  sv::Ref<DangerController> dangerController;
  sv::Ref<DangerRagdoll> dangerRagdoll;
  sv::Ref<InteractionHub> playerSecondSensor;  // the lion's, which pays the reward
  float health = 1.f;
  int maxHealth = 100;
  sv::Ref<sv::Object> dangerFirstSensor;
  bool isDead = false;
  int powerBonus = 25;
  int hugePreyNormalBonus = 0;
  sv::Ref<Avatar> playerController;  // healed after the lion's kill
  std::string shineMaterial = "Shine";
  std::string normalMaterial;  // empty: the model's own colours
  sv::Ref<sv::Renderable> modelRederer;
  bool itsHugePey = false;
  bool itsCroc = false;
  sv::Ref<HugePreyController> hugePreyController;
  sv::Ref<EnemyCrocController> enemyCrocController;
  sv::Ref<sv::Image> healthLineImage;
  sv::Ref<sv::Object> hugePreyHealthCanvas;
  std::string hugePreyname;
  sv::Ref<GameManager> gameManager;
  sv::Ref<sv::NavAgent> hugePreyAgent;  // crocodile world only
  sv::WaitForSeconds sixSecondDelay{6.f};

  void Awake() override;
  std::string ValidateContent() const override;

  // One blow; `kind` is kLionBlow or kDefenderBlow.
  void DangerTakesDamage(sv::Object& attackerT, float damage, int kind) override;
  // The lion's reward, a second after its kill.
  void CollectPowerWithDelay();

 private:
  void Die(sv::Object& attackerT, bool fighter);
  sv::Sequence DisappearTheCorpse();
};

}  // namespace game
