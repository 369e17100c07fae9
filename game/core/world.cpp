/*
 * Works out which saved key a component uses. Key asks WorldOf for the component's world and
 * passes it to KeyOf, where the scope settles the special cases and the ordinary ones get the
 * suffix rule.
 */
#include "game/core/world.h"

#include "engine/core/component.h"

namespace game {

std::string KeyOf(World world, WorldKey key) {
  switch (key.scope) {
    case KeyScope::Shared:
      return std::string(key.name);
    case KeyScope::LionOnly:
      return world == World::Lion ? std::string(key.name) : std::string();
    case KeyScope::CrocOnly:
      return world == World::Croc ? std::string(key.name) : std::string();
    case KeyScope::BothWorlds:
      break;
  }
  // Passing the bare name picks the string_view overload, which adds the suffix: `X` becomes
  // `XCroc` in the crocodile world.
  return KeyOf(world, key.name);
}

std::string KeyOf(World world, std::string_view lionName) {
  std::string k(lionName);
  if (world == World::Croc) k += kCrocSuffix;
  return k;
}

std::string TwinName(const Twin& twin, std::string_view lionName) {
  return KeyOf(twin.world, lionName);
}

World WorldOf(const sv::Component& c) {
  if (const Twin* t = c.NameSettings<Twin>()) return t->world;
  return World::Lion;
}

std::string Key(const sv::Component& c, WorldKey key) { return KeyOf(WorldOf(c), key); }

const char* WorldName(World world) { return world == World::Lion ? "lion" : "croc"; }

}  // namespace game
