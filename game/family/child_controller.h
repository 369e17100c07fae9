#pragma once
// A cub: the newborn walks to its first stop, sends the mate back to sleep,
// goes to the place where cubs wait and gives the lion back its joystick.
// The oldest cub takes the meat delivered to the grow-meat place one piece
// per bite of its eating animation, grows a little with each, and at its
// grow cost becomes the grown child its template carries.
#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/family.h"
#include "game/core/world.h"

namespace sv {
class Animator;
class Collider;
class Image;
class NavAgent;
}  // namespace sv

namespace game {

class ArrowController;
class CamCam;
class GameManager;
class MeatCatcher;
class PlayerController;

class ChildController : public Cub {
  SV_COMPONENT_VARIANTS(ChildController, Twin)

  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::NavAgent> agent;
  sv::Ref<sv::Object> childContainer;
  float remainTargetDistance = 0.5f;
  float walkSpeed = 1.f, runSpeed = 3.f;  // the hatchling's too
  sv::Ref<sv::Collider> mainCollider;
  sv::Ref<sv::Collider> _collider;  // the feeding trigger on this object
  sv::Ref<CamCam> camCam;
  sv::Ref<GameManager> gameManager;
  sv::Ref<PlayerController> playerController;
  sv::Ref<sv::Object> growPlace;
  sv::Ref<MeatCatcher> meatCatcher;
  int growCost = 3;
  sv::Ref<sv::Object> grownChild;
  sv::Ref<sv::Object> growParticle;
  sv::Ref<ArrowController> arrowController;
  sv::Ref<sv::Object> afterBirthT;
  sv::Ref<sv::Object> waitPlaceForMeat;
  int numberOfEatenMeats = 0;
  sv::Ref<sv::Image> eatingBar;
  sv::Ref<sv::Object> eatingCanvas;
  // The model that grows: its scale runs from the first to the last value
  // as the cub eats its grow cost.
  sv::Ref<sv::Object> body;
  float bornScale = 0.8f, grownScale = 1.3f;
  sv::WaitForSeconds oneSecondDelay{1.f};
  static constexpr float kLongestWalk = 20.f;  // s a newborn runs towards one place

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;

  sv::Sequence GotoMeatPlace(sv::Ref<sv::Object> _afterBirthT) override;
  void EnableChildCollider() override;
  void SetNumberOfEatenMeats(int n) override;
  sv::Object* Root() override;
  sv::Sequence EatMeat();
  // Fired by the eating animation: one piece eaten, and whether any is left.
  void CheckGrowing();
  void CheckMeatAmount();

 private:
  void ShowGrowth();
  bool IsCroc() const { return WorldOf(*this) == World::Croc; }
  // Sends the agent to `place` again; true once within the arrival distance.
  bool Arrived(const sv::Ref<sv::Object>& place);
  void SetSpeed(float speed);
  void Trigger(const char* name);
  static sv::Sequence NewbornIE(sv::Ref<ChildController> self, sv::Ref<sv::Object> first);
  static sv::Sequence EatIE(sv::Ref<ChildController> self);
  bool eating_ = false;  // walking to the eating place or eating
};

}  // namespace game
