#pragma once
// A spawner of threat groups at fixed zones far from the player. A countdown
// decides when to look: when it runs out and the current zone is more than
// 20 units from the player, a spawn attempt is made and the next look comes
// `longTimer` later; a zone the player stands near gets nothing and a look
// again `quickTimer` later. An attempt makes a group of copies of the
// current template at the zone, unrotated and switched on, then moves on to
// the next zone and the next template, each list back to its start after its
// last. Each spawner names its template list and its own fields itself and
// says what may hold an attempt back.
#include <vector>

#include "engine/core/component.h"

namespace game {

class Spawner : public sv::Component {
  SV_COMPONENT(Spawner)

  // A zone at most this near the player is skipped.
  static constexpr float kPlayerClearance = 20.f;

  std::vector<sv::Ref<sv::Object>> zones;  // spawn points, used in turn
  int zoneIndex = 0;
  float timeRemaining = 10.f;
  float quickTimer = 0.f;  // wait after a look that found the player near
  float longTimer = 0.f;   // wait after a spawn attempt
  sv::Ref<sv::Object> playerT;
  int howMany = 0;  // size of the last group

  void Start() override;
  void Update() override;

  // Destroys the copies in `copies` that died and sank away (switched off)
  // and forgets them, with those already gone.
  static void DestroySunk(sv::Scene& scene, std::vector<sv::Ref<sv::Object>>& copies);

 protected:
  // The templates the groups are copied from, in turn; the index is the
  // spawner's own field.
  virtual std::vector<sv::Ref<sv::Object>>& Templates() = 0;
  virtual int& TemplateIndex() = 0;
  // The last copy made.
  virtual sv::Ref<sv::Object>& LastCopy() = 0;
  // Whether an attempt may spawn; one that may not changes nothing but
  // still waits `longTimer`.
  virtual bool MaySpawn() const { return true; }
  // A group's size is drawn uniformly from this range at each spawn.
  int minGroup = 1;
  int maxGroup = 2;

 private:
  void CheckTheZone();
  void Spawn(const sv::Object& zone);
  // The copies made. A dead copy ends switched off (sunk away); the next
  // spawn destroys those, so a long game does not keep every group it made.
  std::vector<sv::Ref<sv::Object>> copies_;
};

}  // namespace game
