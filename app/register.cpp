#include "app/register.h"

#include "engine/core/log.h"
#include "game/progression/register.h"

namespace app {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  game::RegisterProgressionTypes();
}

namespace {
// Stands in until the input layer joins: steps that need input say so.
class NoInput : public ScriptInput {
 public:
  void SetJoystick(std::optional<sv::Vec2>) override {}
  void SetKey(const std::string&, bool) override {}
  std::string Click(sv::Object&) override { return "no input layer in this build"; }
};
}  // namespace

std::unique_ptr<ScriptInput> MakeScriptInput(sv::Scene&) { return std::make_unique<NoInput>(); }

}  // namespace app
