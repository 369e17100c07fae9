/*
 * Slides an egg forward until a trigger contact, then runs the break as one timed sequence. Start
 * fixes the directions, Update drives the body, and the contact starts BreakIE, which swaps the
 * whole egg for its broken model, releases the hatchling through Hatch and pushes the halves
 * apart. After a wait the shell sinks and the object is switched off. isBroken links these steps:
 * once set, Update stops driving and further contacts are ignored.
 */
#include "game/family/croc_egg_controller.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderable.h"
#include "game/core/ui_helpers.h"
#include "game/family/child_controller.h"
#include "game/progression/game_manager.h"

namespace game {

void CrocEggController::Describe(sv::TypeBuilder<CrocEggController>& t) {
  SV_FIELDS(t, eggRb, power, breakPower, forwardDir, breakDir, _renderer, mainCollider, brokenEgg,
            breakParticle, crocBaby, topPartRb, bottomPartRb, partColliders, isBroken,
            gameManagerCroc, childControllerCroc);
}

void CrocEggController::Awake() {
  if (!eggRb) eggRb = gameObject().GetComponent<sv::Rigidbody>();
  if (!mainCollider) mainCollider = gameObject().GetComponent<sv::Collider>();
  if (!gameManagerCroc) gameManagerCroc = scene().FindObjectOfType<GameManager>();
}

// Both directions are captured once, so turning the egg later changes neither its slide nor the
// axis it splits along.
void CrocEggController::Start() {
  forwardDir = transform().forward();
  breakDir = transform().up();
}

void CrocEggController::Update() {
  if (isBroken) return;
  // Rewriting the whole velocity each frame keeps the speed constant at power, whatever friction
  // or a bump did in between.
  if (sv::Rigidbody* rb = eggRb.get()) rb->SetVelocity(forwardDir * power);
}

void CrocEggController::OnTriggerEnter(sv::Collider&) {
  // Only the first contact breaks it; later ones meet a broken egg.
  if (isBroken) return;
  StartSequence(BreakIE(sv::Ref<CrocEggController>(this)));
}

void CrocEggController::Hatch() {
  sv::Object* baby = crocBaby.get();
  if (!baby) return;
  baby->SetActive(true);
  // The hatchling leaves the egg's hierarchy here; still attached, it would sink and be switched
  // off with the shell.
  baby->transform.SetParent(nullptr, true);
  baby->transform.SetRotation(sv::AngleAxis(kHatchlingYaw, sv::vec3::up));
  if (GameManager* gm = gameManagerCroc.get()) {
    sv::Object* cub = childControllerCroc ? &childControllerCroc->gameObject() : baby;
    gm->CreateCrocChild(sv::Ref<sv::Object>(cub));
  }
}

sv::Sequence CrocEggController::BreakIE(sv::Ref<CrocEggController> self) {
  CrocEggController* egg = self.get();
  if (!egg) co_return;
  if (sv::Renderable* look = egg->_renderer.get()) look->SetEnabled(false);
  // Must be set before the body is halted, or the next Update would push the egg on again.
  egg->isBroken = true;
  if (sv::Rigidbody* rb = egg->eggRb.get()) {
    rb->SetVelocity(sv::Vec3(0.f));
    rb->isKinematic = true;
  }
  if (sv::Collider* c = egg->mainCollider.get()) c->SetEnabled(false);
  Show(egg->brokenEgg, true);
  egg->Hatch();
  Show(egg->breakParticle, true);
  if (sv::Rigidbody* top = egg->topPartRb.get()) {
    top->AddForce(egg->breakDir * egg->breakPower, sv::ForceMode::Impulse);
  }
  if (sv::Rigidbody* bottom = egg->bottomPartRb.get()) {
    bottom->AddForce(-egg->breakDir * egg->breakPower, sv::ForceMode::Impulse);
  }
  co_await egg->threeSecondDelay;
  // The egg may be destroyed during the wait, so the pointer is fetched again before use.
  if (!(egg = self.get())) co_return;
  for (const auto& part : egg->partColliders) {
    if (sv::Collider* c = part.get()) c->SetEnabled(false);
  }
  for (sv::Rigidbody* half : {egg->topPartRb.get(), egg->bottomPartRb.get()}) {
    if (half) half->isKinematic = true;
  }
  sv::Transform& at = egg->transform();
  sv::Vec3 target = at.position();
  target.y = kSinkHeight;
  while (sv::Distance(at.position(), target) > kSinkReach) {
    // A tenth of the remaining gap closes per second, so the shell slows as it sinks and would not
    // quite arrive; kSinkReach ends the loop. From height 0 the gap of 1 shrinks to 0.5 in about
    // seven seconds.
    const float share = std::min(1.f, egg->Time().deltaTime * 0.1f);
    at.SetPosition(sv::Lerp(at.position(), target, share));
    co_await sv::NextFrame();
    if (!(egg = self.get())) co_return;
  }
  egg->gameObject().SetActive(false);
}

}  // namespace game
