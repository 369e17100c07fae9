/*
 * Steers a tribesman by his distance to the player. Update picks a band each frame and runs its
 * entry steps, which set the flags, the animation and the speed, only while the band's flag is not
 * yet set; Head or FacePlayer then runs on every frame spent there. A band's flag must be cleared
 * before its entry steps can run again. HitPlayer and WindUp come from the strike animation,
 * outside this loop, and check for death and the end of the game themselves.
 */
#include "game/scavengers/tribe_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/particle_system.h"
#include "game/avatar/player_controller.h"
#include "game/core/content_checks.h"
#include "game/progression/game_manager.h"

namespace game {

using sv::Vec3;

void TribeController::Describe(sv::TypeBuilder<TribeController>& t, const Twin& twin) {
  SV_FIELDS(t, walkSpeed, runSpeed, attackDistance, runDistance, disToPlayer, isAttacking,
            isWalking, isRunning, isGettingback, tribeIsDead, playerT, tribeCon, firstPlace, agent,
            tribeAnimator);
  t.Field(TwinName(twin, "gameManager").c_str(), &TribeController::gameManager);
  SV_FIELDS(t, playerHealthReduction, windUpParticle);
  SV_OPS(t, HitPlayer, WindUp);
}

std::string TribeController::ValidateContent() const {
  return FirstProblem({NotNegative("walkSpeed", walkSpeed), NotNegative("runSpeed", runSpeed),
                       NotNegative("attackDistance", attackDistance),
                       NotNegative("runDistance", runDistance),
                       NotNegative("playerHealthReduction", playerHealthReduction)});
}

void TribeController::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
}

void TribeController::Start() {
  const sv::Transform* parent = transform().parent();
  // A tribesman under a parent goes back to the parent's place, not to his own.
  firstPlace = (parent ? *parent : transform()).position();
}

bool TribeController::GameIsRunning() const {
  const GameManager* gm = gameManager.get();
  return gm && gm->gameIsRunning;
}

PlayerController* TribeController::Player() {
  if (!player_) {
    if (const sv::Object* p = playerT.get()) player_ = p->GetComponent<PlayerController>();
  }
  return player_.get();
}

void TribeController::SetBool(const char* name, bool value) {
  if (sv::Animator* a = tribeAnimator.get()) a->SetBool(name, value);
}

void TribeController::SetSpeed(float speed) {
  if (sv::NavAgent* a = agent.get()) a->speed = speed;
}

// The distance is measured from the last requested target, so small moves add up: at 0.1 a frame,
// the third frame asks for a new path.
void TribeController::Head(const Vec3& target) {
  // A new path only when the target has moved: a request every frame for a
  // walker that already heads there only costs planning.
  if (heading_ && sv::Distance(target, headingTo_) < 0.25f) return;
  sv::NavAgent* a = agent.get();
  if (!a) return;
  // A false result leaves heading_ false, so the next call tries again.
  heading_ = a->SetDestination(target);
  headingTo_ = target;
}

void TribeController::FacePlayer(const Vec3& player) {
  sv::Object* con = tribeCon.get();
  if (!con) return;
  Vec3 flat = player - transform().position();
  flat.y = 0.f;
  if (sv::SqrMagnitude(flat) < 1e-6f) return;
  const sv::Quat target = sv::LookRotation(sv::Normalized(flat), sv::vec3::up);
  con->transform.SetRotation(sv::Slerp(con->transform.rotation(), target, Time().deltaTime * 3.f));
}

void TribeController::Update() {
  if (tribeIsDead) return;
  if (!GameIsRunning()) {
    if (!isGettingback) {
      // The flags are cleared so that the entry steps run afresh when the game runs again.
      isAttacking = isWalking = isRunning = false;
      isGettingback = true;
      SetBool("IsAttacking", false);
      SetBool("IsWalking", true);
      SetBool("IsRunning", false);
      SetSpeed(walkSpeed);
      heading_ = false;
    }
    Head(firstPlace);
    return;
  }
  const sv::Object* player = playerT.get();
  if (!player) return;
  const Vec3 p = player->transform.position();
  disToPlayer = sv::Distance(transform().position(), p);
  // With the default distances he strikes at 1.9, runs from 2 to just under 6, and walks from 6
  // on.
  if (disToPlayer < attackDistance) {
    if (!isAttacking) {
      isAttacking = true;
      // Cleared so that falling back into the run band sets the run speed again after the 0 below.
      isRunning = false;
      isGettingback = false;
      SetBool("IsAttacking", true);
      SetSpeed(0.f);
    }
    FacePlayer(p);
    return;
  }
  if (disToPlayer < runDistance) {
    if (!isRunning) {
      isAttacking = isWalking = false;
      isRunning = true;
      isGettingback = false;
      SetBool("IsAttacking", false);
      SetBool("IsRunning", true);
      SetSpeed(runSpeed);
    }
  } else if (!isWalking) {
    // Straight from the strike band the strike flags stay as they were.
    isGettingback = false;
    isWalking = true;
    isRunning = false;
    SetBool("IsWalking", true);
    SetBool("IsRunning", false);
    SetSpeed(walkSpeed);
  }
  Head(p);
}

void TribeController::HitPlayer() {
  // The animation may still reach its blow after he dies or the game stops; neither may hurt the
  // player.
  if (tribeIsDead || !GameIsRunning()) return;
  if (PlayerController* lion = Player())
    lion->PlayerLoseHealthFrom(playerHealthReduction, Killer::Tribesman);
}

void TribeController::Die() {
  tribeIsDead = true;
  // The early return in Update would not by itself stop an agent already following a path.
  if (sv::NavAgent* a = agent.get()) a->SetEnabled(false);
}

void TribeController::WindUp() {
  if (tribeIsDead || !GameIsRunning()) return;
  if (sv::ParticleSystem* fx = windUpParticle.get()) fx->Play();
}

}  // namespace game
