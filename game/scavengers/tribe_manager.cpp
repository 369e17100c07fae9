#include "game/scavengers/tribe_manager.h"

namespace game {

void TribesManager::Describe(sv::TypeBuilder<TribesManager>& t) {
  t.Inherit<Spawner>();
  SV_FIELDS(t, tribe, tribeIns);
}

std::string TribesManager::ValidateContent() const {
  if (zones.empty()) return "zones: needs at least one zone";
  return Spawner::ValidateContent();
}

std::vector<sv::Ref<sv::Object>>& TribesManager::Templates() {
  // One template: the spawner's list of them is that one.
  templates_.assign(1, tribe);
  return templates_;
}

}  // namespace game
