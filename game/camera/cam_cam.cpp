/*
 * Keeps the camera at a fixed offset from a followed object by closing part of the gap at each
 * step, and widens or narrows the view with running. `notShowingPlayer` decides who moves it:
 * FixedUpdate follows `target` while the flag is false, and a follow sequence takes over while it
 * is true. The sequences look the camera up again after each wait, because it may be gone by then,
 * and leave the flag false when they run to their end.
 */
#include "game/camera/cam_cam.h"

#include "engine/core/scene.h"
#include "engine/ui/camera.h"
#include "game/camera/arrow_controller.h"

namespace game {

void CamCam::Describe(sv::TypeBuilder<CamCam>& t) {
  t.Order(100);  // glides after the avatar has moved in the same step
  SV_FIELDS(t, target, offset, cameraSpeed, animalIsRunning, notShowingPlayer, _camera,
            playerController, arrowController, arrowControllerCroc, mother);
  SV_OPS(t, ToggleNotShowingPlayer, FollowChild, FollowFirstDanger, FollowMother,
         FollowMotherInCroc, FollowEggInCroc);
}

void CamCam::Awake() {
  // Replaces whatever the scene had set for this field.
  playerController = scene().FindObjectOfType<Avatar>();
  _camera = GetComponent<sv::Camera>();
}

void CamCam::Start() {
  // Measured once from the placement in the scene, then used for every followed object, so cubs,
  // eggs and mates are seen from the same angle and distance as the player.
  if (sv::Object* t = target.get()) offset = transform().position() - t->transform.position();
  animalIsRunning = false;
}

void CamCam::FixedUpdate() {
  const float dt = Time().deltaTime;
  if (!notShowingPlayer) GlideAfter(target, 1.f);
  if (sv::Camera* cam = _camera.get()) {
    // Widens quickly when running starts, narrows slowly when it ends.
    cam->fieldOfView = animalIsRunning ? sv::Lerp(cam->fieldOfView, 70.f, dt * 6.f)
                                       : sv::Lerp(cam->fieldOfView, 60.f, dt);
  }
}

void CamCam::ToggleNotShowingPlayer(bool state) { notShowingPlayer = state; }

// Covers the share k of the remaining gap, so it starts fast and eases in: a cameraSpeed of 5 and
// a step of 0.02 s give k = 0.1, a tenth of the gap. False means the followed object is gone.
bool CamCam::GlideAfter(const sv::Ref<sv::Object>& followed, float rateScale) {
  sv::Object* f = followed.get();
  if (!f) return false;
  float k = Time().deltaTime * static_cast<float>(cameraSpeed) * rateScale;
  transform().SetPosition(sv::Lerp(transform().position(), f->transform.position() + offset, k));
  return true;
}

// The caller owns `progress` and starts it at 0; with 7 seconds and steps of 0.02 s it passes 1
// after about 350 calls. False means either that the time is up or that the object is gone, and
// callers treat both as the end.
bool CamCam::TimedGlide(float& progress, float seconds, const sv::Ref<sv::Object>& followed,
                        float rateScale) {
  progress += Time().deltaTime / seconds;
  if (progress > 1.f) return false;
  return GlideAfter(followed, rateScale);
}

// --- follow sequences ---------------------------------------------------------

sv::Sequence CamCam::ChildIE(sv::Ref<CamCam> self, sv::Ref<sv::Object> child) {
  // Until the cub's walk hands the camera back; a cub that is gone cannot.
  while (CamCam* cam = self.get()) {
    // The flag is not set here, so it must be true before FollowChild is called, or the sequence
    // ends at once.
    if (!cam->notShowingPlayer) co_return;
    if (!cam->GlideAfter(child, 2.f)) {
      cam->notShowingPlayer = false;
      co_return;
    }
    co_await sv::NextFrame();
  }
}

sv::Sequence CamCam::FirstDangerIE(sv::Ref<CamCam> self, sv::Ref<sv::Object> danger) {
  if (CamCam* cam = self.get()) cam->notShowingPlayer = true;
  float p = 0.f;
  while (CamCam* cam = self.get()) {
    if (!cam->TimedGlide(p, 7.f, danger, 2.f)) break;
    co_await sv::NextFrame();
  }
  // A predator gone before the end still hands the camera back and frees the lion.
  CamCam* cam = self.get();
  if (!cam) co_return;
  cam->notShowingPlayer = false;
  // The lion is freed here, after the flag is cleared, so it moves again with the camera already
  // returning to it.
  if (Avatar* pc = cam->playerController.get()) pc->StartMovement();
  if (ArrowController* arrow = cam->arrowController.get()) arrow->TargetIsFirstDanger();
}

sv::Sequence CamCam::MotherIE(sv::Ref<CamCam> self, sv::Ref<sv::Object> theMother) {
  if (CamCam* cam = self.get()) {
    co_await cam->twoSecondDelay;  // the camera still follows the lion meanwhile
  } else {
    co_return;
  }
  if (CamCam* cam = self.get()) cam->notShowingPlayer = true;
  float p = 0.f;
  while (CamCam* cam = self.get()) {
    if (!cam->TimedGlide(p, 3.f, theMother, 1.f)) break;
    co_await sv::NextFrame();
  }
  CamCam* cam = self.get();
  if (!cam) co_return;
  cam->notShowingPlayer = false;
  if (Avatar* pc = cam->playerController.get()) pc->StartMovement();
}

sv::Sequence CamCam::MotherInCrocIE(sv::Ref<CamCam> self) {
  if (CamCam* cam = self.get()) {
    // The mate is switched on before the wait, so it is already there when the camera sets off.
    if (sv::Object* m = cam->mother.get()) m->SetActive(true);
    co_await cam->twoSecondDelay;
  } else {
    co_return;
  }
  if (CamCam* cam = self.get()) cam->notShowingPlayer = true;
  float p = 0.f;
  while (CamCam* cam = self.get()) {
    if (!cam->TimedGlide(p, 3.f, cam->mother, 1.f)) break;
    co_await sv::NextFrame();
  }
  CamCam* cam = self.get();
  if (!cam) co_return;
  // The arrow appears only once the visit is over. Unlike MotherIE, this sequence does not call
  // StartMovement.
  if (ArrowController* arrow = cam->arrowControllerCroc.get()) arrow->gameObject().SetActive(true);
  cam->notShowingPlayer = false;
}

sv::Sequence CamCam::EggInCrocIE(sv::Ref<CamCam> self, sv::Ref<sv::Object> egg) {
  if (CamCam* cam = self.get()) cam->notShowingPlayer = true;
  // Until the hatchling's walk hands the camera back; an egg that is gone cannot.
  while (CamCam* cam = self.get()) {
    if (!cam->notShowingPlayer) co_return;
    if (!cam->GlideAfter(egg, 1.f)) {
      cam->notShowingPlayer = false;
      co_return;
    }
    co_await sv::NextFrame();
  }
}

// The returned id lets a caller stop the sequence, but stopping skips its ending: notShowingPlayer
// then stays as it was, and the camera does not return to the player until something else clears
// it.
sv::SequenceId CamCam::FollowChild(sv::Ref<sv::Object> child) {
  return StartSequence(ChildIE(this, child));
}
sv::SequenceId CamCam::FollowFirstDanger(sv::Ref<sv::Object> firstDanger) {
  return StartSequence(FirstDangerIE(this, firstDanger));
}
sv::SequenceId CamCam::FollowMother(sv::Ref<sv::Object> theMother) {
  return StartSequence(MotherIE(this, theMother));
}
sv::SequenceId CamCam::FollowMotherInCroc() { return StartSequence(MotherInCrocIE(this)); }
sv::SequenceId CamCam::FollowEggInCroc(sv::Ref<sv::Object> crocEgg) {
  return StartSequence(EggInCrocIE(this, crocEgg));
}

}  // namespace game
