#pragma once
// A herd that grows back: when dead animals have thinned it out, copies of
// its template join it, all at one spot, and the whole herd walks a second
// later. The herd size to refill to and the size that calls for a refill are
// drawn anew at every refill. Zebra and deer herds decide differently when
// and where to refill; this holds what they share.
#include "engine/math/math.h"
#include "game/prey/herd_manager.h"

namespace game {

class RefillingHerdManager : public HerdManager {
  SV_COMPONENT(RefillingHerdManager)

  // The player must be farther than this from the herd for a refill.
  static constexpr float kPlayerAwayDistance = 30.f;
  static constexpr float kRemoverCheckDelay = 2.f;
  static constexpr float kRecheckDelay = 5.f;
  static constexpr float kWalkDelay = 1.f;

  int maxNumberOfPreys = 0;
  int minNumberOfPreys = 0;
  int numberWeNeed = 0;
  sv::Ref<sv::Object> playerT;
  bool forceWalk = false;

  // After a refill: the whole herd walks, and a flight under way is over.
  void MakeThemWalk();

 protected:
  // The kind's template animal and the copy made last.
  virtual sv::Object* Template() const = 0;
  virtual void SetLastCopy(sv::Object* copy) = 0;

  // Drops the dead and makes the timed call of the kind's refill check.
  void DropDeadAndCheckLater(const char* checkOp);
  // Draws the herd sizes and fills the herd up at `at`; the herd walks 1 s
  // later. Without a template nothing changes.
  void Refill(const sv::Vec3& at);
  // The player is farther than 30 units from `animal` (false without a player).
  bool PlayerIsAwayFrom(const sv::Object& animal) const;

  void OnDangerCheckStarts() override { forceWalk = false; }
  bool WalkIsForced() const override { return forceWalk; }
};

}  // namespace game
