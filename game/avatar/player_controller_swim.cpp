// The crocodile's differences from the lion: it swims, so its stamina falls
// on land at every step and refills in water; it turns with a "VelocityX"
// parameter; its animation splashes the water; its receiving sensor is kept
// at world height 1.
#include <string>

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "game/avatar/croc_reciever_sensor.h"
#include "game/avatar/player_controller.h"
#include "game/core/ui_helpers.h"
#include "game/progression/game_manager.h"

namespace game {

namespace {
constexpr AvatarRules kLionRules{};
constexpr AvatarRules kCrocRules{4.f, 1.45f, 2.f, 0.5f};
}  // namespace

const AvatarRules& AvatarRulesOf(World world) {
  return world == World::Croc ? kCrocRules : kLionRules;
}

void PlayerController::DescribeSwimming(sv::TypeBuilder<PlayerController>& t, const Twin& twin) {
  if (twin.world != World::Croc) return;
  SV_FIELDS(t, DisToHidePlace, swimming, VelocityX, valueRot, waterExplosionPlace, recieverSensor);
  SV_OPS(t, Swimming, NotSwimming, ExplodeWater);
  // The crocodile world's names of the partners both worlds share.
  t.Field("playerSecondSensorCroc", &PlayerController::playerSecondSensor)
      .Field("gameManagerCroc", &PlayerController::gameManager);
}

void PlayerController::Swimming() {
  if (swimming) return;
  swimming = true;
  if (sv::Animator* a = animator.get()) a->SetBool("IsSwimming", true);
  StartSequence(SwimRefillIE(sv::Ref<PlayerController>(this)));
}

void PlayerController::NotSwimming() {
  if (!swimming) return;
  swimming = false;
  if (sv::Animator* a = animator.get()) a->SetBool("IsSwimming", false);
}

void PlayerController::ExplodeWater() {
  if (!swimming) return;
  GameManager* gm = gameManager.get();
  if (gm && gm->IsCroc()) gm->ExplodeWaterMain(waterExplosionPlace.get());
}

void PlayerController::DrainOnLand(float dt) {
  // Not clamped: a crocodile long on land only enters the low-energy state
  // once it tries to run.
  energyAmount -= dt * cunsumingEnergySpeed;
  if (sv::Image* bar = energyLineImage.get()) bar->SetFillAmount(energyAmount);
}

sv::Sequence PlayerController::SwimRefillIE(sv::Ref<PlayerController> self) {
  PlayerController* croc = self.get();
  // A swim begun nearly full gives nothing, however long it lasts.
  if (!croc || croc->energyAmount >= 0.95f) co_return;
  while ((croc = self.get()) && croc->swimming) {
    if (croc->energyAmount <= 0.97f) {
      croc->energyAmount += croc->Time().deltaTime * croc->gettingEnergySpeed;
      if (sv::Image* bar = croc->energyLineImage.get()) bar->SetFillAmount(croc->energyAmount);
      if (sv::Image* ring = croc->energyRingImage.get()) ring->SetFillAmount(croc->energyAmount);
      if (croc->energyAmount > 0.05f) croc->LeaveLowEnergy();
    } else {
      croc->energyAmount = 1.f;
      if (sv::Image* bar = croc->energyLineImage.get()) bar->SetFillAmount(1.f);
      if (sv::Image* ring = croc->energyRingImage.get()) ring->SetFillAmount(1.f);
      Show(croc->energyCanvas, false);
      co_return;
    }
    co_await sv::NextFrame();
  }
}

void PlayerController::SteerTurning(bool toward, float dt) {
  if (!IsCroc()) return;
  sv::Animator* a = animator.get();
  if (toward) {
    const sv::Vec3 dir = sv::Normalized(dirrot);
    const float angle = sv::Angle(transform().rotation(), sv::LookRotation(dir));
    valueRot = glm::dot(transform().right(), dir) < 0.f ? angle / -180.f : angle / 180.f;
    VelocityX = sv::Lerp(VelocityX, valueRot, dt * 3.f);
  } else {
    const float current = a ? a->GetFloat("VelocityX") : VelocityX;
    VelocityX = sv::Lerp(current, 0.f, dt * stopAnimSpeed);
  }
  if (a) a->SetFloat("VelocityX", VelocityX);
}

void PlayerController::KeepRecieverSensorUp() {
  if (!IsCroc()) return;
  if (CrocRecieverSensor* sensor = recieverSensor.get()) sensor->SetMinHeight();
}

}  // namespace game
