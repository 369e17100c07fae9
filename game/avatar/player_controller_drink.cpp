// Drinking at a lake or pond: standing still in the water refills the run
// energy; moving ends it. The spine stays straight until the lion moves again.
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/spine_animator.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "game/avatar/player_controller.h"
#include "game/core/ad_requests.h"
#include "game/core/ui_helpers.h"

namespace game {

sv::Sequence PlayerController::DrinkWater(sv::Ref<sv::Collider> waterCollider) {
  return DrinkIE(sv::Ref<PlayerController>(this), waterCollider);
}

sv::Sequence PlayerController::DrinkIE(sv::Ref<PlayerController> self,
                                       sv::Ref<sv::Collider> water) {
  PlayerController* lion = self.get();
  if (!lion) co_return;
  auto waterBack = [&water, &self] {
    if (PlayerController* l = self.get()) l->drinking_ = false;
    if (sv::Collider* c = water.get()) c->SetEnabled(true);
  };
  sv::Collider* w = water.get();
  lion->pondFactor = w && w->gameObject().name.find("Pond") != std::string::npos ? 2.f : 1.f;
  lion->drinking_ = true;
  lion->drinkingFrom_ = water;
  if (lion->energyAmount >= 0.95f) {
    waterBack();
    co_return;
  }
  if (lion->moving) {
    // Switched on again while the lion is still inside, the water reports
    // it anew: a lion that has stopped by then drinks.
    co_await lion->pointFiveSecondDelay;
    waterBack();
    co_return;
  }
  if (sv::Animator* a = lion->animator.get()) a->SetBool("Drink", true);
  lion->StraightenSpine();
  Show(lion->energyCanvas, true);
  if (sv::Image* ring = lion->energyRingImage.get()) ring->SetFillAmount(lion->energyAmount);
  co_await lion->oneSecondDelay;
  if (!(lion = self.get())) co_return;
  while (!lion->moving) {
    if (lion->energyAmount > 0.97f) {
      lion->energyAmount = 1.f;
      if (sv::Image* bar = lion->energyLineImage.get()) bar->SetFillAmount(1.f);
      if (sv::Image* ring = lion->energyRingImage.get()) ring->SetFillAmount(1.f);
      Show(lion->energyCanvas, false);
      AskForInterstitial(*lion, lion->interstitialManager, 1.f);
      break;
    }
    lion->energyAmount += lion->Time().deltaTime * lion->gettingEnergySpeed * lion->pondFactor;
    if (sv::Image* bar = lion->energyLineImage.get()) bar->SetFillAmount(lion->energyAmount);
    if (sv::Image* ring = lion->energyRingImage.get()) ring->SetFillAmount(lion->energyAmount);
    if (lion->energyAmount > 0.05f) lion->LeaveLowEnergy();
    if (sv::Animator* a = lion->animator.get()) a->SetBool("Drink", true);
    co_await sv::NextFrame();
    if (!(lion = self.get())) co_return;
  }
  lion->EndDrinking();
}

void PlayerController::EndDrinking() {
  // Also called at death, when the sensor's object going out has stopped
  // the drink: the water must not stay switched off for good.
  if (!drinking_) return;
  drinking_ = false;
  if (sv::Collider* water = drinkingFrom_.get()) water->SetEnabled(true);
  drinkingFrom_ = nullptr;
  StartSequence(TurnOnSpineAnimator());
  if (sv::Animator* a = animator.get()) a->SetBool("Drink", false);
  Show(energyCanvas, false);
}

sv::Sequence PlayerController::TurnOnSpineAnimator() {
  sv::Ref<PlayerController> self(this);
  while (PlayerController* lion = self.get()) {
    if (lion->moving) {
      if (sv::SpineAnimator* spine = lion->spineAnimator.get()) {
        spine->returnToRestWeight = 0.f;
        spine->swayWeight = 1.f;
      }
      co_return;
    }
    co_await sv::NextFrame();
  }
}

void PlayerController::StraightenSpine() {
  if (sv::SpineAnimator* spine = spineAnimator.get()) {
    spine->returnToRestWeight = 1.f;
    spine->swayWeight = 0.f;
  }
}

}  // namespace game
