#pragma once
// A herd: an alarm from any of its animals sends the whole herd running,
// further alarms are ignored while it flees, and once the first attacker is
// more than 30 units from the animal that gave the alarm the herd walks again.
// Herds that grow back (game/prey/herd_kinds.h) refill from their template
// when dead animals have thinned them out: copies join at one spot, and the
// whole herd walks a second later. The sizes to refill to and that call for a
// refill are drawn anew at every refill. A zebra herd hunted down to its last
// animal starts again in its spawn zone, out of the player's sight.
#include <array>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"
#include "game/prey/herd_kinds.h"

namespace game {

class PreyController;

class HerdManager : public sv::Component {
  SV_COMPONENT_VARIANTS(HerdManager, HerdKind)

  // How far the attacker must be from the alarmed animal for the all-clear.
  static constexpr float kAllClearDistance = 30.f;
  // The player must be farther than this from the herd for a refill.
  static constexpr float kPlayerAwayDistance = 30.f;
  // An emptied herd spawns only where the player is farther than this.
  static constexpr float kSpawnAwayDistance = 20.f;
  static constexpr float kRemoverCheckDelay = 2.f;
  static constexpr float kRecheckDelay = 5.f;
  static constexpr float kWalkDelay = 1.f;

  std::vector<sv::Ref<PreyController>> animals;  // the living animals
  bool managerIsWarned = false;
  // Herds that refill only.
  int maxNumberOfPreys = 0;
  int minNumberOfPreys = 0;
  int numberWeNeed = 0;
  sv::Ref<sv::Object> playerT;
  sv::Ref<sv::Object> animal;  // template of the herd's animals
  sv::Ref<sv::Object> animalIns;
  bool forceWalk = false;
  // Where an emptied herd starts again; the manager's own place when unset.
  sv::Ref<sv::Object> spawnZone;

  const HerdKind& kind() const;

  // An alarm from one animal's trigger: the herd runs until the attacker is
  // away. Only the first alarm of a flight counts.
  void Alarm(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> alarmed);
  // Each kind's alarm by its own name (the kind's row points its trigger at it).
  void AttackerIsNearForZebras(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> theZebra) {
    Alarm(std::move(attacker), std::move(theZebra));
  }
  void AttackerIsNearForOstrich(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> theOstrich) {
    Alarm(std::move(attacker), std::move(theOstrich));
  }
  void AttackerIsNearForBuffalos(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> theBuffalo) {
    Alarm(std::move(attacker), std::move(theBuffalo));
  }
  void AttackerIsNearForDeers(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> theZebra) {
    Alarm(std::move(attacker), std::move(theZebra));
  }
  // The all-clear: the herd walks its routes again.
  void AttackerIsAway();
  // An animal of the herd has died: drops every animal that is no longer a
  // living prey; a herd that refills checks its size 2 s later.
  void AnimalRemover();
  // The refill check, by the kind's rule.
  void CheckNumberOfAnimals();
  // After a refill: the whole herd walks, and a flight under way is over.
  void MakeThemWalk();

 private:
  sv::Sequence DangerCheckIE(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> alarmed);
  void EveryoneRuns();
  void EveryoneWalks();
  // Draws the herd sizes and fills the herd up at `at`; the herd walks 1 s
  // later. Without a template nothing changes.
  void RefillAt(const sv::Vec3& at);
  // The player is farther than `distance` from `at` (false without a player).
  bool PlayerIsAwayFrom(const sv::Vec3& at, float distance) const;
  // An emptied herd refills in its spawn zone once the player is away from it.
  void RefillEmptied();
};

// The herd kinds of both worlds.
inline constexpr std::array<HerdKind, 4> kHerdKinds{{
    {World::Lion, "ZebrasManager", "HuntingSensorZebra", "zebrasManager", "zebraControllers",
     "zebra", "zebraIns", "ZebraRemover", "CheckNumberOfZebras", Refill::AtFirstAnimal,
     &HerdManager::AttackerIsNearForZebras},
    {World::Lion, "OstrichesManager", "HuntingSensorOstrich", "ostrichesManager",
     "ostrichControllers", nullptr, nullptr, nullptr, nullptr, Refill::Never,
     &HerdManager::AttackerIsNearForOstrich},
    {World::Lion, "BuffalosManager", "HuntingSensorBuffalo", "buffalosManager",
     "buffaloControllers", nullptr, nullptr, nullptr, nullptr, Refill::Never,
     &HerdManager::AttackerIsNearForBuffalos},
    {World::Croc, "DeersManager", "HuntingSensorDeer", "deersManager", "deerControllers", "deer",
     "deerIns", "DeerRemover", "CheckNumberOfDeers", Refill::AtFirstOrAtManager,
     &HerdManager::AttackerIsNearForDeers},
}};

}  // namespace game
