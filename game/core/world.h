#pragma once
// The two worlds as a value. Most saved keys exist in both: the crocodile
// world's is the lion world's name followed by "Croc". A few are shared, and a
// few belong to one world only (some of those carry no suffix although only
// the crocodile world uses them). A component of either world names the lion
// key and asks its world for the key it really reads and writes.
#include <string>
#include <string_view>

namespace sv {
class Component;
}

namespace game {

enum class World { Lion, Croc };

enum class KeyScope {
  BothWorlds,  // the crocodile key has the suffix
  Shared,      // one key for both worlds
  LionOnly,
  CrocOnly,  // spelt as the crocodile world has it
};

struct WorldKey {
  std::string_view name;
  KeyScope scope = KeyScope::BothWorlds;
};

inline constexpr std::string_view kCrocSuffix = "Croc";

// The key a component of `world` uses; empty where that world has no such key.
std::string KeyOf(World world, WorldKey key);
// The key of a name built at run time (a huge prey's bonus flag).
std::string KeyOf(World world, std::string_view lionName);

const char* WorldName(World world);

// What a twin registered under a crocodile name carries: its world.
struct Twin {
  World world = World::Lion;
};

// The name a twin gives a field or partner the lion world calls `lionName`:
// the crocodile world's has the suffix.
std::string TwinName(const Twin& twin, std::string_view lionName);

// The world of a component: its twin's, or the lion world for a class's own name.
World WorldOf(const sv::Component& c);
// The key `c` uses in its world.
std::string Key(const sv::Component& c, WorldKey key);

}  // namespace game
