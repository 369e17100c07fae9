/*
 * Takes a cub from birth to its replacement by the grown animal. NewbornIE walks it to the waiting
 * place while the lion and the camera are held, then gives them back and lets the manager sort out
 * which cub may eat. Touching meat starts EatIE, which shuts the cub's trigger and walks it to the
 * eating place; CheckGrowing counts each bite, and CheckMeatAmount reopens the trigger once the
 * store is empty. The count is kept in step with the manager's and saved at each bite. IsCroc
 * picks the hatchling's variant throughout.
 */
#include "game/family/child_controller.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "game/avatar/player_controller.h"
#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/interaction/meat_catcher.h"
#include "game/progression/game_manager.h"

namespace game {

void ChildController::Describe(sv::TypeBuilder<ChildController>& t, const Twin& twin) {
  t.Inherit<Cub>();
  if (twin.world == World::Lion) {
    SV_FIELDS(t, animator, agent, childContainer, remainTargetDistance, walkSpeed, runSpeed,
              mainCollider, _collider, camCam, gameManager, playerController, growPlace,
              meatCatcher, growCost, grownChild, growParticle, arrowController, afterBirthT,
              waitPlaceForMeat, numberOfEatenMeats, eatingBar, eatingCanvas, body, bornScale,
              grownScale);
  } else {
    // The hatchling: no tutorial, no first stop, the crocodile world's names.
    SV_FIELDS(t, animator, agent, childContainer, remainTargetDistance, walkSpeed, runSpeed,
              mainCollider, _collider, camCam, growPlace, growCost, grownChild, growParticle,
              waitPlaceForMeat, numberOfEatenMeats, eatingBar, eatingCanvas, body, bornScale,
              grownScale);
    // The same members as in the lion world, bound under other names, so the code below needs no
    // second set of fields.
    t.Field("gameManagerCroc", &ChildController::gameManager)
        .Field("playerControllerCroc", &ChildController::playerController)
        .Field("meatCatcherCroc", &ChildController::meatCatcher);
  }
  SV_OPS(t, EnableChildCollider, CheckGrowing, CheckMeatAmount, SetNumberOfEatenMeats);
}

void ChildController::Awake() {
  if (!_collider) _collider = gameObject().GetComponent<sv::Collider>();
  if (!animator) animator = gameObject().GetComponent<sv::Animator>();
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  if (!camCam) camCam = scene().FindObjectOfType<CamCam>();
  if (!playerController) playerController = scene().FindObjectOfType<PlayerController>();
  // Only the roster's first cub takes meat; the manager says which.
  if (sv::Collider* c = _collider.get()) c->SetEnabled(false);
  ShowGrowth();
}

sv::Object* ChildController::Root() {
  return childContainer ? childContainer.get() : &gameObject();
}

void ChildController::SetSpeed(float speed) {
  if (sv::NavAgent* a = agent.get()) a->speed = speed;
}

void ChildController::Trigger(const char* name) {
  if (sv::Animator* a = animator.get()) a->SetTrigger(name);
}

// More than a test: while the cub is still too far away, each call also renews the agent's
// destination. The walking loops steer simply by asking this every frame.
bool ChildController::Arrived(const sv::Ref<sv::Object>& place) {
  const sv::Object* target = place.get();
  if (!target) return true;  // nowhere to go: the walk goes on from here
  const sv::Vec3 goal = target->transform.position();
  if (sv::Distance(Root()->transform.position(), goal) <= remainTargetDistance) return true;
  if (sv::NavAgent* a = agent.get()) a->SetDestination(goal);
  return false;
}

// --- the newborn ------------------------------------------------------------------

sv::Sequence ChildController::GotoMeatPlace(sv::Ref<sv::Object> _afterBirthT) {
  return NewbornIE(sv::Ref<ChildController>(this), _afterBirthT);
}

// Runs in two legs for a cub, by way of `first`, and in one for a hatchling. Every exit after
// `giveBack` is made must call it, or the lion would stay without control.
sv::Sequence ChildController::NewbornIE(sv::Ref<ChildController> self, sv::Ref<sv::Object> first) {
  ChildController* cub = self.get();
  if (!cub) co_return;
  // The lion and the camera wait for this walk; whatever becomes of the cub
  // they get their player back.
  sv::Ref<PlayerController> lion = cub->playerController;
  sv::Ref<CamCam> camera = cub->camCam;
  // Holds its own references to the lion and the camera, not to the cub, so it still works when
  // the cub has vanished during a wait.
  auto giveBack = [lion, camera] {
    if (PlayerController* l = lion.get()) l->StartMovementAfterBirth();
    if (CamCam* cam = camera.get()) cam->notShowingPlayer = false;
  };
  // A hatchling goes straight to the waiting place; the camera stays on its egg.
  const bool hatchling = cub->IsCroc();
  if (CamCam* cam = cub->camCam.get(); cam && !hatchling) {
    cam->FollowChild(sv::Ref<sv::Object>(cub->Root()));
  }
  if (sv::NavAgent* a = cub->agent.get()) a->SetEnabled(true);
  cub->SetSpeed(cub->runSpeed);
  cub->Trigger("Run");
  if (hatchling) {
    if (sv::Collider* c = cub->mainCollider.get()) c->SetEnabled(true);
  } else {
    cub->afterBirthT = first;
    // Each leg ends at its place or, when the place is taken (three cubs
    // waiting fill it), where the cub got to in the time a walk takes.
    for (float walked = 0.f; !cub->Arrived(cub->afterBirthT) && walked < kLongestWalk;) {
      // Counts game time spent on this leg. The next leg starts its own count from zero, so a slow
      // first walk does not shorten the second.
      walked += cub->Time().deltaTime;
      co_await sv::NextFrame();
      if (!(cub = self.get())) co_return giveBack();
    }
    cub->SetSpeed(0.f);
    cub->Trigger("Idle");
    if (sv::Collider* c = cub->mainCollider.get()) c->SetEnabled(true);
    co_await cub->oneSecondDelay;
    if (!(cub = self.get())) co_return giveBack();
  }
  // A hatchling gets here without any wait; a cub only after its first stop and a second's rest.
  if (GameManager* gm = cub->gameManager.get()) gm->MotherBackToSleep();
  if (!hatchling) {
    cub->SetSpeed(cub->runSpeed);
    cub->Trigger("Run");
  }
  for (float walked = 0.f; !cub->Arrived(cub->waitPlaceForMeat) && walked < kLongestWalk;) {
    walked += cub->Time().deltaTime;
    co_await sv::NextFrame();
    if (!(cub = self.get())) co_return giveBack();
  }
  cub->SetSpeed(0.f);
  cub->Trigger("Idle");
  co_await cub->oneSecondDelay;
  if (!(cub = self.get())) co_return giveBack();
  Show(cub->eatingCanvas, true);
  // Control goes back before the manager is asked anything, and also when there is no manager.
  giveBack();
  if (GameManager* gm = cub->gameManager.get()) {
    gm->CheckChildsCollider();
    // The crocodile world opened its grow-meat place at the hatching.
    if (!hatchling) gm->CheckGrowMeatManager();
  }
}

// --- feeding ----------------------------------------------------------------------

void ChildController::EnableChildCollider() {
  // Undoes the closing done in Awake and at the start of each meal.
  if (sv::Collider* c = _collider.get()) c->SetEnabled(true);
}

void ChildController::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("Meat")) return;
  StartSequence(EatMeat());
}

sv::Sequence ChildController::EatMeat() { return EatIE(sv::Ref<ChildController>(this)); }

sv::Sequence ChildController::EatIE(sv::Ref<ChildController> self) {
  ChildController* cub = self.get();
  if (!cub) co_return;
  // Shut before the walk begins, so that touching more meat on the way cannot start a second meal
  // beside this one.
  if (sv::Collider* c = cub->_collider.get()) c->SetEnabled(false);
  cub->Trigger("Walk");
  cub->SetSpeed(cub->walkSpeed);
  // No time limit here: the walk ends on arrival, when there is no eating place, or when the cub
  // is gone.
  while (!cub->Arrived(cub->growPlace)) {
    co_await sv::NextFrame();
    if (!(cub = self.get())) co_return;
  }
  // Only the animation is started here; the bites are counted in CheckGrowing.
  cub->Trigger("Eat");
  cub->SetSpeed(0.f);
}

void ChildController::CheckGrowing() {
  // A bite with nothing stored (the cub's trigger also meets the meat the
  // lion carries past it) eats nothing: no piece may be counted twice.
  if (const MeatCatcher* place = meatCatcher.get(); place && place->growMeatAmount <= 0) return;
  GameManager* gm = gameManager.get();
  numberOfEatenMeats += 1;
  if (gm) gm->firstChildEatenCount += 1;
  if (MeatCatcher* place = meatCatcher.get()) place->ReduceGrowMeat();
  // A fixed step, whatever `growCost` is: three bites take an empty bar to 0.99.
  if (sv::Image* bar = eatingBar.get()) bar->SetFillAmount(bar->fillAmount() + 0.33f);
  ShowGrowth();
  sv::KeyValueStore& store = Store(*this);
  // With a `growCost` of 3, the third bite brings the change. The manager's count goes back to 0
  // first, so the save at the end stores 0 for the next cub and not 3.
  if (numberOfEatenMeats >= growCost) {
    if (gm) gm->firstChildEatenCount = 0;
    Trigger("Idle");
    if (sv::Object* grown = grownChild.get()) {
      // Taken out of its parent before the cub's root is switched off, so that the grown animal
      // does not go dark with it.
      grown->transform.SetParent(nullptr, true);
      grown->SetActive(true);
    }
    Show(growParticle, true);
    Root()->SetActive(false);
    if (gm && IsCroc()) {
      gm->CrocChildGrows();
    } else if (gm) {
      gm->ChildGrows();
    }
  }
  ArrowController* arrow = IsCroc() ? nullptr : arrowController.get();
  // Tested for exactly 2, so the arrow moves on at the cub's second bite and not again at the
  // third. A hatchling has no arrow and skips this.
  if (numberOfEatenMeats == 2 && arrow && !arrow->childTutIsDone) {
    arrow->TargetIsZebras();
    store.SetInt(Key(*this, keys::ChildTutIsDone), 1);
  }
  // Also runs after the cub has been switched off, since the reset count must reach the store.
  // Without a manager 0 is saved.
  store.SetInt(Key(*this, keys::FirstChildEatenCount), gm ? gm->firstChildEatenCount : 0);
  store.Save();
}

// While meat is left the cub stays as it is, with its trigger shut. A missing meat place counts as
// an empty one.
void ChildController::CheckMeatAmount() {
  const MeatCatcher* place = meatCatcher.get();
  if (place && place->thereIsMeat) return;
  EnableChildCollider();
  Trigger("Idle");
}

// With a `growCost` of 3 the range is 0 to 2: a saved 7 becomes 2 and -1 becomes 0. A restored cub
// is thus at least one bite short, as growing up happens only in CheckGrowing. The inner max keeps
// the upper bound from falling below 0, which std::clamp does not allow.
void ChildController::SetNumberOfEatenMeats(int n) {
  // A damaged count outside the cub's range is held to it.
  numberOfEatenMeats = std::clamp(n, 0, std::max(growCost - 1, 0));
  ShowGrowth();
}

void ChildController::ShowGrowth() {
  sv::Object* model = body.get();
  // Also guards the division below against a cost of zero.
  if (!model || growCost <= 0) return;
  // The cast comes before the division, as whole numbers would give 0 until the last bite. One
  // piece of three gives 0.33, so a model going from scale 0.4 to 1 stands at 0.6.
  const float share = std::clamp(static_cast<float>(numberOfEatenMeats) / growCost, 0.f, 1.f);
  model->transform.SetLocalScale(sv::vec3::one * sv::Lerp(bornScale, grownScale, share));
}

}  // namespace game
