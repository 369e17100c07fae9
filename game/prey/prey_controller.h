#pragma once
// One prey animal on the move: it stands on the ground with the shared ground
// fitting, run once a frame, and steers itself along a cyclic route of
// points. Eating stands still; walking goes at a quarter of full speed and
// stops to eat at points whose name holds "eat"; running goes at full speed
// and passes them by. Herds switch the modes; death freezes the animal.
#include <vector>

#include "engine/core/component.h"
#include "game/core/ground_fitter.h"

namespace sv {
class Animator;
}

namespace game {

class PreyController : public GroundFitter {
  SV_COMPONENT(PreyController)

  PreyController();

  // Motion (the ground-fitting fields come from GroundFitter).
  float maxSpeed = 3.f;
  float AccelerationSpeed = 10.f;

  // Behaviour.
  sv::Ref<sv::Animator> preyAnimator;
  std::vector<sv::Ref<sv::Object>> targetPoints;
  int pointIndex = 0;
  bool eating = false;
  bool walking = false;  // running while neither eating nor walking
  bool preyIsDead = false;
  sv::Ref<sv::Object> hunterSensor;

  void Awake() override;
  void Start() override;
  void Update() override;

  void PreysWalk();
  void PreysRunAway();
  void MakePreyDead();
  void PreyEats();
  void GoToNextEatingPoint();

 protected:
  // Left Control held on a keyboard: the test key that walks prey backwards.
  bool StepsBackward() const override;

 private:
  void Steering();
  // The current route point, or null when the route is empty or the point is gone.
  sv::Object* CurrentPoint();
  void NextPoint();
  float HeadingOf(const sv::Object& point) const;
  void SetAnimatorBool(const char* name, bool value);
};

}  // namespace game
