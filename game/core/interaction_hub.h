#pragma once
// What the avatar and the progression manager ask of the player's
// interaction sensor. The sensor's library links theirs, so they reach it
// through this small base it derives from.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class InteractionHub : public sv::Component {
  SV_COMPONENT(InteractionHub)

  // Ends a power hand-over to a station and saves the wallet.
  virtual void StopGivingPower() = 0;
  virtual void EnableSecondCollider() = 0;
  virtual void DisableSecondCollider() = 0;
  // Meat in the mouth. A stand-in sensor that carries nothing may leave
  // these as they are.
  virtual bool CarriesMeat() const { return false; }
  // Takes a loose piece into the mouth.
  virtual void PickUpTheMeat(sv::Ref<sv::Object>) {}
  // Drops (destroys) a carried piece.
  virtual void CheckHasMeat() {}
  // Shows the speed pay button of the avatar's loaded level.
  virtual void SetPayButtonForSpeed(int speedLvl) = 0;
  // Flies `amount` power from `firstPosT` to the player and counts it into
  // the wallet (a threat's kill reward).
  virtual void CollectPower(int amount, sv::Ref<sv::Object> firstPosT) = 0;

  // Tutorial lessons the sensor remembers; the guidance arrow marks them as
  // it moves on, or when it resumes a later step.
  enum class Lesson { LakeIsSeen, DontShowFirstDanger, MeatOnGroundIsSeen, MeatAndHoleTutisDone };
  virtual void MarkLesson(Lesson) {}
  // The crocodile world's first lesson (hunt, bring the meat home) runs: its
  // arrow comes in only with the mate.
  virtual bool FirstPreyLessonRuns() const { return false; }
  // The zebra stock and the wallet a resumed tutorial step starts from.
  virtual void SetMeatAndPowerForArrow(int, int) {}
};

}  // namespace game
