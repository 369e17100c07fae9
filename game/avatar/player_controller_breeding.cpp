// The breeding act: the lion walks to the hide place on its own, the mate
// comes too, and once both are there the love effect shows and the manager
// creates the cub. The lion stays on its scripted walk until the newborn
// hands control back.
#include "engine/anim/animator.h"
#include "engine/math/math.h"
#include "game/avatar/player_controller.h"
#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "game/core/family.h"
#include "game/core/ui_helpers.h"
#include "game/progression/game_manager.h"

namespace game {

sv::Sequence PlayerController::StartBreedingProcessIE() {
  return BreedingIE(sv::Ref<PlayerController>(this));
}

sv::Sequence PlayerController::BreedingIE(sv::Ref<PlayerController> self) {
  PlayerController* lion = self.get();
  if (!lion) co_return;
  GameManager* gm = lion->gameManager.get();
  if (gm && gm->tutorial) {
    if (ArrowController* arrow = lion->arrowController.get()) arrow->gameObject().SetActive(false);
  }
  lion->StartMovement();
  lion->RotationOffset = 0.f;
  lion->autoRun = true;
  if (sv::Animator* a = lion->animator.get()) a->SetFloat("Magnitude", 0.3f);
  if (Mate* mate = lion->motherController.get()) mate->MotherGoToHidePlace();
  if (InteractionHub* sensor = lion->playerSecondSensor.get()) sensor->DisableSecondCollider();
  // The mate may be held (a fight, a long way round): the lion waits for her
  // a while at the hide place, then the birth comes all the same, as it does
  // when the walk itself takes too long.
  float walked = 0.f, waited = 0.f;
  for (;;) {
    if (!(lion = self.get())) co_return;
    walked += lion->Time().deltaTime;
    if (lion->playerReached) waited += lion->Time().deltaTime;
    if (waited > kMateWait || walked > kLongestBreedingWalk) lion->motherReached = true;
    const sv::Object* hide = lion->hidePlace.get();
    if (!hide) {
      // Nowhere to go: the lion must not be left on a walk that never ends.
      if (CamCam* cam = lion->camCam.get()) cam->notShowingPlayer = false;
      lion->StartMovementAfterBirth();
      co_return;
    }
    if (lion->playerReached && lion->motherReached) {
      lion->playerReached = lion->motherReached = false;
      Show(lion->makingLoveParticle, true);
      co_await lion->threeSecondDelay;
      if (!(lion = self.get())) co_return;
      if (GameManager* manager = lion->gameManager.get()) {
        if (lion->IsCroc()) {
          manager->CreateCrocEgg();
        } else {
          manager->CreateChild();
        }
      }
      co_return;
    }
    const float dt = lion->Time().deltaTime;
    const sv::Vec3 hidePos = hide->transform.position();
    if (CamCam* cam = lion->camCam.get()) {
      sv::Transform& ct = cam->gameObject().transform;
      ct.SetPosition(
          sv::Lerp(ct.position(), hidePos + sv::Vec3(0.f, 13.5f, -11.f), sv::Clamp01(dt)));
    }
    const sv::Vec3 at = lion->gameObject().transform.position();
    if (sv::Distance(at, hidePos) < lion->DisToHidePlace) {
      if (sv::Animator* a = lion->animator.get()) a->SetFloat("Magnitude", 0.f);
      lion->MoveForward = false;
      lion->currentSpeed = 0.f;
      lion->playerReached = true;
    } else {
      lion->currentSpeed =
          sv::Lerp(lion->currentSpeed, lion->maxSpeed / 3.f, dt * lion->AccelerationSpeed);
      sv::Vec3 to = hidePos - at;
      to.y = 0.f;
      if (sv::Magnitude(to) > 1e-4f) {
        lion->RotationOffset = sv::SignedAngle(sv::vec3::forward, sv::Normalized(to), sv::vec3::up);
      }
      lion->MoveForward = true;
    }
    if (Mate* mate = lion->motherController.get()) {
      if (sv::Object* her = mate->Container();
          her && sv::Distance(her->transform.position(), hidePos) < lion->DisToHidePlace) {
        mate->MotherReachedHidePlace();
        lion->motherReached = true;
      }
    }
    co_await sv::NextFrame();
  }
}

void PlayerController::EndBreedingWalk() {
  playerReached = motherReached = false;
  autoRun = false;
  MoveForward = false;
  currentSpeed = 0.f;
  Show(makingLoveParticle, false);
  if (CamCam* cam = camCam.get()) cam->notShowingPlayer = false;
  GameManager* gm = gameManager.get();
  if (gm && gm->tutorial) {
    if (ArrowController* arrow = arrowController.get()) arrow->gameObject().SetActive(true);
  }
}

}  // namespace game
