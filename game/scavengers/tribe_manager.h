#pragma once
// Releases groups of one or two tribesmen, copies of one template, at fixed
// zones taken in turn, only at a zone more than 20 units from the player,
// up to its cap of live copies (game/core/spawner.h). A dead tribesman
// switches itself off; the spawner destroys it later.
#include <vector>

#include "game/core/spawner.h"

namespace game {

class TribesManager : public Spawner {
  SV_COMPONENT(TribesManager)

  sv::Ref<sv::Object> tribe;  // the template
  sv::Ref<sv::Object> tribeIns;

  std::string ValidateContent() const override;

 protected:
  std::vector<sv::Ref<sv::Object>>& Templates() override;
  int& TemplateIndex() override { return templateIndex_; }
  sv::Ref<sv::Object>& LastCopy() override { return tribeIns; }

 private:
  std::vector<sv::Ref<sv::Object>> templates_;
  int templateIndex_ = 0;
};

}  // namespace game
