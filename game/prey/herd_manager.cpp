#include "game/prey/herd_manager.h"

#include <algorithm>

#include "engine/math/math.h"
#include "game/prey/prey_controller.h"

namespace game {

void HerdManager::Describe(sv::TypeBuilder<HerdManager>& t) {
  t.Field("managerIsWarned", &HerdManager::managerIsWarned)
      .Op("AttackerIsAway", &HerdManager::AttackerIsAway);
}

void HerdManager::Alarm(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> alarmed) {
  if (managerIsWarned) return;
  managerIsWarned = true;
  EveryoneRuns();
  StartSequence(DangerCheckIE(std::move(attacker), std::move(alarmed)));
}

namespace {
// An attacker or alarmed animal that is gone can no longer be near: waiting
// for it would keep the herd running and deaf to alarms for good.
bool AttackerIsFar(const sv::Ref<sv::Object>& attacker, const sv::Ref<sv::Object>& alarmed) {
  const sv::Object* a = attacker.get();
  const sv::Object* b = alarmed.get();
  if (!a || !b || a->destroyRequested() || b->destroyRequested()) return true;
  return sv::Distance(a->transform.position(), b->transform.position()) >
         HerdManager::kAllClearDistance;
}
}  // namespace

sv::Sequence HerdManager::DangerCheckIE(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> alarmed) {
  OnDangerCheckStarts();
  while (!AttackerIsFar(attacker, alarmed) && !WalkIsForced()) co_await sv::NextFrame();
  AttackerIsAway();
}

void HerdManager::AttackerIsAway() {
  managerIsWarned = false;
  EveryoneWalks();
}

void HerdManager::DropDeadAnimals() {
  std::erase_if(Animals(), [](const sv::Ref<PreyController>& ref) {
    const PreyController* p = ref.get();
    return !p || !p->gameObject().CompareTag("Prey");
  });
}

void HerdManager::EveryoneRuns() {
  for (const auto& ref : Animals()) {
    if (PreyController* p = ref.get()) p->PreysRunAway();
  }
}

void HerdManager::EveryoneWalks() {
  for (const auto& ref : Animals()) {
    if (PreyController* p = ref.get()) p->PreysWalk();
  }
}

}  // namespace game
