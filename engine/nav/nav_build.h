#pragma once
// Recast build of a tiled navigation mesh from world triangles, and the
// cache file that keeps it between runs.
#include <DetourNavMesh.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace sv::nav {

struct BuildSettings {
  float agentRadius = 0.5f, agentHeight = 2.f, maxSlope = 45.f, stepHeight = 0.4f;
  float cellSize = 0.3f, cellHeight = 0.2f;
  int tileSize = 64;
};

struct Tile {
  int x = 0, y = 0;
  std::vector<unsigned char> data;  // Detour tile data
};

struct MeshData {
  dtNavMeshParams params{};
  std::vector<Tile> tiles;
};

// Bumped whenever the build or the file layout changes, so old caches go stale.
inline constexpr uint32_t kFormatVersion = 1;

uint64_t Hash64(const void* data, size_t size, uint64_t seed);
// Key of a build: the geometry, the settings and the format version.
uint64_t InputKey(const TriangleSoup& soup, const BuildSettings& s);

bool BuildMesh(const TriangleSoup& soup, const BuildSettings& s, MeshData& out, int threads);

// NotAFile: a folder, a link or a device stands where the cache goes.
enum class CacheLoad { Loaded, Missing, Stale, Corrupt, NotAFile };
CacheLoad LoadCache(const std::string& path, uint64_t key, MeshData& out);
bool SaveCache(const std::string& path, uint64_t key, const MeshData& data);

// A Detour mesh holding copies of the tiles; null when a tile is refused.
dtNavMesh* CreateNavMesh(const MeshData& data, int* polygons);

}  // namespace sv::nav
