#pragma once
// A vulture on its perch. A corpse of the lion's prey in its hunting range
// sends it on a visit: it turns to the corpse, flies down until it stands on
// the ground, tears out one piece of meat (the lion pays that piece's
// power), turns home, flies back and eats the piece on the perch. It moves
// its own transform; its body banks, pitches, flaps and glides on the way.
// Killed, it drops what it holds, frees its perch in the manager and goes
// limp.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"

namespace sv {
class Animator;
class Collider;
class Rigidbody;
}  // namespace sv

namespace game {

class VulturesManager;

class VultureController : public sv::Component {
  SV_COMPONENT(VultureController)

  // The visit's step limits: a turn ends within this of its target, the
  // flight home within this of the perch, the landing probe's length.
  static constexpr float kTurnDoneDegrees = 0.5f;
  static constexpr float kTurnRate = 3.f;
  static constexpr float kHomeDistance = 0.1f;
  static constexpr float kGroundProbe = 0.05f;
  static constexpr int kCorpseLayer = 11;

  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::Object> firstPlace;  // the perch
  sv::Ref<sv::Object> corpse;
  float flyingSpeed = 6.f;
  bool isFlying = false;
  bool isRotating = false;
  bool rolling = false;
  bool hasMeat = false;
  bool isHunting = false;
  sv::WaitForSeconds oneSecondDelay{1.f};
  sv::WaitForSeconds twoSecondDelay{2.f};
  int groundLayer = 1;
  sv::Ref<sv::Object> meatIns;
  sv::Ref<sv::Object> zebraMeat;
  sv::Ref<sv::Object> ostrichMeat;
  sv::Ref<sv::Object> buffaloMeat;
  sv::Ref<sv::Object> meat;
  sv::Ref<sv::Object> vultureMouth;
  std::vector<sv::Ref<sv::Rigidbody>> ragBodies;
  std::vector<sv::Ref<sv::Collider>> ragColliders;
  sv::Ref<sv::Collider> huntingCollider;
  sv::Ref<sv::Collider> hittingCollider;
  sv::Ref<sv::Rigidbody> pelvisRb;
  sv::Ref<sv::Rigidbody> hittingRigidbody;
  float playerPower = 70.f;
  float _maxAngulaVelocity = 60.f;
  float torquePower = 200.f;
  float stopTorqueTime = 0.2f;
  sv::Ref<VulturesManager> vulturesManager;
  bool firstVulture = false;
  bool secondVulture = false;
  bool thirdVulture = false;
  std::string firstPreyName = "Zebra";

  // The look of the flight: the part of the body that banks and pitches,
  // the largest bank and pitch in degrees, and how fast the body follows.
  sv::Ref<sv::Object> flightBody;
  float bankAngle = 28.f;
  float pitchAngle = 22.f;
  float tiltSpeed = 4.f;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  std::string ValidateContent() const override;

  // A visit to that corpse, unless one is under way.
  void GoToZebraCorpse(sv::Ref<sv::Object> T);
  void GoToOstrichCorpse(sv::Ref<sv::Object> T);
  void GoToBuffaloCorpse(sv::Ref<sv::Object> T);
  // Limp (state true, thrown away from `attackerPos`) or animated.
  void ToggleVultureRagdoll(bool state, const sv::Vec3& attackerPos);
  // Stops everything, drops the piece and frees the perch.
  void MakeVultureDead();
  void DropTheMeat();
  // Every ragdoll part still and without collisions, ready to sink.
  void DangerRagdollToDisappear();
  void StopTorque();

 private:
  sv::Sequence Visit(std::string corpseTag, sv::Ref<sv::Object> meatTemplate);
  sv::Sequence TurnTo(sv::Vec3 target);
  sv::Sequence AddingTorque();
  // Takes the corpse for a visit, unless one is on or there is none.
  bool WillVisit(sv::Ref<sv::Object> T);
  sv::Sequence GoToZebraCorpseIE();
  sv::Sequence GoToOstrichCorpseIE();
  sv::Sequence GoToBuffaloCorpseIE();
  bool OnTheGround(float step) const;
  void SetHuntingRange(bool on);
  void SetBool(const char* name, bool value);

  // Flight look: where the vulture was last frame and the tilt it shows.
  sv::Vec3 lastPosition_{0.f};
  float lastYaw_ = 0.f;
  float bank_ = 0.f;
  float pitch_ = 0.f;
  sv::Quat bodyRest_ = sv::QuatIdentity();
};

}  // namespace game
