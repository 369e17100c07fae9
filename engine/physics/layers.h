#pragma once
// The 32 physics layers, their names and which pairs collide. The game's
// table lives only in content/config/physics.json; the built-in one is
// neutral (every pair collides, no game names).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace sv {

inline constexpr int kLayerCount = 32;

struct PhysicsSettings {
  Vec3 gravity{0.f, -9.81f, 0.f};
  int solverIterations = 6;  // contact and joint solver passes per step
  std::array<std::string, kLayerCount> layers;
  // Bit j of collides[i]: layer i collides with layer j (kept symmetric).
  std::array<uint32_t, kLayerCount> collides{};

  static PhysicsSettings Defaults();
  bool LayersCollide(int a, int b) const;
  void SetCollision(int a, int b, bool collide);
  // Index of a named layer, -1 when there is none.
  int LayerIndex(std::string_view name) const;
};

// Parses a settings file (JSON, `//` comments allowed). On failure returns
// false, leaves `out` alone and says why in `error`.
bool LoadPhysicsSettings(const std::string& path, PhysicsSettings& out, std::string& error);
bool ParsePhysicsSettings(std::string_view text, PhysicsSettings& out, std::string& error);

// Loads config/physics.json from `contentDir` (empty: the default content
// folder) and makes it current, for tests and tools that run without the
// app, and for the scene services; a missing or bad file throws a
// ContentError saying why.
const PhysicsSettings& UseContentPhysicsSettings(const std::string& contentDir = {});

// The table LayerMask reads names from; the app loads the file into it once.
const PhysicsSettings& CurrentPhysicsSettings();
void SetCurrentPhysicsSettings(const PhysicsSettings& settings);

class LayerMask {
 public:
  static constexpr int kEverything = -1;
  static constexpr int kNothing = 0;
  static constexpr int kIgnoreRaycastLayer = 2;
  // What a ray cast without a mask hits: all but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(const std::vector<std::string>& names);
};

}  // namespace sv
