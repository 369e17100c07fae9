#include "game/prey/herd_manager.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "game/prey/prey_controller.h"

namespace game {

void HerdManager::Describe(sv::TypeBuilder<HerdManager>& t, const HerdKind& k) {
  t.Field(k.animalsField, &HerdManager::animals);
  SV_FIELDS(t, managerIsWarned);
  SV_OPS(t, AttackerIsAway);
  if (k.refill == Refill::Never) return;
  SV_FIELDS(t, maxNumberOfPreys, minNumberOfPreys, numberWeNeed, playerT);
  t.Field(k.templateField, &HerdManager::animal)
      .Field(k.copyField, &HerdManager::animalIns)
      .Op(k.removerOp, &HerdManager::AnimalRemover)
      .Op(k.checkOp, &HerdManager::CheckNumberOfAnimals);
  SV_FIELDS(t, forceWalk, spawnZone);
  SV_OPS(t, MakeThemWalk);
}

const HerdKind& HerdManager::kind() const {
  static const HerdKind kPlain{};
  const HerdKind* k = NameSettings<HerdKind>();
  return k ? *k : kPlain;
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
  // Only a refill sets forceWalk, so herds that never refill never see it.
  forceWalk = false;
  while (!AttackerIsFar(attacker, alarmed) && !forceWalk) co_await sv::NextFrame();
  AttackerIsAway();
}

void HerdManager::AttackerIsAway() {
  managerIsWarned = false;
  EveryoneWalks();
}

void HerdManager::AnimalRemover() {
  std::erase_if(animals, [](const sv::Ref<PreyController>& ref) {
    const PreyController* p = ref.get();
    return !p || !p->gameObject().CompareTag("Prey");
  });
  if (kind().refill != Refill::Never) Invoke(kind().checkOp, kRemoverCheckDelay);
}

void HerdManager::CheckNumberOfAnimals() {
  const Refill rule = kind().refill;
  if (rule == Refill::Never) return;
  // An animal whose object is gone is not one of the herd, nor a first animal to grow from.
  std::erase_if(animals, [](const sv::Ref<PreyController>& ref) { return !ref; });
  if (static_cast<int>(animals.size()) > minNumberOfPreys) return;
  if (rule == Refill::AtFirstOrAtManager && animals.size() <= 1) {
    // Too few to wait for: the herd starts again where the manager stands.
    RefillAt(transform().position());
    return;
  }
  const PreyController* first = animals.empty() ? nullptr : animals[0].get();
  if (!first) {
    // The last animal has died: there is no first one to grow back from.
    RefillEmptied();
    return;
  }
  if (!playerT) return;
  if (!PlayerIsAwayFrom(first->transform().position(), kPlayerAwayDistance)) {
    Invoke(kind().checkOp, kRecheckDelay);
    return;
  }
  RefillAt(first->transform().position());
}

void HerdManager::RefillEmptied() {
  const sv::Object* zone = spawnZone.get();
  if (!zone) zone = &gameObject();
  const sv::Vec3 at = zone->transform.position();
  // Without a player there is no one to see the herd appear.
  if (playerT && !PlayerIsAwayFrom(at, kSpawnAwayDistance)) {
    Invoke(kind().checkOp, kRecheckDelay);
    return;
  }
  RefillAt(at);
}

bool HerdManager::PlayerIsAwayFrom(const sv::Vec3& at, float distance) const {
  const sv::Object* player = playerT.get();
  return player && sv::Distance(player->transform.position(), at) > distance;
}

void HerdManager::RefillAt(const sv::Vec3& at) {
  const sv::Object* tmpl = animal.get();
  if (!tmpl) return;
  maxNumberOfPreys = sv::Random::Range(6, 11);
  minNumberOfPreys = sv::Random::Range(3, 6);
  numberWeNeed = maxNumberOfPreys - static_cast<int>(animals.size());
  for (int i = 0; i < numberWeNeed; ++i) {
    sv::Object* copy = scene().Instantiate(*tmpl, at, sv::Quat(1, 0, 0, 0), &gameObject());
    copy->SetActive(true);
    animalIns = copy;
    if (PreyController* mover = copy->GetComponent<PreyController>()) animals.emplace_back(mover);
  }
  Invoke("MakeThemWalk", kWalkDelay);
}

void HerdManager::MakeThemWalk() {
  managerIsWarned = false;
  forceWalk = true;
  StopAllSequences();
  EveryoneWalks();
}

void HerdManager::EveryoneRuns() {
  for (const auto& ref : animals) {
    if (PreyController* p = ref.get()) p->PreysRunAway();
  }
}

void HerdManager::EveryoneWalks() {
  for (const auto& ref : animals) {
    if (PreyController* p = ref.get()) p->PreysWalk();
  }
}

}  // namespace game
