/*
 * Steers the mate through her phases: running between points in a fight, following the player,
 * walking to the breed place to sleep, and the walk to the hide place and back. Walks are mostly
 * sequences that resend a destination each frame until she is close enough. One agent serves them
 * all, so a phase calls StopAllSequences before it takes over from another. fightIsStarted and
 * startTrackingPlayer make the fight and the following start once, and goingToHide_ keeps both
 * from interrupting the breeding walk.
 */
#include "game/family/mother_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "game/camera/arrow_controller.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/family/mother_sensor.h"

namespace game {

namespace {
const sv::Vec4 kGreen{0.3f, 1.f, 0.3f, 1.f};
const sv::Vec4 kWhite{1.f, 1.f, 1.f, 1.f};

// One class serves both worlds, so her world is her `isCroc`, not her
// registered name: read through that name the crocodile-only key is empty.
std::string SleepKey(bool isCroc) {
  return KeyOf(isCroc ? World::Croc : World::Lion, keys::MotherIsInSleepPlace);
}
}  // namespace

void MotherController::Describe(sv::TypeBuilder<MotherController>& t) {
  t.Inherit<Mate>();
  SV_FIELDS(t, animator, agent, motherContainer, playerT, breedPlace, hidePlace, runPoints,
            remainTargetDistance, walkSpeed, runSpeed, minDisToPlayer, maxDisToPlayer,
            disToSleepPlace, sleepVector, runIndex, enemyIndex, startTrackingPlayer, fightIsStarted,
            motherSwimming, isCroc, dangerTarget, motherSensor, mainCollider, breedManager,
            circleCanvas, circle, arrowController, arrowControllerCroc);
  SV_OPS(t, StartFightAndRun, SetDangerTarget, CheckFamilyDangers, FollowPlayer,
         SetMotherNextToBreedPlace, MotherGoToHidePlace, MotherReachedHidePlace, Swimming,
         NotSwimming);
  // Calling MotherNeedsSleep alone only yields a sequence, so the operation is bound to the
  // wrapper that also starts it.
  t.Op("MotherNeedsSleep", &MotherController::StartMotherNeedsSleep);
}

void MotherController::Awake() {
  if (!animator) animator = gameObject().GetComponent<sv::Animator>();
  // SleepIE stores this key once she has arrived, so on a later load she is placed asleep at once.
  // Only the key's presence is tested, not its value. The animator is looked up first because the
  // placing triggers "Sleep".
  if (isCroc && Store(*this).HasKey(SleepKey(isCroc))) {
    SetMotherNextToBreedPlace();
  }
}

// --- small steps ----------------------------------------------------------------------

sv::Object* MotherController::Container() {
  // The container is what gets turned and placed, and DistanceTo measures from it too; her own
  // object stands in when none is set.
  return motherContainer ? motherContainer.get() : &gameObject();
}
void MotherController::Trigger(const char* name) {
  if (sv::Animator* a = animator.get()) a->SetTrigger(name);
}
void MotherController::ResetTrigger(const char* name) {
  if (sv::Animator* a = animator.get()) a->ResetTrigger(name);
}
void MotherController::SetSpeed(float speed) {
  if (sv::NavAgent* a = agent.get()) a->speed = speed;
}
float MotherController::AgentSpeed() const {
  const sv::NavAgent* a = agent.get();
  return a ? a->speed : 0.f;
}
void MotherController::EnableAgent(bool on) {
  if (sv::NavAgent* a = agent.get()) a->SetEnabled(on);
}
void MotherController::SendTo(const sv::Vec3& at) {
  if (sv::NavAgent* a = agent.get()) a->SetDestination(at);
}
// A null target gives 0, which a walking loop would take for arrival, so callers check the target
// before they ask.
float MotherController::DistanceTo(const sv::Object* o) const {
  const sv::Object* her = motherContainer ? motherContainer.get() : &gameObject();
  return o ? sv::Distance(her->transform.position(), o->transform.position()) : 0.f;
}
void MotherController::RingColour(bool nearPlayer) {
  if (sv::Image* ring = circle.get()) ring->color = nearPlayer ? kGreen : kWhite;
}
void MotherController::PointArrowAtBreedPlace() {
  if (ArrowController* arrow = arrowController.get()) arrow->TargetIsBreedPlace();
}

// --- the fight ------------------------------------------------------------------------

void MotherController::SetDangerTarget(sv::Ref<sv::Object> danger) { dangerTarget = danger; }

void MotherController::StartFightAndRun() {
  if (fightIsStarted || goingToHide_) return;
  fightIsStarted = true;
  ResetTrigger("Run");
  Trigger("Run");
  StartSequence(RunAway(Self(this)));
}

// Laps the run points without an exit of its own: run to a point, face the danger for five
// seconds, go on to the next. It ends when StopAllSequences is called, when a point is missing or
// when she is gone.
sv::Sequence MotherController::RunAway(Self self) {
  MotherController* m = self.get();
  if (!m || m->runPoints.empty()) co_return;
  for (;;) {
    m->SetSpeed(m->runSpeed);
    m->EnableAgent(true);
    // Brings a stored index back into range: 7 with three points becomes 1. The empty list was
    // ruled out above, as it would mean a division by zero.
    m->runIndex %= static_cast<int>(m->runPoints.size());
    const sv::Ref<sv::Object> point = m->runPoints[static_cast<size_t>(m->runIndex)];
    if (!point) co_return;
    m->SendTo(point->transform.position());
    while (m->DistanceTo(point.get()) > m->remainTargetDistance) {
      m->SendTo(point->transform.position());
      co_await sv::NextFrame();
      if (!(m = self.get()) || !point) co_return;
    }
    m->Trigger("Attack");
    // t grows by a fifth of the frame time, so going from 0 to 1 takes five seconds.
    for (float t = 0.f; t <= 1.f; t += m->Time().deltaTime / 5.f) {
      sv::Object* her = m->Container();
      if (const sv::Object* danger = m->dangerTarget.get()) {
        sv::Vec3 look = sv::Normalized(danger->transform.position() - her->transform.position());
        // Dropping the height keeps her upright, as she then turns about the vertical axis only. A
        // danger straight above or below leaves almost no direction, and the length test skips the
        // turn.
        look.y = 0.f;
        if (sv::Magnitude(look) > 1e-4f) {
          her->transform.SetRotation(sv::Slerp(her->transform.rotation(), sv::LookRotation(look),
                                               m->Time().deltaTime * 5.f));
        }
      }
      co_await sv::NextFrame();
      if (!(m = self.get())) co_return;
    }
    m->runIndex = (m->runIndex + 1) % static_cast<int>(m->runPoints.size());
    m->Trigger("Run");
  }
}

void MotherController::CheckFamilyDangers() {
  MotherSensor* sensor = motherSensor.get();
  // The first two calls switch the sensor on again for the next danger; the third closes the fight
  // and opens the following.
  enemyIndex += 1;
  if (enemyIndex < 3) {
    if (sensor) sensor->EnableSensor(true);
    return;
  }
  // Only the third ends the fight: a later death would stop her following
  // for good, as she starts following only once.
  if (enemyIndex > 3) return;
  // On the breeding walk she keeps walking: halting her here would leave
  // the lion waiting at the hide place for good.
  if (!goingToHide_) {
    // RunAway does not watch enemyIndex, so stopping it here is what ends the running.
    StopAllSequences();
    Trigger("Idle");
    SetSpeed(0.f);
  }
  if (!sensor) return;
  sensor->dontFight = true;
  sensor->following = true;
  // Has to start after StopAllSequences above, which would end it too.
  StartSequence(sensor->ToggleCollider());
}

// --- following ------------------------------------------------------------------------

void MotherController::FollowPlayer() {
  // Following would stop her short of the hide place, beside the lion.
  if (!startTrackingPlayer || goingToHide_) return;
  PointArrowAtBreedPlace();
  startTrackingPlayer = false;
  // A fight still running would keep sending her to its points while TrackPlayer sends her to the
  // player.
  StopAllSequences();
  // A trigger stays set until the animator uses it, so a leftover "Wait" could interrupt the walk.
  ResetTrigger("Wait");
  Trigger("Walk");
  StartSequence(TrackPlayer(Self(this)));
}

sv::Sequence MotherController::TrackPlayer(Self self) {
  MotherController* m = self.get();
  if (!m) co_return;
  m->SetSpeed(m->walkSpeed);
  m->EnableAgent(true);
  if (const sv::Object* player = m->playerT.get()) m->SendTo(player->transform.position());
  if (m->isCroc) {
    if (ArrowController* arrow = m->arrowControllerCroc.get()) arrow->TargetIsBreedPlace();
  } else {
    Show(m->circleCanvas, true);
  }
  for (;;) {
    const sv::Object* player = m->playerT.get();
    if (!player) co_return;
    // Distance picks one of four bands. With minDisToPlayer 2 and maxDisToPlayer 6, she halts
    // below 2, keeps her state from 2 to 3, walks above 3 up to 6, and halts beyond 6 until the
    // player comes back.
    const float d = m->DistanceTo(player);
    if (d < m->minDisToPlayer) {
      // The agent's speed doubles as the record of whether she is walking. Testing it before it is
      // changed fires the triggers once per change of state and not every frame.
      if (m->AgentSpeed() > 0.f) {
        m->ResetTrigger("Walk");
        m->Trigger("Idle");
        if (m->isCroc) {
          if (ArrowController* arrow = m->arrowControllerCroc.get()) arrow->TargetIsBreedPlace();
        } else {
          m->RingColour(true);
        }
      }
      m->SetSpeed(0.f);
    } else if (d <= m->minDisToPlayer + 1.f) {
      // The dead band: she keeps doing what she did.
    } else if (d <= m->maxDisToPlayer) {
      if (m->AgentSpeed() < 0.1f) {
        m->PointArrowAtBreedPlace();
        m->Trigger("Walk");
        if (m->isCroc) {
          if (ArrowController* arrow = m->arrowControllerCroc.get()) arrow->TargetIsBreedPlace();
        } else {
          m->RingColour(true);
        }
      }
      m->SetSpeed(m->walkSpeed);
    } else {
      // Beyond the outer limit she waits instead of catching up, and the arrows turn to her so the
      // player can find her.
      if (m->AgentSpeed() > 0.f) {
        if (ArrowController* arrow = m->arrowController.get()) arrow->TargetIsMotherInFollowing();
        m->ResetTrigger("Walk");
        m->Trigger("Idle");
        if (m->isCroc) {
          if (ArrowController* arrow = m->arrowControllerCroc.get()) arrow->TargetIsMother();
        } else {
          m->RingColour(false);
        }
      }
      m->SetSpeed(0.f);
    }
    // Sent even while she stands at speed 0, so she sets off towards the player's current position
    // when her speed returns.
    m->SendTo(player->transform.position());
    co_await sv::NextFrame();
    if (!(m = self.get())) co_return;
  }
}

// --- sleeping at the breed place --------------------------------------------------------

sv::Sequence MotherController::SleepNextToBreedPlace() { return SleepIE(Self(this)); }

sv::Sequence MotherController::SleepIE(Self self) {
  MotherController* m = self.get();
  if (!m) co_return;
  // Ends TrackPlayer, which would keep sending her to the player.
  m->StopAllSequences();
  if (MotherSensor* sensor = m->motherSensor.get()) sensor->following = false;
  m->EnableAgent(true);
  m->SetSpeed(m->walkSpeed);
  if (!m->isCroc) Show(m->circleCanvas, false);
  const sv::Ref<sv::Object> place = m->breedPlace;
  // Without a breed place the sequence stops here, before the breed manager is shown or she is put
  // to sleep.
  if (!place) co_return;
  m->SendTo(place->transform.position());
  while (m->DistanceTo(place.get()) > m->disToSleepPlace) {
    m->SendTo(place->transform.position());
    co_await sv::NextFrame();
    if (!(m = self.get()) || !place) co_return;
  }
  Show(m->breedManager, true);
  m->EnableAgent(false);
  m->Trigger("Sleep");
  if (m->isCroc) {
    // Stored only on arrival, so a game left during the walk does not load with her already
    // asleep.
    Store(*m).SetInt(SleepKey(true), 1);
    if (ArrowController* arrow = m->arrowControllerCroc.get()) arrow->gameObject().SetActive(false);
  }
}

// Reaches the end state of SleepIE without the walk.
void MotherController::SetMotherNextToBreedPlace() {
  if (MotherSensor* sensor = motherSensor.get()) {
    sensor->following = false;
    sensor->dontFight = true;
  }
  Show(breedManager, true);
  Trigger("Sleep");
  // The agent goes off before she is moved, since an active one could hold her to its own
  // position. sleepVector is relative to the container's parent.
  EnableAgent(false);
  Container()->transform.SetLocalPosition(sleepVector);
}

// --- the breeding walk ------------------------------------------------------------------

void MotherController::MotherGoToHidePlace() {
  // A fight's run from point to point would steer her away from the hide
  // place for as long as it lasts.
  goingToHide_ = true;
  StopAllSequences();
  SetSpeed(walkSpeed);
  // Her body stays without a collider for the whole outing; BackToSleepIE switches it on again
  // once she is back.
  if (sv::Collider* body = mainCollider.get()) body->SetEnabled(false);
  EnableAgent(true);
  // This walk has no loop: the destination is set once, and arrival is reported by a call to
  // MotherReachedHidePlace.
  if (const sv::Object* place = hidePlace.get()) SendTo(place->transform.position());
  Trigger("Walk");
}

void MotherController::MotherReachedHidePlace() {
  // From here on a fight or following may start again.
  goingToHide_ = false;
  EnableAgent(false);
  Trigger("Idle");
}

sv::Sequence MotherController::MotherNeedsSleep() { return BackToSleepIE(Self(this)); }
void MotherController::StartMotherNeedsSleep() { StartSequence(MotherNeedsSleep()); }

sv::Sequence MotherController::BackToSleepIE(Self self) {
  MotherController* m = self.get();
  if (!m) co_return;
  m->EnableAgent(true);
  m->SetSpeed(m->walkSpeed);
  m->Trigger("Walk");
  const sv::Ref<sv::Object> place = m->breedPlace;
  // With no breed place the walk is skipped, and she turns and sleeps where she stands.
  if (place) {
    m->SendTo(place->transform.position());
    while (m->DistanceTo(place.get()) > 1.f) {
      m->SendTo(place->transform.position());
      co_await sv::NextFrame();
      if (!(m = self.get()) || !place) co_return;
    }
  }
  // Off before the turn below, so the agent's steering does not work against the rotation set by
  // hand.
  m->EnableAgent(false);
  const sv::Quat rest = sv::Euler(0.f, 180.f, 0.f);
  for (;;) {
    sv::Transform& t = m->Container()->transform;
    // Each step closes a share of the remaining angle, so an exact match may not come and 2
    // degrees is near enough. At 0.02 seconds a frame the share is a tenth: 90 degrees becomes 81,
    // then 72.9, and is done in about 0.7 seconds.
    if (sv::Angle(t.rotation(), rest) <= 2.f) break;
    t.SetRotation(sv::Slerp(t.rotation(), rest, m->Time().deltaTime * 5.f));
    co_await sv::NextFrame();
    if (!(m = self.get())) co_return;
  }
  if (sv::Collider* body = m->mainCollider.get()) body->SetEnabled(true);
  m->Trigger("Sleep");
}

// --- water ------------------------------------------------------------------------------

void MotherController::Swimming() {
  // Repeated calls while already in the water leave the animator alone; NotSwimming guards the way
  // out likewise.
  if (motherSwimming) return;
  motherSwimming = true;
  if (sv::Animator* a = animator.get()) a->SetBool("IsSwimming", true);
}

void MotherController::NotSwimming() {
  if (!motherSwimming) return;
  motherSwimming = false;
  if (sv::Animator* a = animator.get()) a->SetBool("IsSwimming", false);
}

}  // namespace game
