/*
 * Holds the refill steps that herds growing back have in common. A subclass drops its dead and
 * schedules its own check by name, decides there whether the herd is thin enough, and calls
 * Refill, which clones the template and schedules MakeThemWalk. Refill does not look at
 * minNumberOfPreys or the player's distance, so the subclass must do that first.
 */
#include "game/prey/refilling_herd_manager.h"

#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "game/prey/prey_controller.h"

namespace game {

void RefillingHerdManager::Describe(sv::TypeBuilder<RefillingHerdManager>& t) {
  t.Inherit<HerdManager>()
      .Field("maxNumberOfPreys", &RefillingHerdManager::maxNumberOfPreys)
      .Field("minNumberOfPreys", &RefillingHerdManager::minNumberOfPreys)
      .Field("numberWeNeed", &RefillingHerdManager::numberWeNeed)
      .Field("playerT", &RefillingHerdManager::playerT)
      .Field("forceWalk", &RefillingHerdManager::forceWalk)
      .Op("MakeThemWalk", &RefillingHerdManager::MakeThemWalk);
}

bool RefillingHerdManager::PlayerIsAwayFrom(const sv::Object& animal) const {
  const sv::Object* player = playerT.get();
  return player && sv::Distance(player->transform.position(), animal.transform.position()) >
                       kPlayerAwayDistance;
}

void RefillingHerdManager::DropDeadAndCheckLater(const char* checkOp) {
  DropDeadAnimals();
  Invoke(checkOp, kRemoverCheckDelay);
}

void RefillingHerdManager::Refill(const sv::Vec3& at) {
  const sv::Object* tmpl = Template();
  if (!tmpl) return;
  maxNumberOfPreys = sv::Random::Range(6, 11);
  minNumberOfPreys = sv::Random::Range(3, 6);
  auto& herd = Animals();
  // A draw of 9 with 4 animals left gives 5 copies; a result of zero or less makes none.
  numberWeNeed = maxNumberOfPreys - static_cast<int>(herd.size());
  for (int i = 0; i < numberWeNeed; ++i) {
    sv::Object* copy = scene().Instantiate(*tmpl, at, sv::Quat(1, 0, 0, 0), &gameObject());
    copy->SetActive(true);
    SetLastCopy(copy);
    if (PreyController* mover = copy->GetComponent<PreyController>()) herd.emplace_back(mover);
  }
  Invoke("MakeThemWalk", kWalkDelay);
}

void RefillingHerdManager::MakeThemWalk() {
  managerIsWarned = false;
  forceWalk = true;
  // Running sequences end before the walk order, so that none of them changes the animals' modes
  // afterwards.
  StopAllSequences();
  EveryoneWalks();
}

}  // namespace game
