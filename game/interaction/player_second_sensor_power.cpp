// Power moving in visible streams: earned power counted into the wallet unit
// by unit while screen icons fly to the counter, power handed to a station
// unit by unit with world icons flying from the lion's mouth, and zebra meat
// fed to the grow-meat place the same way.
#include <algorithm>

#include "engine/anim/tween.h"
#include "engine/core/scene.h"
#include "engine/ui/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tween.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/interaction/player_second_sensor.h"
#include "game/progression/game_manager.h"

namespace game {

int PlayerSecondSensor::NextIndex(int& index, size_t size) {
  if (size == 0) return -1;
  index += 1;
  if (index < 0 || static_cast<size_t>(index) >= size) index = 0;
  return index;
}

// --- collecting -------------------------------------------------------------------

void PlayerSecondSensor::CollectPower(int amount, sv::Ref<sv::Object> firstPosT) {
  if (runningCounts_ == 0) currentCollected = 0;
  collectingPower = true;
  const sv::SequenceId counting = StartSequence(IncreasePowerAmount(amount));
  StartSequence(CollectPowerIcons(firstPosT, counting));
}

sv::Sequence PlayerSecondSensor::IncreasePowerAmount(int prize) {
  // Each collection counts its own amount, so one that starts while another
  // is counting adds all of its power too.
  ++runningCounts_;
  for (int counted = 0; counted < prize; ++counted) {
    GameManager* gm = gameManager.get();
    if (!gm) break;
    ++currentCollected;
    gm->UpdatePowerAmount();
    co_await pointZeroOneSecondDelay;
  }
  if (GameManager* gm = gameManager.get()) gm->SavePower();
  runningCounts_ = std::max(runningCounts_ - 1, 0);
  collectingPower = runningCounts_ > 0;
}

sv::Sequence PlayerSecondSensor::CollectPowerIcons(sv::Ref<sv::Object> t, sv::SequenceId counting) {
  while (IsRunning(counting)) {
    sv::Object* from = t.get();
    sv::Camera* cam = sv::Camera::main(scene());
    if (!from || !cam) co_return;
    const int i = NextIndex(powerCollectingIndex, powerIcons.size());
    sv::RectTransform* icon = i < 0 ? nullptr : powerIcons[static_cast<size_t>(i)].get();
    if (icon) {
      const sv::Vec3 p = cam->WorldToScreenPoint(from->transform.position());
      sv::Tween::Kill(icon->gameObject());
      icon->gameObject().SetActive(true);
      icon->SetScreenPosition(sv::Vec2(p.x, p.y));
      if (sv::RectTransform* counter = powerIconUI.get()) {
        sv::UiTween::Move(*icon, counter->screenPosition(), 1.f);
      }
    }
    co_await pointOneSecondDelay;
  }
}

// --- giving to stations -------------------------------------------------------------

void PlayerSecondSensor::GivePowerForStone(sv::Ref<sv::Object> _target) {
  GivePowerFor(Station::Stone, _target);
}
void PlayerSecondSensor::GivePowerForBreed(sv::Ref<sv::Object> _target) {
  GivePowerFor(Station::Breed, _target);
}
void PlayerSecondSensor::GivePowerForPond(sv::Ref<sv::Object> _target) {
  GivePowerFor(Station::Pond, _target);
}
void PlayerSecondSensor::GivePowerForShrine(sv::Ref<sv::Object> _target) {
  GivePowerFor(Station::Shrine, _target);
}
void PlayerSecondSensor::GivePowerForDangerFighter(sv::Ref<sv::Object> _target) {
  GivePowerFor(Station::DangerFighter, _target);
}

void PlayerSecondSensor::GivePowerFor(Station station, sv::Ref<sv::Object> target) {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  if (gm->powerAmount <= 0) {
    // The crocodile world's defenders' post takes an empty wallet silently.
    if (!IsCroc() || station != Station::DangerFighter) gm->StartNoPowerPanel();
    return;
  }
  // Both of the lion's volumes enter a station's zone; one flow serves it.
  if (IsRunning(transfer_)) return;
  givingPower = true;
  transferIcons_ = StartSequence(GivePowerIcons(target));
  transfer_ = StartSequence(DecreasePowerAmountFor(station));
}

sv::Sequence PlayerSecondSensor::DecreasePowerAmountFor(Station station) {
  const sv::WaitForSeconds wait =
      station == Station::Pond ? pointZeroTwoSecondDelay : pointZeroFiveSecondDelay;
  for (;;) {
    GameManager* gm = gameManager.get();
    if (!gm || gm->powerAmount <= 0 || !givingPower) {
      givingPower = false;
      co_return;
    }
    switch (station) {
      case Station::Stone:
        gm->UpdatePowerLossForStone();
        break;
      case Station::Breed:
        gm->UpdatePowerLossForBreed();
        break;
      case Station::Pond:
        gm->UpdatePowerLossForPond();
        break;
      case Station::Shrine:
        gm->UpdatePowerLossForShrine();
        break;
      case Station::DangerFighter:
        gm->UpdatePowerLossForDangerFighter();
        break;
    }
    co_await wait;
  }
}

sv::Sequence PlayerSecondSensor::GivePowerIcons(sv::Ref<sv::Object> _target) {
  while (givingPower) {
    sv::Object* to = _target.get();
    sv::Object* mouth = lionMouth.get();
    const int i = NextIndex(powerCollectingIndex, powerIcons3D.size());
    sv::Object* icon = i < 0 ? nullptr : powerIcons3D[static_cast<size_t>(i)].get();
    if (icon && to && mouth) {
      sv::Tween::Kill(*icon);
      icon->transform.SetPosition(mouth->transform.position());
      icon->SetActive(true);
      sv::Tween::Move(icon->transform, to->transform.position(), 0.3f);
    }
    if (GameManager* gm = gameManager.get()) gm->MakePowerSound(0.f);
    co_await pointOneSecondDelay;
  }
}

void PlayerSecondSensor::StopGivingPower() {
  givingPower = false;
  // The flow would end at its next step; ending it now lets the next
  // station start at once.
  StopSequence(transferIcons_);
  StopSequence(transfer_);
  for (const auto& icon : powerIcons3D) {
    if (sv::Object* o = icon.get()) o->SetActive(false);
  }
  if (GameManager* gm = gameManager.get()) gm->SavePower();
}

// --- feeding the grow-meat place ------------------------------------------------------

void PlayerSecondSensor::GiveMeatForGrowMeat(sv::Ref<sv::Object> _target) {
  if (meatCountZebra <= 0 || IsRunning(meatFlow_)) return;
  givingMeat = true;
  meatFlow_ = StartSequence(DecreaseMeatAmountForGrowMeat(_target));
}

sv::Sequence PlayerSecondSensor::DecreaseMeatAmountForGrowMeat(sv::Ref<sv::Object> _target) {
  for (;;) {
    if (meatCountZebra <= 0 || !givingMeat) {
      givingMeat = false;
      co_return;
    }
    // The stock is flushed when the flow stops; written now, it goes with the
    // catcher's flush of the piece, so a crash never keeps a piece twice.
    meatCountZebra -= 1;
    Store(*this).SetInt(Key(*this, keys::MeatCountZebra), meatCountZebra);
    ShowCounts();
    const int i = NextIndex(meatCollectingIndex, meatForGrowMeat.size());
    sv::Object* piece = i < 0 ? nullptr : meatForGrowMeat[static_cast<size_t>(i)].get();
    sv::Object* to = _target.get();
    sv::Object* mouth = lionMouth.get();
    if (piece && to && mouth) {
      sv::Tween::Kill(*piece);
      piece->transform.SetPosition(mouth->transform.position());
      piece->SetActive(true);
      sv::Tween::Move(piece->transform, to->transform.position(), 0.3f);
    }
    co_await pointOneSecondDelay;
  }
}

void PlayerSecondSensor::StopGivingMeat() {
  givingMeat = false;
  StopSequence(meatFlow_);
  SaveCount(MeatKind::Zebra);
}

}  // namespace game
