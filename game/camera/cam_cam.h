#pragma once
// The camera director on the main camera: glides after the avatar at a fixed
// offset each physics step, widens the view while the avatar runs, and for
// short scripted moments glides after another object instead. It never turns
// the camera; the avatar's steering is measured from the yaw it has.
#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/avatar.h"

namespace sv {
class Camera;
}

namespace game {

class ArrowController;

class CamCam : public sv::Component {
  SV_COMPONENT(CamCam)

  sv::Ref<sv::Object> target;
  sv::Vec3 offset{0.f};
  int cameraSpeed = 0;
  bool animalIsRunning = false;
  bool notShowingPlayer = false;
  sv::Ref<sv::Camera> _camera;
  sv::Ref<Avatar> playerController;
  sv::Ref<ArrowController> arrowController;
  sv::Ref<ArrowController> arrowControllerCroc;
  sv::Ref<sv::Object> mother;
  sv::WaitForSeconds twoSecondDelay{2.f};

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void ToggleNotShowingPlayer(bool state);

  // Follow sequences. Each runs on the camera itself, not on the part that
  // asked for it: a part switched off meanwhile must not leave the camera
  // held with no one to hand it back.
  sv::SequenceId FollowChild(sv::Ref<sv::Object> child);
  sv::SequenceId FollowFirstDanger(sv::Ref<sv::Object> firstDanger);
  sv::SequenceId FollowMother(sv::Ref<sv::Object> theMother);
  sv::SequenceId FollowMotherInCroc();
  sv::SequenceId FollowEggInCroc(sv::Ref<sv::Object> crocEgg);

 private:
  // One frame of a glide after `followed` at `rateScale` times the follow
  // rate; false once `followed` is gone.
  bool GlideAfter(const sv::Ref<sv::Object>& followed, float rateScale);
  // One frame of a glide that lasts about `seconds`: false on the first
  // frame past the end (or once `followed` is gone).
  bool TimedGlide(float& progress, float seconds, const sv::Ref<sv::Object>& followed,
                  float rateScale);

  static sv::Sequence ChildIE(sv::Ref<CamCam> self, sv::Ref<sv::Object> child);
  static sv::Sequence FirstDangerIE(sv::Ref<CamCam> self, sv::Ref<sv::Object> danger);
  static sv::Sequence MotherIE(sv::Ref<CamCam> self, sv::Ref<sv::Object> theMother);
  static sv::Sequence MotherInCrocIE(sv::Ref<CamCam> self);
  static sv::Sequence EggInCrocIE(sv::Ref<CamCam> self, sv::Ref<sv::Object> egg);
};

}  // namespace game
