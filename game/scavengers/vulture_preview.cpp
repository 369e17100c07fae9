/*
 * Turns held number keys into animator bools through one table. Each frame Update walks the table,
 * and a held key sets its own bool and clears those listed beside it. Two keys also start a
 * sequence that swaps the bools again after a delay. All writes go through Set.
 */
#include "game/scavengers/vulture_preview.h"

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace game {

void Vulture::Describe(sv::TypeBuilder<Vulture>& t) { SV_FIELDS(t, animator); }

void Vulture::Start() {
  if (!animator) animator = GetComponent<sv::Animator>();
}

namespace {
struct PreviewKey {
  sv::KeyCode key;
  const char* on;
  // Up to two bools to clear; nullptr marks an unused slot.
  const char* off[2];
};
// In the order the keys are read within a frame.
constexpr PreviewKey kKeys[] = {
    {sv::KeyCode::Alpha1, "walk", {"run", "idle"}},
    {sv::KeyCode::Alpha2, "run", {"walk", nullptr}},
    {sv::KeyCode::Alpha3, "takeoff", {"run", nullptr}},
    {sv::KeyCode::Alpha4, "fly", {"takeoff", "glide"}},
    {sv::KeyCode::Alpha5, "glide", {"fly", nullptr}},
    {sv::KeyCode::Alpha6, "landing", {"glide", nullptr}},
    {sv::KeyCode::Alpha7, "idle", {"landing", "eat"}},
    {sv::KeyCode::Alpha8, "jump", {"idle", nullptr}},
    {sv::KeyCode::Alpha9, "eat", {"idle", nullptr}},
    {sv::KeyCode::Alpha0, "die", {"eat", "idle"}},
};
}  // namespace

// With 1 and 2 both held, 1 sets walk, then 2 sets run and clears walk, so the later row wins.
void Vulture::Update() {
  const sv::Input* input = scene().Get<sv::Input>();
  if (!input) return;
  for (const PreviewKey& k : kKeys) {
    if (!input->GetKey(k.key)) continue;
    Set(k.on, true);
    for (const char* off : k.off) {
      if (off) Set(off, false);
    }
    if (k.key == sv::KeyCode::Alpha3) StartSequence(fly());
    if (k.key == sv::KeyCode::Alpha8) StartSequence(idle());
  }
}

sv::Sequence Vulture::fly() {
  co_await takeoffDelay;
  Set("takeoff", false);
  Set("fly", true);
}

sv::Sequence Vulture::idle() {
  co_await jumpDelay;
  Set("jump", false);
  Set("idle", true);
}

// Without an animator the write is dropped.
void Vulture::Set(const char* name, bool value) {
  if (sv::Animator* a = animator.get()) a->SetBool(name, value);
}

}  // namespace game
