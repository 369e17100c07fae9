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
//
// A game left running must stay bounded: a spawner keeps at most `maxAlive`
// copies alive (a group is cut to the room left; a full spawner makes none
// and waits `longTimer`), its countdown stands still while the player is
// down, and a copy that has stood idle out of the player's sight for
// `idleSeconds` is taken away like a dead one.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

class Avatar;

class Spawner : public sv::Component {
  SV_COMPONENT(Spawner)

  // A zone at most this near the player is skipped.
  static constexpr float kPlayerClearance = 20.f;
  // A copy that moved less than this is standing idle.
  static constexpr float kIdleMove = 1.f;
  // Beyond this a copy is out of sight even inside the view (the fog).
  static constexpr float kSightDistance = 60.f;
  // Bounds of the content's caps.
  static constexpr int kMaxCap = 64;

  std::vector<sv::Ref<sv::Object>> zones;  // spawn points, used in turn
  int zoneIndex = 0;
  float timeRemaining = 10.f;
  float quickTimer = 0.f;  // wait after a look that found the player near
  float longTimer = 0.f;   // wait after a spawn attempt
  sv::Ref<sv::Object> playerT;
  int howMany = 0;           // size of the last group
  int maxAlive = 4;          // copies of this spawner alive at once, at most
  float idleSeconds = 60.f;  // idle and out of sight this long: taken away

  void Start() override;
  void Update() override;
  std::string ValidateContent() const override;

  // Copies of this spawner alive now (switched on; a dying one until it sinks).
  int Alive() const;
  // A Restart's respite: the copies within `radius` of `place` are taken
  // away and the next look is at least `longTimer` off.
  void SendAwayFrom(const sv::Vec3& place, float radius);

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
  struct Copy {
    sv::Ref<sv::Object> object;
    sv::Vec3 anchor{0.f};  // where it stood when it last moved
    float idle = 0.f;      // seconds it has stood within kIdleMove of the anchor
  };
  void CheckTheZone();
  void Spawn(const sv::Object& zone);
  bool PlayerIsDown();
  // Takes away the copies that stood idle out of sight for long.
  void RemoveIdle(float dt);
  bool InSight(const sv::Vec3& at, const sv::Vec3& player) const;
  // The copies made. A dead copy ends switched off (sunk away); the next
  // spawn destroys those, so a long game does not keep every group it made.
  std::vector<Copy> copies_;
  sv::Ref<Avatar> avatar_;
};

}  // namespace game
