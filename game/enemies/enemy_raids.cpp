#include "game/enemies/enemy_raids.h"

#include "engine/core/scene.h"
#include "game/camera/arrow_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/interaction/player_second_sensor.h"
#include "game/progression/game_manager.h"

namespace game {

void EnemyRaids::Describe(sv::TypeBuilder<EnemyRaids>& t) {
  SV_FIELDS(t, enemy, meatHole, theWay, playerSecondSensor, gameManager, firstRest, rest,
            noticeDistance, giveUpDistance, snapEvery);
}

std::string EnemyRaids::ValidateContent() const {
  for (float v : {firstRest, rest, noticeDistance, giveUpDistance, snapEvery}) {
    if (v < 0.f) return "times and distances must not be negative";
  }
  // The gap keeps the walker from flickering between states: with 5 and 12, a lion at 8 does not
  // start a chase but does not end one either.
  if (giveUpDistance <= noticeDistance) return "giveUpDistance must exceed noticeDistance";
  return {};
}

void EnemyRaids::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  if (!enemy) enemy = GetComponent<EnemyController>();
}

void EnemyRaids::Start() { restLeft_ = firstRest; }

bool EnemyRaids::LionIsUp() const {
  const GameManager* gm = gameManager.get();
  return !gm || gm->gameIsRunning;
}

void EnemyRaids::Update() {
  EnemyController* e = enemy.get();
  if (!e) return;
  const sv::Object* lion = e->playerT.get();
  const float d = lion ? sv::Distance(e->transform().position(), lion->transform.position()) : 1e9f;
  if (engaged_) {
    if (d > giveUpDistance || !LionIsUp()) {
      Disengage(*e);
    } else {
      Fight(*e, d);
    }
    return;
  }
  if (d < noticeDistance && LionIsUp()) {
    Engage(*e);
    return;
  }
  if (raiding_) {
    WatchRaid(*e);
    return;
  }
  restLeft_ -= Time().deltaTime;
  if (restLeft_ > 0.f) return;
  const PlayerSecondSensor* stock = playerSecondSensor.get();
  // Without a way there is no den to carry a piece to.
  if (theWay.empty() || !stock || stock->meatCountZebra <= 0 || e->hasMeat || !LionIsUp()) return;
  if (!LessonsAllowRaids()) return;
  StartRaid(*e);
}

bool EnemyRaids::LessonsAllowRaids() const {
  // The tutorial's lessons count the zebra stock piece by piece, and until
  // the herd comes in there is no prey to make up a stolen piece.
  const GameManager* gm = gameManager.get();
  if (!gm || !gm->tutorial) return true;
  const ArrowController* arrow = gm->arrowController.get();
  return !arrow || arrow->storedStep() >= ArrowController::kZebras;
}

void EnemyRaids::StartRaid(EnemyController& e) {
  raiding_ = true;
  tookPiece_ = false;
  e.StartSequence(e.GoToDefinedTarget(meatHole, theWay));
}

void EnemyRaids::WatchRaid(EnemyController& e) {
  if (e.hasMeat && !tookPiece_) {
    // The piece in its mouth is one of the haven's.
    tookPiece_ = true;
    PlayerSecondSensor* stock = playerSecondSensor.get();
    if (stock && stock->meatCountZebra > 0) stock->PlayerLoseMeat();
    // The piece carries its power away as a hyena's raid does: taken back
    // and delivered, it pays it again, and the wallet comes out even.
    if (GameManager* gm = gameManager.get()) gm->PlayerGivesPower(kTheftPower, true);
  }
  const sv::Object* den = theWay.empty() ? nullptr : theWay.back().get();
  if (!tookPiece_ || e.MoveForward || !den) return;
  if (sv::Distance(e.transform().position(), den->transform.position()) > 2.f) return;
  // Home: the loot is left at the den.
  e.DropTheMeat();
  raiding_ = false;
  restLeft_ = rest;
}

void EnemyRaids::Engage(EnemyController& e) {
  engaged_ = true;
  // Cleared so that the walker rests after the fight instead of taking up the broken raid.
  raiding_ = false;
  // At zero, the first moment in reach snaps without waiting.
  snapLeft_ = 0.f;
  e.StopBehaviours();
  if (e.hasMeat) e.DropTheMeat();
  e.HitThePlayer();
}

void EnemyRaids::Disengage(EnemyController& e) {
  engaged_ = false;
  e.StopBehaviours();
  e.LeavePlayer();
  e.Halt();
  restLeft_ = rest;
}

void EnemyRaids::Fight(EnemyController& e, float distance) {
  // This also runs down while the lion is out of reach, so one that returns after snapEvery
  // seconds is snapped at immediately.
  snapLeft_ -= Time().deltaTime;
  if (distance <= kSnapReach) {
    // The chase ends here with the walker still moving: it stands to snap.
    e.Halt();
    if (snapLeft_ <= 0.f) {
      snapLeft_ = snapEvery;
      e.StartSequence(e.Attack());
    }
    return;
  }
  // The lion stepped out of reach: after it again.
  if (!e.MoveForward) e.HitThePlayer();
}

}  // namespace game
