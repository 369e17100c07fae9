/*
 * Runs the type registration of the engine and game modules, and adapts automation steps to a
 * scene's input layer. The bridge looks its input services up in the scene on each call instead of
 * keeping pointers, so it can be made before they are installed.
 */
#include "app/register.h"

#include "engine/anim/anim_module.h"
#include "engine/audio/register.h"
#include "engine/fx/register.h"
#include "engine/input/input_module.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/render_types.h"
#include "engine/sdk/sdk.h"
#include "engine/ui/ui_module.h"
#include "game/ads/register.h"
#include "game/avatar/register.h"
#include "game/camera/register.h"
#include "game/enemies/register.h"
#include "game/family/register.h"
#include "game/interaction/register.h"
#include "game/predators/register.h"
#include "game/prey/register.h"
#include "game/progression/register.h"
#include "game/props/register.h"
#include "game/scavengers/register.h"
#include "game/sound/register.h"

namespace app {

void RegisterAllTypes() {
  // The flag is raised before the calls, so later calls return at once. It has no lock, so the
  // first call must not race with another thread.
  static bool done = false;
  if (done) return;
  done = true;
  sv::RegisterInputTypes();
  sv::RegisterUiTypes();
  sv::RegisterAnimTypes();
  sv::RegisterAudioTypes();
  sv::RegisterSdkTypes();
  sv::RegisterPhysicsTypes();
  sv::RegisterNavTypes();
  sv::RegisterFxTypes();
  sv::RegisterRenderTypes();
  game::RegisterProgressionTypes();
  game::RegisterPropsTypes();
  game::RegisterAvatarTypes();
  game::RegisterCameraTypes();
  game::RegisterInteractionTypes();
  game::RegisterPreyTypes();
  game::RegisterFamilyTypes();
  game::RegisterAdsTypes();
  game::RegisterPredatorTypes();
  game::RegisterEnemiesTypes();
  game::RegisterScavengersTypes();
  game::RegisterSoundTypes();
}

namespace {
// Automation steps go to the input layer's scripted input.
class ScriptedBridge : public ScriptInput {
 public:
  explicit ScriptedBridge(sv::Scene& scene) : scene_(scene) {}
  void SetJoystick(std::optional<sv::Vec2> axes) override {
    // With no input layer in the scene, the step is dropped without an error.
    if (auto* s = scene_.Get<sv::ScriptedInput>()) s->SetJoystick(axes);
  }
  void SetKey(const std::string& name, bool down) override {
    auto* s = scene_.Get<sv::ScriptedInput>();
    if (!s) return;
    std::string err = s->SetKey(name, down);
    // An empty answer means the key was accepted; other text becomes a ScriptError that names the
    // key.
    if (!err.empty()) throw ScriptError("key \"" + name + "\": " + err);
  }
  std::string Click(sv::Object& button) override {
    auto* s = scene_.Get<sv::ScriptedInput>();
    // Unlike SetKey, a failed click is returned as text for the caller to handle.
    return s ? s->Click(button) : "no input layer";
  }
  void ReplayInput(const sv::InputFrame& frame) override {
    // Recorded frames go to Input itself, not through ScriptedInput.
    if (auto* i = scene_.Get<sv::Input>()) i->Replay(frame);
  }

 private:
  // Held by reference, so the scene must outlive the bridge.
  sv::Scene& scene_;
};
}  // namespace

std::unique_ptr<ScriptInput> MakeScriptInput(sv::Scene& scene) {
  return std::make_unique<ScriptedBridge>(scene);
}

}  // namespace app
