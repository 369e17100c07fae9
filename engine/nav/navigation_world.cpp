/*
 * Keeps agents walking on a Detour navigation mesh: it loads or builds the mesh from the scene's
 * static colliders, steers agents with a Detour crowd and writes the results to their transforms.
 * NavigationWorld is the outward face; NavigationWorldImpl owns the mesh, the query, the crowd and
 * the agent slots. A destination request only records a target snapped to the mesh; a later
 * Navigate searches the path within a per-frame budget and then updates the crowd. Building is
 * lazy: changes set needsBuild, and EnsureBuilt does the work at the next use. Crowd indices
 * belong to one crowd, so replacing the crowd means placing its agents again.
 */
#include "engine/nav/navigation_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_build.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"

namespace sv {
namespace {

// Also sizes the polygon and corner buffers of CalculatePath, which returns false for a route of
// more polygons than this.
constexpr int kMaxPath = 256;       // the crowd's corridor holds this many polygons
constexpr int kPathsPerFrame = 24;  // path searches a frame; the rest wait (pathPending)
// Floor of the arrival test, so an agent with a stopping distance of 0 still arrives instead of
// chasing an exact point.
constexpr float kArriveDistance = 0.05f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Something that is not a cache file stands in the cache's place (a folder,
// a link): it is set aside as it is, so the rebuilt cache can take the name.
void MoveAside(const std::string& path) {
  namespace fs = std::filesystem;
  // With an error_code the rename reports failure instead of throwing, so a file that cannot be
  // moved costs a warning and the build goes on.
  std::error_code ec;
  const std::string aside = path + ".bad-" + std::to_string(std::time(nullptr));
  fs::rename(path, aside, ec);
  if (ec) {
    LogWarn("navigation mesh: " + path + " is not a cache file and could not be moved aside (" +
            ec.message() + "); the mesh is built afresh each run");
  } else {
    LogWarn("navigation mesh: " + path + " was not a cache file; moved aside as " + aside);
  }
}

}  // namespace

// The world's record of one agent slot. A null `a` marks a free slot, and an `idx` of -1 an agent
// with no place in the crowd, which the path and write-back passes of Navigate skip.
struct AgentEntry {
  NavAgent* a = nullptr;
  int idx = -1;  // in the crowd
  // A path search is owed. It stays set over several frames if the budget runs out before this
  // agent's turn.
  bool pending = false;
  // Cleared on arrival, on a failed search, by a warp and by a path reset. While set, an agent
  // that is put into the crowd anew by MakeCrowd or after a jump gets its path searched again.
  bool hasTarget = false;
  Vec3 target{0.f};
  dtPolyRef targetRef = 0;
  // Navigate compares this with the transform to notice that other code has moved the agent.
  Vec3 written{0.f};  // where the agent was put last
  // Set by the first attempt to place the agent, even a failed one; from then on `written` holds a
  // real position.
  bool placedOnce = false;
  // The values last given to the crowd, kept so that unchanged ones are not sent again.
  dtCrowdAgentParams params{};
  Ref<TerrainCollider> lastGround;  // the terrain the agent last stood on
};

struct NavigationWorldImpl {
  NavigationWorld* self;
  Scene* scene;
  std::string dataDir;
  Ref<NavMeshSurface> surface;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int capacity = 0;
  // The largest radius the present crowd was made for; ParamsOf clamps to it, and Place makes a
  // new crowd for a wider agent.
  float crowdRadius = 0.f;
  dtQueryFilter filter;
  bool needsBuild = true;
  NavBuildReport report;
  std::vector<std::unique_ptr<AgentEntry>> agents;
  std::vector<uint32_t> freeAgents;
  bool snap = true;
  int groundMask = -1;
  float agentHeight = 2.f;

  ~NavigationWorldImpl() { DropMesh(); }

  // The crowd and the query both point into the mesh, so they are freed before it. Entries keep
  // their last position and target, from which MakeCrowd places the agents again. Calling this
  // with nothing built is harmless, as each pointer is tested and then nulled.
  void DropMesh() {
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    capacity = 0;
    for (auto& e : agents) {
      if (!e->a) continue;
      e->idx = -1;
      e->a->onMesh_ = false;
    }
  }

  // Prefers the surface that was set and otherwise searches the scene. A surface found by the
  // search is not remembered, and a disabled one counts as none.
  NavMeshSurface* Surface() {
    NavMeshSurface* s = surface.get();
    if (s && s->isActiveAndEnabled()) return s;
    s = scene->FindObjectOfType<NavMeshSurface>();
    return s && s->isActiveAndEnabled() ? s : nullptr;
  }

  bool EnsureBuilt() {
    if (needsBuild) Build();
    return mesh != nullptr;
  }

  bool Build();
  bool MakeCrowd(int cap, float maxRadius);
  bool Place(AgentEntry& e, const Vec3& at);
  // Leaves the target and the last position alone, so the caller decides whether the agent is
  // placed again or loses its path.
  void Unplace(AgentEntry& e) {
    if (crowd && e.idx >= 0) crowd->removeAgent(e.idx);
    e.idx = -1;
    e.a->onMesh_ = false;
  }
  // `ext` is the half size of the search box. Detour reports success with a zero reference when
  // the box holds no polygon, hence the second test. `out` is untouched on failure.
  bool Nearest(const Vec3& p, const float* ext, dtPolyRef& ref, Vec3& out) const {
    if (!query) return false;
    float pos[3] = {p.x, p.y, p.z}, nearest[3];
    if (dtStatusFailed(query->findNearestPoly(pos, ext, &filter, &ref, nearest)) || !ref)
      return false;
    out = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
  }
  void PlacementExtents(const NavAgent& a, float* ext) const {
    // A radius of 0.5 searches 1.5 to each side; a radius of 0.2 would give 0.9 and is raised to
    // 1.
    float h = std::max(a.radius * 2.f + 0.5f, 1.f);
    ext[0] = ext[2] = h;
    ext[1] = std::max(a.height, agentHeight) + 2.f;  // spawn points may float a little
  }
  dtCrowdAgentParams ParamsOf(const NavAgent& a) const {
    dtCrowdAgentParams p{};
    // The upper bound keeps the agent within what the crowd was initialised for, the lower one
    // keeps the ranges derived from the radius above zero.
    p.radius = std::max(0.05f, std::min(a.radius, crowdRadius));
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.f, a.acceleration);
    // A stopped agent keeps its place and its path and merely gets a top speed of 0, so it can
    // resume without a new search.
    p.maxSpeed = a.isStopped ? 0.f : std::max(0.f, a.speed);
    p.collisionQueryRange = p.radius * 6.f;
    p.pathOptimizationRange = p.radius * 30.f;
    // Paths come whole from A* and are pulled taut when corners are found,
    // so the per-frame visibility shortcut is not worth its ray casts.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.separationWeight = 2.f;
    return p;
  }
  bool ComputePath(AgentEntry& e);
  float Remaining(const AgentEntry& e) const;
  void Navigate(float dt);
  float GroundHeight(AgentEntry& e, const Vec3& p, float fallback) const;
};

// Replaces the crowd and puts every agent that was ever placed into the new one. Place calls this
// when an agent is too wide or the crowd is full, and this calls Place in turn, so an entry's
// `idx` may change under a caller. On failure no crowd is left and the capacity is 0.
bool NavigationWorldImpl::MakeCrowd(int cap, float maxRadius) {
  if (crowd) dtFreeCrowd(crowd);
  crowd = dtAllocCrowd();
  capacity = 0;
  if (!crowd || !crowd->init(cap, maxRadius, mesh)) {
    if (crowd) dtFreeCrowd(crowd);
    crowd = nullptr;
    return false;
  }
  capacity = cap;
  crowdRadius = maxRadius;
  // Cheap avoidance: it runs for every agent every frame.
  dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
  // A new crowd starts with Detour's own presets, so this is repeated for each one. It changes
  // preset 0, the one ParamsOf selects. Fewer divisions and rings and a depth of 1 mean fewer
  // candidate velocities tried per agent.
  p.velBias = 0.5f;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &p);
  for (auto& e : agents) {
    if (!e->a) continue;
    // The old index meant a slot in the crowd just freed.
    e->idx = -1;
    if (e->placedOnce) {
      Place(*e, e->written);
      // An agent added to a crowd starts without a corridor, so its route must be searched again.
      if (e->hasTarget) e->pending = true;
    }
  }
  return true;
}

// Gathers the static triangles, takes the mesh from the cache if the key matches, builds and saves
// it otherwise, then makes the query and the crowd. It runs to the end in the calling thread's
// frame, and any failure leaves the world without a mesh.
bool NavigationWorldImpl::Build() {
  // Cleared before the work, so a build that fails is not repeated every frame but waits until
  // something asks for a new one.
  needsBuild = false;
  auto t0 = std::chrono::steady_clock::now();
  // Dropped before the surface is looked up, so a scene whose surface was disabled ends up with no
  // mesh rather than the old one.
  DropMesh();
  report = NavBuildReport();
  NavMeshSurface* s = Surface();
  if (!s) return false;
  nav::BuildSettings bs;
  bs.agentRadius = s->agentRadius;
  bs.agentHeight = s->agentHeight;
  bs.maxSlope = s->maxSlope;
  bs.stepHeight = s->stepHeight;
  bs.cellSize = s->cellSize;
  bs.cellHeight = s->cellHeight;
  bs.tileSize = s->tileSize;
  snap = s->snapToGround;
  groundMask = s->layerMask;
  agentHeight = s->agentHeight;
  // The static ground: colliders that no body moves, in scene order.
  TriangleSoup soup;
  scene->ForEachObject([&](Object& o) {
    if (!o.activeInHierarchy() || o.layer < 0 || o.layer >= 32) return;
    // Layer 3 with a mask of 8 gives 8 >> 3 = 1 and is taken. A mask of -1 becomes all ones as
    // unsigned and takes all 32 layers, which is why layers outside 0 to 31 are turned away first.
    if (!((static_cast<unsigned>(s->layerMask) >> o.layer) & 1u)) return;
    std::vector<Collider*> cols;
    o.GetComponents<Collider>(cols);
    for (Collider* c : cols) {
      if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
      c->AppendTriangles(soup);
    }
  });
  report.triangles = soup.indices.size() / 3;
  // The same key goes to LoadCache and SaveCache, so a file written now is matched against the
  // geometry and settings of a later run.
  uint64_t key = nav::InputKey(soup, bs);
  nav::MeshData data;
  bool have = false;
  if (!dataDir.empty()) {
    // A negative scene index shares the file name of scene 0; the key, not the name, ties a file
    // to its geometry.
    int index = std::max(0, scene->sceneIndex());
    report.cacheFile =
        (std::filesystem::path(dataDir) / ("navmesh-scene" + std::to_string(index) + ".cache"))
            .string();
    switch (nav::LoadCache(report.cacheFile, key, data)) {
      case nav::CacheLoad::Loaded:
        have = true;
        break;
      case nav::CacheLoad::Missing:
        report.cacheMiss = "missing";
        break;
      case nav::CacheLoad::Stale:
        report.cacheMiss = "stale";
        break;
      case nav::CacheLoad::Corrupt:
        report.cacheMiss = "corrupt";
        break;
      case nav::CacheLoad::NotAFile:
        report.cacheMiss = "not a file";
        MoveAside(report.cacheFile);
        break;
    }
    if (have) {
      mesh = nav::CreateNavMesh(data, &report.polygons);
      if (!mesh) {
        // A cache that reads well but whose tiles Detour refuses is treated as corrupt, and the
        // mesh is built below.
        have = false;
        report.cacheMiss = "corrupt";
      } else {
        report.fromCache = true;
      }
    }
  }
  if (!have) {
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
    // for.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (!nav::BuildMesh(soup, bs, data, threads)) {
      LogWarn("navigation mesh: no walkable ground to build on");
      return false;
    }
    mesh = nav::CreateNavMesh(data, &report.polygons);
    if (!mesh) return false;
    // Failing to save costs only a warning, since the mesh in memory is already complete.
    if (!report.cacheFile.empty() && !nav::SaveCache(report.cacheFile, key, data)) {
      LogWarn("navigation mesh: could not write the cache " + report.cacheFile);
    }
  }
  report.tiles = static_cast<int>(data.tiles.size());
  query = dtAllocNavMeshQuery();
  // 4096 is the number of search nodes the query may use, which bounds the cost of one path
  // search.
  if (!query || dtStatusFailed(query->init(mesh, 4096))) {
    DropMesh();
    return false;
  }
  float maxRadius = bs.agentRadius;
  for (auto& e : agents) {
    if (e->a) maxRadius = std::max(maxRadius, e->a->radius);
  }
  // A fresh build starts with 64 slots, and Place doubles them when they run out. The radius floor
  // of 2 lets moderately wide agents join later without a new crowd.
  if (!MakeCrowd(std::max(64, capacity), std::max(maxRadius, 2.f))) {
    DropMesh();
    return false;
  }
  report.ready = true;
  report.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return true;
}

// Puts an agent that has no crowd index into the crowd at the mesh point nearest to `at`. Call
// Unplace first if it has one, or its old crowd slot stays occupied.
bool NavigationWorldImpl::Place(AgentEntry& e, const Vec3& at) {
  NavAgent& a = *e.a;
  // Recorded before anything can fail: Navigate then retries only after the agent has moved, and
  // MakeCrowd knows where to put it.
  e.placedOnce = true;
  e.written = at;
  float ext[3];
  PlacementExtents(a, ext);
  dtPolyRef ref = 0;
  Vec3 p;
  // The transform stands baseOffset above the ground, so the offset is taken off for the search;
  // Navigate adds it back.
  if (!crowd || !Nearest(at - Vec3(0, a.baseOffset, 0), ext, ref, p)) {
    a.onMesh_ = false;
    return false;
  }
  if (a.radius > crowdRadius) {
    // A wider agent than the crowd was made for: a new crowd takes everyone,
    // this one included.
    MakeCrowd(capacity, a.radius * 1.5f);
    // With a crowd radius of 2 and an agent of 3 the new crowd is made for 4.5, so the nested
    // Place does not come back to this branch.
    return e.idx >= 0;
  }
  e.params = ParamsOf(a);
  float pos[3] = {p.x, p.y, p.z};
  int idx = crowd->addAgent(pos, &e.params);
  if (idx < 0) {
    MakeCrowd(capacity * 2, crowdRadius);  // full: a bigger crowd takes everyone again
    // MakeCrowd has already placed this agent through its loop; adding it here again would leave
    // two crowd agents for one entry.
    if (e.idx >= 0) return true;
    idx = crowd->addAgent(pos, &e.params);
    if (idx < 0) return false;
  }
  e.idx = idx;
  a.onMesh_ = true;
  return true;
}

// Searches the whole route for one agent and installs it in the crowd. The entry must have a crowd
// index. A failed search drops the target, so it is not tried again until a new request.
bool NavigationWorldImpl::ComputePath(AgentEntry& e) {
  e.pending = false;
  NavAgent& a = *e.a;
  a.pending_ = false;
  const dtCrowdAgent* ag = crowd->getAgent(e.idx);
  // The first corridor polygon is the one the agent stands on, which saves a nearest-polygon
  // lookup.
  dtPolyRef start = ag->corridor.getFirstPoly();
  dtPolyRef path[kMaxPath];
  int n = 0;
  float target[3] = {e.target.x, e.target.y, e.target.z};
  dtStatus st = query->findPath(start, e.targetRef, ag->npos, target, &filter, path, &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) {
    a.hasPath_ = false;
    e.hasTarget = false;
    return false;
  }
  dtPolyRef goalRef = e.targetRef;
  // Two cases end short of the goal polygon. If the buffer was too small, a route of 300 polygons
  // say, the first 256 are used and the goal stays. Otherwise the goal cannot be reached by this
  // search, and the end of the path becomes the new goal.
  if (path[n - 1] != e.targetRef && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
    // The goal cannot be reached: go to the nearest point that can.
    float closest[3];
    if (dtStatusSucceed(query->closestPointOnPoly(path[n - 1], target, closest, nullptr))) {
      e.target = Vec3(closest[0], closest[1], closest[2]);
      // The agent's public destination follows, so its remaining distance is measured to the point
      // it can actually reach.
      a.destination_ = e.target;
      dtVcopy(target, closest);
    }
    goalRef = path[n - 1];
    e.targetRef = goalRef;
  }
  // Hand the crowd the whole path at once rather than let it search a little
  // every frame. A path cut short by its length is completed by the crowd as
  // the agent nears its end (the goal polygon is still the real one).
  dtCrowdAgent* ea = crowd->getEditableAgent(e.idx);
  ea->corridor.setCorridor(target, path, n);
  ea->boundary.reset();
  ea->partial = false;
  ea->targetRef = goalRef;
  dtVcopy(ea->targetPos, target);
  ea->targetPathqRef = DT_PATHQ_INVALID;
  ea->targetReplan = false;
  ea->targetReplanTime = 0.f;
  ea->targetState = DT_CROWDAGENT_TARGET_VALID;
  a.hasPath_ = true;
  return true;
}

// Adds up the legs through the corners the crowd has found: from (0,0,0) by (3,0,0) to an end
// corner at (3,0,4) gives 3 + 4 = 7. The crowd looks only a few corners ahead, so without an end
// corner the rest counts as a straight line, which can be shorter than the real way.
float NavigationWorldImpl::Remaining(const AgentEntry& e) const {
  const dtCrowdAgent* ag = crowd->getAgent(e.idx);
  Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
  float d = 0.f;
  Vec3 from = at;
  for (int i = 0; i < ag->ncorners; ++i) {
    Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
    d += Distance(from, c);
    from = c;
    if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) return d;
  }
  return d + Distance(from, e.target);
}

// Picks the height to stand at, with `fallback` being the mesh's own height. It tries the
// remembered terrain, then a ray, and gives the fallback when neither has an answer.
float NavigationWorldImpl::GroundHeight(AgentEntry& e, const Vec3& p, float fallback) const {
  if (!snap) return fallback;
  // On open terrain the field answers directly (the mesh's height is within
  // its detail error of it); on rocks and ledges a ray finds the top.
  if (auto* t = e.lastGround.get(); t && t->isActiveAndEnabled()) {
    Vec3 o = t->origin();
    if (p.x >= o.x && p.z >= o.z && p.x <= o.x + static_cast<float>(t->width) * t->cellSize &&
        p.z <= o.z + static_cast<float>(t->depth) * t->cellSize) {
      float h = t->SampleHeight(p.x, p.z);
      // A larger gap means the mesh here lies on something other than the terrain, such as a rock
      // on top of it, so the ray decides.
      if (std::fabs(h - fallback) < 0.5f) return h;
    }
  }
  PhysicsWorld* phys = scene->Get<PhysicsWorld>();
  if (!phys) return fallback;
  RaycastHit hit;
  // The ray starts 1 above the mesh height and runs 2 down: for a height of 5 it covers 6 to 4.
  float up = 1.f;
  if (!phys->Raycast(p + Vec3(0, up, 0), vec3::down, up * 2.f, groundMask, hit)) return fallback;
  // Only the static ground; animals and loose things are not the floor.
  if (hit.rigidbody()) return fallback;
  Collider* c = hit.collider.get();
  // Standing on anything but terrain clears the memory, so later calls cast a ray until terrain is
  // hit again.
  e.lastGround =
      c && c->shapeKind() == ColliderShape::Terrain ? static_cast<TerrainCollider*>(c) : nullptr;
  return hit.point.y;
}

// One navigation step, in an order that matters: agents moved by other code are placed again and
// changed parameters sent, then owed paths are searched, then the crowd moves, and last the
// results go to the transforms.
void NavigationWorldImpl::Navigate(float dt) {
  if (!EnsureBuilt() || !crowd) return;
  for (auto& ep : agents) {
    AgentEntry& e = *ep;
    if (!e.a) continue;
    NavAgent& a = *e.a;
    Vec3 now = a.transform().position();
    if (e.idx < 0) {
      // Off the mesh: try again only when something moved it.
      if (!e.placedOnce || SqrMagnitude(now - e.written) > 1e-8f) Place(e, now);
      continue;
    }
    if (SqrMagnitude(now - e.written) > 1e-6f) {
      // Moved by code: the agent jumps there (or leaves the mesh).
      Unplace(e);
      if (!Place(e, now)) continue;
      // Placing it gave it a new crowd agent with no route, so the way to the old target is
      // searched from the new spot.
      if (e.hasTarget) e.pending = true;
    }
    dtCrowdAgentParams p = ParamsOf(a);
    // Compares the whole block, so a change to the agent's speed, radius or isStopped reaches the
    // crowd in the same step.
    if (std::memcmp(&p, &e.params, sizeof(p)) != 0) {
      e.params = p;
      crowd->updateAgentParameters(e.idx, &p);
    }
  }
  int budget = kPathsPerFrame;
  for (auto& ep : agents) {
    AgentEntry& e = *ep;
    if (!e.a || e.idx < 0 || !e.pending) continue;
    // With 30 agents waiting, 24 are served in this step and the other 6 keep their flag for the
    // next.
    if (budget-- <= 0) break;
    ComputePath(e);
  }
  if (dt > 0.f) crowd->update(dt, nullptr);
  for (auto& ep : agents) {
    AgentEntry& e = *ep;
    if (!e.a || e.idx < 0) continue;
    NavAgent& a = *e.a;
    const dtCrowdAgent* ag = crowd->getAgent(e.idx);
    Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    // Only the transform gets the snapped height; the crowd keeps its own position on the mesh.
    pos.y = GroundHeight(e, pos, pos.y) + a.baseOffset;
    Transform& t = a.transform();
    t.SetPosition(pos);
    // Read back instead of copying `pos`, so rounding inside the transform is not mistaken for a
    // move by other code.
    e.written = t.position();
    a.velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    Vec3 flat(a.velocity_.x, 0.f, a.velocity_.z);
    // The limit is a squared speed, so below 0.1 the agent keeps its facing instead of turning
    // with tiny drifts.
    if (a.updateRotation && SqrMagnitude(flat) > 0.01f && dt > 0.f) {
      float yaw =
          MoveTowardsAngle(t.eulerAngles().y, YawOf(flat), std::max(0.f, a.angularSpeed) * dt);
      t.SetRotation(Euler(0.f, yaw, 0.f));
    }
    if (e.pending) {
      a.remaining_ = kInf;
    } else if (a.hasPath_) {
      a.remaining_ = Remaining(e);
      // Brake in time to stand still at the stopping distance.
      float v2 = SqrMagnitude(a.velocity_);
      // Stopping from speed v at deceleration a takes v² / 2a: speed 4 and acceleration 8 give 1,
      // so a stopping distance of 2 ends the path at 3 remaining.
      float braking =
          a.stoppingDistance > 0.f && a.acceleration > 0.f ? v2 / (2.f * a.acceleration) : 0.f;
      if (a.remaining_ <= std::max(a.stoppingDistance + braking, kArriveDistance)) {
        // Arrived: stop here, keep the destination.
        crowd->resetMoveTarget(e.idx);
        a.hasPath_ = false;
        e.hasTarget = false;
      }
    } else {
      // Without a path this is the straight distance to the last destination; with no target and a
      // zero destination it is 0.
      a.remaining_ =
          e.hasTarget || a.destination_ != Vec3(0.f) ? Distance(e.written, a.destination_) : 0.f;
    }
  }
}

// --- the service ----------------------------------------------------------------

NavigationWorld::NavigationWorld(Scene& scene, std::string dataDir)
    : impl_(std::make_unique<NavigationWorldImpl>()) {
  impl_->self = this;
  impl_->scene = &scene;
  impl_->dataDir = std::move(dataDir);
  // Polygons need bit 0 in their flags to be used, and none are excluded.
  impl_->filter.setIncludeFlags(1);
  impl_->filter.setExcludeFlags(0);
}

NavigationWorld::~NavigationWorld() {
  // Agents may outlive this object, so their pointers back to it are cleared.
  for (auto& e : impl_->agents) {
    if (e->a) e->a->world_ = nullptr;
  }
  // Copied out because the scene is still needed after impl_ is gone.
  Scene* s = impl_->scene;
  impl_.reset();
  s->RemoveSystem(this);
  // Withdraws the service only if no other NavigationWorld has taken its place.
  if (s->Get<NavigationWorld>() == this) s->Provide<NavigationWorld>(nullptr);
}

void NavigationWorld::Navigate(Scene& scene) {
  // A scene without agents builds its mesh at the first frame only if it has
  // a surface (a surface announces itself when enabled).
  if (impl_->agents.empty() && (!impl_->needsBuild || !impl_->surface)) return;
  impl_->Navigate(scene.time.deltaTime);
}

// Agents stay registered but lose their crowd places; the next use builds a mesh again.
void NavigationWorld::OnSceneUnloaded(Scene&) {
  impl_->DropMesh();
  impl_->needsBuild = true;
  impl_->report = NavBuildReport();
}

bool NavigationWorld::Build() { return impl_->Build(); }
// The old mesh stays in place until the next call that goes through EnsureBuilt.
void NavigationWorld::Invalidate() { impl_->needsBuild = true; }
// May run a full build, so the first call after a change can take long.
bool NavigationWorld::isReady() { return impl_->EnsureBuilt(); }
const NavBuildReport& NavigationWorld::lastBuild() const { return impl_->report; }

bool NavigationWorld::SamplePosition(const Vec3& p, float maxDistance, Vec3& out) {
  if (!impl_->EnsureBuilt()) return false;
  float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  if (!impl_->Nearest(p, ext, ref, out)) return false;
  // The search uses a box, whose corners reach further than maxDistance: for 1, a point off by
  // (0.9, 0, 0.9) is about 1.27 away and is refused. `out` has been written by then even though
  // the result is false.
  return Distance(out, p) <= maxDistance;
}

// Gives the corners from start to end, both first snapped to the mesh. On failure `corners` is
// empty.
bool NavigationWorld::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
  corners.clear();
  NavigationWorldImpl& w = *impl_;
  if (!w.EnsureBuilt()) return false;
  float ext[3] = {2.f, 4.f, 2.f};
  dtPolyRef a = 0, b = 0;
  Vec3 pa, pb;
  if (!w.Nearest(from, ext, a, pa) || !w.Nearest(to, ext, b, pb)) return false;
  dtPolyRef path[kMaxPath];
  int n = 0;
  float s[3] = {pa.x, pa.y, pa.z}, e[3] = {pb.x, pb.y, pb.z};
  dtStatus st = w.query->findPath(a, b, s, e, &w.filter, path, &n, kMaxPath);
  // Unlike ComputePath, a route that does not reach the goal polygon counts as no route.
  if (dtStatusFailed(st) || n == 0 || path[n - 1] != b) return false;
  std::vector<float> pts(kMaxPath * 3);
  int count = 0;
  if (dtStatusFailed(w.query->findStraightPath(s, e, path, n, pts.data(), nullptr, nullptr, &count,
                                               kMaxPath))) {
    return false;
  }
  for (int i = 0; i < count; ++i) corners.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
  return true;
}

// Does nothing for an agent that already belongs to a world. Freed slots are reused, and entries
// live behind pointers, so references to them survive the list growing.
void NavigationWorld::Register(NavAgent& a) {
  if (a.world_) return;
  NavigationWorldImpl& w = *impl_;
  uint32_t slot;
  if (!w.freeAgents.empty()) {
    slot = w.freeAgents.back();
    w.freeAgents.pop_back();
    *w.agents[slot] = AgentEntry();
  } else {
    w.agents.push_back(std::make_unique<AgentEntry>());
    slot = static_cast<uint32_t>(w.agents.size() - 1);
  }
  w.agents[slot]->a = &a;
  a.world_ = this;
  a.slot_ = slot;
  a.onMesh_ = false;
  // Placed at once when a mesh exists, so a caller can send it off straight away.
  if (w.mesh && w.crowd) w.Place(*w.agents[slot], a.transform().position());
}

void NavigationWorld::Unregister(NavAgent& a) {
  if (a.world_ != this) return;
  NavigationWorldImpl& w = *impl_;
  AgentEntry& e = *w.agents[a.slot_];
  if (e.a == &a) {
    if (w.crowd && e.idx >= 0) w.crowd->removeAgent(e.idx);
    // The reset also lets go of the remembered terrain and nulls `a`, which marks the slot as
    // free.
    e = AgentEntry();
    w.freeAgents.push_back(a.slot_);
  }
  a.world_ = nullptr;
  a.slot_ = UINT32_MAX;
  a.onMesh_ = false;
}

// Null is allowed: the rebuild then looks for another surface in the scene.
void NavigationWorld::SetSurface(NavMeshSurface* s) {
  impl_->surface = s;
  impl_->needsBuild = true;
}

// Snaps the target to the mesh and queues a search. True means only that a destination was
// accepted; whether a path exists is known after Navigate has run the search.
bool NavigationWorld::RequestDestination(NavAgent& a, const Vec3& target) {
  NavigationWorldImpl& w = *impl_;
  if (a.world_ != this || !a.isActiveAndEnabled()) return false;
  if (!w.EnsureBuilt()) return false;
  AgentEntry& e = *w.agents[a.slot_];
  if (e.idx < 0 && !e.placedOnce) w.Place(e, a.transform().position());
  if (e.idx < 0) return false;
  // Widen the search until some of the mesh is found.
  dtPolyRef ref = 0;
  Vec3 p;
  bool found = false;
  // Small boxes come first because they are cheap and usually enough. A target 30 away from the
  // mesh is missed at 2 and 10 and found at 50.
  for (float r : {2.f, 10.f, 50.f, 500.f}) {
    float ext[3] = {r, std::max(4.f, r), r};
    if (w.Nearest(target, ext, ref, p)) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  e.target = p;
  e.targetRef = ref;
  e.hasTarget = true;
  // The crowd's current corridor is untouched, so an agent already under way follows its old path
  // until the new one is ready.
  e.pending = true;
  a.destination_ = p;
  a.pending_ = true;
  a.remaining_ = kInf;
  return true;
}

bool NavigationWorld::WarpAgent(NavAgent& a, const Vec3& position) {
  NavigationWorldImpl& w = *impl_;
  if (a.world_ != this || !w.EnsureBuilt()) return false;
  AgentEntry& e = *w.agents[a.slot_];
  float ext[3];
  w.PlacementExtents(a, ext);
  dtPolyRef ref = 0;
  Vec3 p;
  if (!w.Nearest(position, ext, ref, p)) return false;
  // Done only after a landing point is found, so a failed warp leaves the agent where it was with
  // its path intact.
  w.Unplace(e);
  e.hasTarget = e.pending = false;
  a.hasPath_ = a.pending_ = false;
  a.transform().SetPosition(p + Vec3(0, a.baseOffset, 0));
  return w.Place(e, a.transform().position());
}

// Works for agents off the mesh too. The last destination is kept, and only the target and the
// path are dropped.
void NavigationWorld::ResetAgentPath(NavAgent& a) {
  NavigationWorldImpl& w = *impl_;
  if (a.world_ != this) return;
  AgentEntry& e = *w.agents[a.slot_];
  if (w.crowd && e.idx >= 0) w.crowd->resetMoveTarget(e.idx);
  e.hasTarget = e.pending = false;
  a.hasPath_ = a.pending_ = false;
}

}  // namespace sv
