#pragma once
// What the player has done in each world, for the pause menu: prey killed by
// kind, meat delivered, power earned and spent, deaths, cubs raised and time
// played. It watches the world rather than being told, so no game component
// calls it: corpses appearing, the world's meat stocks and wallet rising and
// falling, health dropping below the death line, grown children counted.
// Its keys live under "Stats." in the store; no key of the game's own ever
// holds a dot, so they can never meet.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/core/world.h"

namespace sv {
class KeyValueStore;
}

namespace game {

class PlayStatistics : public sv::System {
 public:
  static constexpr const char* kPrefix = "Stats.";
  // The prey kinds counted, by the tag their corpses carry.
  static constexpr std::array<const char*, 4> kKinds = {"Zebra", "Ostrich", "Buffalo", "Deer"};

  PlayStatistics(sv::Scene& scene, sv::KeyValueStore& store);
  ~PlayStatistics() override;
  PlayStatistics(const PlayStatistics&) = delete;
  PlayStatistics& operator=(const PlayStatistics&) = delete;

  // "Stats.Lion.ZebraKilled" and the like.
  static std::string KeyName(World world, std::string_view stat);
  int Count(World world, std::string_view stat) const;
  float SecondsPlayed(World world) const;
  // The pause menu's page: both worlds, the one being played first.
  std::vector<std::string> Lines() const;

  void AfterLateUpdate(sv::Scene& scene) override;
  void OnSceneUnloaded(sv::Scene&) override { Forget(); }

 private:
  struct Watched {
    std::optional<int> power, grown;
    std::array<std::optional<int>, 3> meat;
    std::optional<bool> alive;
    std::vector<uint64_t> corpses;  // handles of the corpses seen last frame
  };
  void Forget() {
    seen_.power = seen_.grown = std::nullopt;
    seen_.meat = {};
    seen_.alive = std::nullopt;
    seen_.corpses.clear();
  }
  void Add(World world, std::string_view stat, int64_t amount);
  void NoteWallet();
  std::optional<World> Playing() const;

  sv::Scene& scene_;
  sv::KeyValueStore& store_;
  Watched seen_;
  std::vector<uint64_t> scratch_;
  std::array<std::string, kKinds.size()> corpseTags_;
  // The keys looked at each frame, of each world.
  struct Watch {
    std::string power, grown, health, played;
    std::array<std::string, 3> meat;
  };
  Watch watch_[2];
};

}  // namespace game
