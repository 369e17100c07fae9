#pragma once
// The scene's hand on the roaming walker, which nothing else in the game
// calls. After a rest at its den it raids the haven while there is zebra meat
// in stock: it walks to the meat hole, takes a piece (the stock loses it) and
// carries it home along its way, where it drops it. A lion that comes near
// startles it: it lets go of what it carries, snarls and chases the lion,
// snapping when in reach, until the lion gets away or dies. A piece it lets
// go of lies loose, for the lion to pick up and bring back.
#include <vector>

#include "engine/core/component.h"

namespace game {

class EnemyController;
class GameManager;
class PlayerSecondSensor;

class EnemyRaids : public sv::Component {
  SV_COMPONENT(EnemyRaids)

  // What a stolen piece costs the wallet, as much as it pays at the hole.
  static constexpr int kTheftPower = 25;

  sv::Ref<EnemyController> enemy;
  sv::Ref<sv::Object> meatHole;
  std::vector<sv::Ref<sv::Object>> theWay;  // its last point is the den
  sv::Ref<PlayerSecondSensor> playerSecondSensor;
  sv::Ref<GameManager> gameManager;
  float firstRest = 40.f;      // seconds before the first raid
  float rest = 30.f;           // seconds at the den between raids
  float noticeDistance = 5.f;  // a lion this near startles it
  float giveUpDistance = 12.f;
  float snapEvery = 1.5f;  // seconds between snaps while the lion is in reach

  void Awake() override;
  void Start() override;
  void Update() override;
  std::string ValidateContent() const override;

  bool raiding() const { return raiding_; }
  bool engaged() const { return engaged_; }

  // In reach of a snap: where the walker's chase ends.
  static constexpr float kSnapReach = 2.f;

 private:
  bool LionIsUp() const;
  bool LessonsAllowRaids() const;
  void StartRaid(EnemyController& e);
  void WatchRaid(EnemyController& e);
  void Engage(EnemyController& e);
  void Disengage(EnemyController& e);
  void Fight(EnemyController& e, float distance);

  float restLeft_ = 0.f;
  float snapLeft_ = 0.f;
  bool raiding_ = false;
  bool tookPiece_ = false;
  bool engaged_ = false;
};

}  // namespace game
