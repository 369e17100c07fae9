// Step 5 and step 6 costs: N animators with a walking/running/biting
// controller, and N tweens in flight, per frame.
#include <benchmark/benchmark.h>

#include "engine/anim/anim_module.h"
#include "engine/core/log.h"

namespace sv {
namespace {

// Receives the event of the Attack state: the op name registered in Describe must match the "op"
// in the controller text below.
class Biter : public Component {
  SV_COMPONENT(Biter)

 public:
  int bites = 0;
  void HitPlayer() { ++bites; }
};
void Biter::Describe(TypeBuilder<Biter>& t) { t.Op("HitPlayer", &Biter::HitPlayer); }

// Parses the one controller that the animators share. Walking and running are entered and left by
// their bools, while Attack can start from any state on its trigger and returns to Eating by exit
// time, with no condition.
std::shared_ptr<const AnimatorController> Prey() {
  return ParseAnimatorControllerText(R"({
    "parameters": [{"name": "IsWalking", "type": "bool"}, {"name": "IsRunning", "type": "bool"},
                   {"name": "Magnitude", "type": "float"}, {"name": "Attack", "type": "trigger"}],
    "states": [{"name": "Eating", "length": 2.0}, {"name": "Walk", "length": 1.0},
               {"name": "Run", "length": 0.6, "speedParameter": "Magnitude"},
               {"name": "Attack", "length": 0.8, "loop": false,
                "events": [{"time": 0.5, "op": "HitPlayer"}]}],
    "transitions": [
      {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack"}]},
      {"from": "Attack", "to": "Eating", "exitTime": 1.0},
      {"from": "Eating", "to": "Walk", "conditions": [{"parameter": "IsWalking"}]},
      {"from": "Walk", "to": "Run", "conditions": [{"parameter": "IsRunning"}]},
      {"from": "Run", "to": "Walk", "conditions": [{"parameter": "IsRunning", "mode": "ifNot"}]},
      {"from": "Walk", "to": "Eating", "conditions": [{"parameter": "IsWalking", "mode": "ifNot"}]}]
  })",
                                     "prey.json");
}

void BM_AnimatorsAdvance(benchmark::State& state) {
  SetLogQuiet(true);
  Scene scene;
  auto anim = InstallAnim(scene, "content/animators");
  auto ctrl = Prey();
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    Object* o = scene.CreateObject("Zebra");
    o->AddComponent<Biter>();
    auto* a = o->AddComponent<Animator>();
    a->SetController(ctrl);
    a->SetFloat("Magnitude", 1.f);
    // Start offsets run from 0.0 to 0.9 (animator 13 gets 0.3), so the herd is not in step.
    a->Play("Eating", (i % 10) / 10.f);
    animators.push_back(a);
  }
  int frame = 0;
  for (auto _ : state) {
    // Now and then the herd changes its mind.
    if (++frame % 30 == 0) {
      // Every seventh animator is touched, and every third of those also attacks: of 128, 19 get
      // the bool and 7 the trigger. IsWalking is set false on frames 30 and 90, true on 60 and
      // 120.
      for (size_t i = 0; i < animators.size(); i += 7) {
        animators[i]->SetBool("IsWalking", frame % 60 == 0);
        if (i % 21 == 0) animators[i]->SetTrigger("Attack");
      }
    }
    // No Tick runs here, so the frame's time step is set by hand before the animation pass is
    // called directly.
    scene.time.deltaTime = 1.f / 60.f;
    anim->animation().Animate(scene);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The herd changed its mind: some are out of the state they grazed in.
  size_t grazing = 0;
  for (const Animator* a : animators) grazing += a->IsInState("Eating") ? 1 : 0;
  state.counters["grazing"] = static_cast<double>(grazing);
  // Runs under 60 frames are let off, because IsWalking first turns true on frame 60.
  if (state.iterations() >= 60 && grazing == animators.size())
    state.SkipWithError("no animator left its first state");
}
BENCHMARK(BM_AnimatorsAdvance)->Arg(16)->Arg(128)->Arg(1024);

void BM_TweensAdvance(benchmark::State& state) {
  SetLogQuiet(true);
  Scene scene;
  auto anim = InstallAnim(scene, "content/animators");
  std::vector<Object*> icons;
  for (int i = 0; i < state.range(0); ++i) icons.push_back(scene.CreateObject("PowerIcon"));
  for (auto _ : state) {
    // Starting tweens and moving the clock are kept out of the timing.
    state.PauseTiming();
    // A new batch starts only when none is left, so the timed call below always has tweens to
    // advance.
    if (anim->tweens().count() == 0) {
      for (Object* o : icons) Tween::Move(o->transform, {1, 2, 3}, 1.f);
    }
    scene.time.time += 1.f / 60.f;
    ++scene.time.frameCount;
    state.ResumeTiming();
    anim->tweens().AfterLateUpdate(scene);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweensAdvance)->Arg(16)->Arg(256);

}  // namespace
}  // namespace sv
