#pragma once
// A prey's hit trigger. A bite through MakePreyDeadd kills the prey in one
// blow and turns it into a ragdoll corpse; the same trigger, now tagged as a
// corpse of its kind, gives up its meat one piece per ShineEffect. The last
// piece sends the corpse sinking into the ground until it is switched off.
// A corpse that nobody takes a piece from for
// untouchedSinkTime seconds sinks away too, so long play keeps no pile of
// kills.
// On a hunterman the trigger only starts that human's death.
#include <string>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/shooter.h"

namespace sv {
class Renderable;
class Transform;
}  // namespace sv

namespace game {

class GameManager;
class PreyController;
class RagdollMaker;

class PreySensor : public sv::Component {
  SV_COMPONENT(PreySensor)

  sv::Ref<PreyController> preyController;
  sv::Ref<RagdollMaker> ragdollMaker;
  bool hunterman = false;
  // The hunterman of each world (his death) and his ragdoll.
  sv::Ref<Shooter> huntermanScript;
  sv::Ref<Shooter> huntermanScriptCroc;
  sv::Ref<sv::Component> huntermanRagdoll;
  std::string corpseTag;  // "ZebraCorpse", "OstrichCorpse", "BuffaloCorpse", "DeerCorpse"
  int numberOfRemainMeat = 3;
  float untouchedSinkTime = 120.f;
  int meatPower = 0;
  float forceAmount = 0.f;
  sv::Ref<sv::Object> spine;
  sv::Ref<sv::Renderable> modelRederer;
  std::string shineMaterial = "Shine";
  std::string normalMaterial;  // empty: the model's own colours
  bool LionLevel = true;
  bool crocLevel = false;
  sv::Ref<GameManager> gameManager;
  sv::Ref<sv::Component> gameManagerCroc;
  sv::WaitForSeconds threeSecondDelay{3.f};
  sv::WaitForSeconds pointTwoSecondDelay{0.2f};

  void Awake() override;

  // Kills the prey (or the hunterman); `attackerT` is whoever bit.
  void MakePreyDeadd(sv::Transform& attackerT);
  void MakePreyDeadd(sv::Ref<sv::Object> attacker);
  // One piece of meat leaves the corpse. A taker starts it as its own
  // sequence (StartSequence(sensor->ShineEffect(warning))); `warning` charges
  // the player the piece's power, as scavengers and predators do.
  sv::Sequence ShineEffect(bool warning);
  // Starts ShineEffect as this sensor's own sequence (bindings, automation).
  void StartShineEffect(bool warning);
  sv::Sequence DisappearTheCorpse();
  sv::Sequence SinkWhenUntouched();

 private:
  // The object the prey's mover sits on: what flattens and sinks.
  sv::Object* PreyRoot() const;
};

}  // namespace game
