#pragma once
// The navigation service of a scene (scene.Get<NavigationWorld>()), on
// Recast and Detour. It builds the mesh from the static colliders at the
// first step (or loads it from the cache in the data directory, keyed by a
// hash of the geometry and settings) and, as a System, moves the agents
// through DetourCrowd in the navigation step of each frame. Destroy it
// before its scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/math/math.h"

namespace sv {

class NavAgent;
class NavMeshSurface;
struct NavigationWorldImpl;

struct NavBuildReport {
  bool ready = false;      // a mesh is in use
  bool fromCache = false;  // it was loaded, not built
  // Why the cache was not used: "", "missing", "stale", "corrupt".
  std::string cacheMiss;
  double milliseconds = 0.0;  // gathering, hashing and building or loading
  int tiles = 0;
  int polygons = 0;
  size_t triangles = 0;  // input triangles
  std::string cacheFile;
};

class NavigationWorld : public System {
 public:
  // `dataDir` holds the cache; empty: never cache.
  NavigationWorld(Scene& scene, std::string dataDir);
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  void Navigate(Scene&) override;
  void OnSceneUnloaded(Scene&) override;

  // Builds or loads the mesh now from the current static colliders.
  bool Build();
  // The geometry changed: build again before the next use.
  void Invalidate();
  bool isReady();
  const NavBuildReport& lastBuild() const;

  // The mesh point nearest `p` within maxDistance.
  bool SamplePosition(const Vec3& p, float maxDistance, Vec3& out);
  // Corner points of the shortest path; false when there is none.
  bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);

  // Called by the components themselves.
  void Register(NavAgent& a);
  void Unregister(NavAgent& a);
  void SetSurface(NavMeshSurface* s);
  bool RequestDestination(NavAgent& a, const Vec3& target);
  bool WarpAgent(NavAgent& a, const Vec3& position);
  void ResetAgentPath(NavAgent& a);

 private:
  std::unique_ptr<NavigationWorldImpl> impl_;
};

}  // namespace sv
