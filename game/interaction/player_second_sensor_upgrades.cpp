// The upgrade panel's buttons: speed and capacity bought with meat along one
// price ladder, strength bought with power, and each also for a rewarded video.
#include <array>

#include "engine/core/scene.h"
#include "game/avatar/player_controller.h"
#include "game/core/ad_requests.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/interaction/player_second_sensor.h"
#include "game/progression/game_manager.h"

namespace game {

namespace {

// The ladder shared by speed and capacity: step s (1..4) buys level s to s + 1.
struct LadderStep {
  // The numbers follow the declaration order of MeatKind, because the payment and the save cast
  // them to it. The enum is private to the sensor, so this table can't name it; reordering it
  // would charge the wrong stock.
  int kind;  // 0 zebra, 1 ostrich, 2 buffalo
  int price;
};
// Step s reads entry s - 1, so step 3 costs 10 ostrich. Climbing one whole track takes 15 zebra,
// 10 ostrich and 10 buffalo, and both tracks draw on the same three stocks.
constexpr std::array<LadderStep, 4> kLadder{{{0, 5}, {0, 10}, {1, 10}, {2, 10}}};
// The last button index shown while a track climbs (level 4 buys the top step).
constexpr int kLastButton = 3;

}  // namespace

void PlayerSecondSensor::RegisterUpgradeOps(sv::TypeBuilder<PlayerSecondSensor>& t) {
  using S = PlayerSecondSensor;
  // Each name binds its step number as a template argument, so the handler needs no parameter.
  // Name and argument must agree, or a button would charge another step's price.
  t.Op("CheckMeatForUpgradeInSpeedLvl1", &S::CheckMeatForUpgradeInSpeed<1>)
      .Op("CheckMeatForUpgradeInSpeedLvl2", &S::CheckMeatForUpgradeInSpeed<2>)
      .Op("CheckMeatForUpgradeInSpeedLvl3", &S::CheckMeatForUpgradeInSpeed<3>)
      .Op("CheckMeatForUpgradeInSpeedLvl4", &S::CheckMeatForUpgradeInSpeed<4>)
      .Op("CheckMeatForUpgradeInCapacityLvl1", &S::CheckMeatForUpgradeInCapacity<1>)
      .Op("CheckMeatForUpgradeInCapacityLvl2", &S::CheckMeatForUpgradeInCapacity<2>)
      .Op("CheckMeatForUpgradeInCapacityLvl3", &S::CheckMeatForUpgradeInCapacity<3>)
      .Op("CheckMeatForUpgradeInCapacityLvl4", &S::CheckMeatForUpgradeInCapacity<4>);
  SV_OPS(t, CheckPowerForUpgradeInStrength, UpgradeSpeedWithRewardIsClicked,
         UpgradeCapacityWithRewardIsClicked, UpgradeStrengthWithRewardIsClicked,
         UpgradeSpeedWithReward, UpgradeCapacityWithReward, UpgradeStrengthWithReward,
         SetPayButtonForSpeed, SetPayButtonForCapacity, SetPayButtonForStrength);
}

// --- pay buttons --------------------------------------------------------------------

void PlayerSecondSensor::PlacePayButton(const std::vector<sv::Ref<sv::Object>>& buttons, int& index,
                                        int level) {
  // Level 1 gives entry 0. With four buttons, level 5 gives entry 4, which is out of range: the
  // index keeps its old value and no button is shown.
  const int i = level - 1;
  if (i < 0 || static_cast<size_t>(i) >= buttons.size()) return;
  index = i;
  ShowAt(buttons, static_cast<size_t>(i), true);
}

// The sensor keeps no speed level of its own, so the index here rests entirely on the level passed
// in.
void PlayerSecondSensor::SetPayButtonForSpeed(int speedLvl) {
  PlacePayButton(speedPayButtons, speedPayButtonIndex, speedLvl);
}
void PlayerSecondSensor::SetPayButtonForCapacity(int capacityLvl) {
  PlacePayButton(capacityPayButtons, capacityPayButtonIndex, capacityLvl);
}
void PlayerSecondSensor::SetPayButtonForStrength(int strengthLvl) {
  PlacePayButton(strengthPayButtons, strengthPayButtonIndex, strengthLvl);
}

void PlayerSecondSensor::NextPayButton(std::vector<sv::Ref<sv::Object>>& buttons, int& index,
                                       int lastShown, bool hideAlways) {
  const int previous = index;
  // The index advances even when nothing more is shown. With lastShown 3, going from 0 to 1 swaps
  // button 0 for button 1; going from 3 to 4 shows nothing and leaves button 3 alone unless
  // hideAlways is set.
  index += 1;
  if (previous >= 0 && (hideAlways || index <= lastShown)) {
    ShowAt(buttons, static_cast<size_t>(previous), false);
  }
  if (index > lastShown) return;
  ShowAt(buttons, static_cast<size_t>(index), true);
}

// --- meat ---------------------------------------------------------------------------

bool PlayerSecondSensor::PayMeatForStep(int step) {
  // The step must be 1 to 4, as the registered handlers guarantee; the array index is not checked.
  const LadderStep& s = kLadder[static_cast<size_t>(step - 1)];
  const MeatKind kind = static_cast<MeatKind>(s.kind);
  // A reference, so the subtraction below changes the member itself.
  int& stock = Count(kind);
  // The exact price is enough: 5 zebra pay for step 1 and leave 0, so a payment never takes a
  // stock below zero.
  if (stock < s.price) {
    StartNoMeatPanel();
    return false;
  }
  // Changed in memory only. The caller saves the stock after raising the level, so both go out
  // together.
  stock -= s.price;
  ShowCounts();
  return true;
}

void PlayerSecondSensor::BuySpeedWithMeat(int step) {
  if (!PayMeatForStep(step)) return;
  if (PlayerController* lion = playerController.get()) lion->UpgradeSpeed();
  // One flush stores the stock with the new level the avatar has written.
  SaveCount(static_cast<MeatKind>(kLadder[static_cast<size_t>(step - 1)].kind));
  // The top step only advances: the avatar hides the whole group.
  NextPayButton(speedPayButtons, speedPayButtonIndex, step < 4 ? kLastButton : -1);
}

void PlayerSecondSensor::RaiseCapacity() {
  capacityLevel += 1;
  // Written but not flushed; each caller commits it afterwards.
  Store(*this).SetInt(Key(*this, keys::CapacityLevel), capacityLevel);
  ShowLevel(capacityLevelText, capacityButtons, capacityLevel, capacityMaxLevel);
}

void PlayerSecondSensor::BuyCapacityWithMeat(int step) {
  if (!PayMeatForStep(step)) return;
  // Must come before SaveCount, whose commit then carries the new level along with the reduced
  // stock.
  RaiseCapacity();
  SaveCount(static_cast<MeatKind>(kLadder[static_cast<size_t>(step - 1)].kind));
  if (step < 4) NextPayButton(capacityPayButtons, capacityPayButtonIndex, kLastButton);
}

// --- power --------------------------------------------------------------------------

void PlayerSecondSensor::RaiseStrength() {
  strengthLevel += 1;
  // Left unflushed, since a save here would part the level from its price in the paid path.
  Store(*this).SetInt(Key(*this, keys::StrengthLevel), strengthLevel);
  ShowLevel(strengthLevelText, strengthButtons, strengthLevel, strengthMaxLevel);
  // Entry i buys level i + 1 to i + 2, so the last useful entry is the maximum level minus 2: 3
  // for a maximum of 5. After the top step the index is 4, and the old button is hidden with none
  // following.
  NextPayButton(strengthPayButtons, strengthPayButtonIndex, strengthMaxLevel - 2, true);
}

void PlayerSecondSensor::CheckPowerForUpgradeInStrength(int powerCost) {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  if (gm->powerAmount < powerCost) {
    if (IsCroc()) {
      StartNoMeatPanel();
    } else {
      gm->StartNoPowerPanel();
    }
    return;
  }
  // The step and its price land in one flush (the payment's): a kill between
  // two flushes once kept the power and the health but not the level, and the
  // step was sold again.
  if (PlayerController* lion = playerController.get()) lion->WriteStrengthStep();
  RaiseStrength();
  // Kept last, because its flush has to find both strength writes already in the store.
  gm->PlayerGivesPower(powerCost, false);
}

// --- rewarded videos ------------------------------------------------------------------

void PlayerSecondSensor::UpgradeSpeedWithRewardIsClicked() {
  // The answer may come after the sensor is gone, so the callback holds a reference it can test
  // instead of a bare this pointer.
  sv::Ref<PlayerSecondSensor> self(this);
  AskForRewardedVideo(*this, [self] {
    if (PlayerSecondSensor* s = self.get()) s->UpgradeSpeedWithReward();
  });
}
void PlayerSecondSensor::UpgradeCapacityWithRewardIsClicked() {
  sv::Ref<PlayerSecondSensor> self(this);
  AskForRewardedVideo(*this, [self] {
    if (PlayerSecondSensor* s = self.get()) s->UpgradeCapacityWithReward();
  });
}
void PlayerSecondSensor::UpgradeStrengthWithRewardIsClicked() {
  sv::Ref<PlayerSecondSensor> self(this);
  AskForRewardedVideo(*this, [self] {
    if (PlayerSecondSensor* s = self.get()) s->UpgradeStrengthWithReward();
  });
}

void PlayerSecondSensor::UpgradeSpeedWithReward() {
  if (PlayerController* lion = playerController.get()) lion->UpgradeSpeed();
  // No step number is known here, so the last button's limit is always used, even for the top
  // step.
  NextPayButton(speedPayButtons, speedPayButtonIndex, kLastButton);
  Store(*this).Save();
}

void PlayerSecondSensor::UpgradeCapacityWithReward() {
  RaiseCapacity();
  Store(*this).Save();
  NextPayButton(capacityPayButtons, capacityPayButtonIndex, kLastButton);
}

void PlayerSecondSensor::UpgradeStrengthWithReward() {
  // The avatar's part and the level are both written before the single save below. No power is
  // taken.
  if (PlayerController* lion = playerController.get()) lion->WriteStrengthStep();
  RaiseStrength();
  Store(*this).Save();
}

}  // namespace game
