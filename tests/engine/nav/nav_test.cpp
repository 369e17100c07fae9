// Navigation: agents reach destinations around obstacles, avoid each other,
// keep to the ground, handle off-mesh places; the mesh cache is keyed by its
// input and a stale or damaged cache is rebuilt.
#include "engine/nav/nav.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// The generator is seeded once per process and gives a new number on each call, so two fixtures
// using the same name still get separate folders. The caller removes the folder.
fs::path FreshDir(const std::string& name) {
  static std::mt19937_64 rng(std::random_device{}());
  fs::path p = fs::temp_directory_path() / ("sv-nav-" + name + "-" + std::to_string(rng()));
  fs::create_directories(p);
  return p;
}

// One run of a small world: a 40 x 40 terrain centred on the origin with a
// wall across the middle (x from -6 to 6 at z = 0).
struct World {
  // Members are destroyed in reverse order, so the scene, declared first, outlives the navigation
  // and physics installed into it.
  Scene scene;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<NavigationWorld> nav;
  TerrainCollider* terrain = nullptr;
  NavMeshSurface* surface = nullptr;

  // The ground rises by slope per unit of x and ripples along z. Nothing is ticked here, so a test
  // can still move objects or change settings before the first frame.
  World(const fs::path& dir, float slope = 0.f, float agentRadius = 0.5f) {
    physics = InstallPhysics(scene, UseContentPhysicsSettings());
    nav = InstallNavigation(scene, dir.string());
    Object* ground = scene.CreateObject("Ground");
    ground->transform.SetPosition({-20, 0, -20});
    terrain = ground->AddComponent<TerrainCollider>();
    // Forty cells of one unit need 41 samples a side, stored row by row along x. With a slope of
    // 0.15 the last column is 0.15 * 40 = 6 higher than the first, and the ripple adds at most 0.3
    // either way.
    std::vector<float> h(41 * 41);
    for (int z = 0; z <= 40; ++z) {
      for (int x = 0; x <= 40; ++x)
        h[z * 41 + x] = slope * static_cast<float>(x) + 0.3f * std::sin(0.4f * z);
    }
    terrain->SetHeights(40, 40, 1.f, h);
    Object* wall = scene.CreateObject("Wall");
    // The box is 6 high around y = 1, so it spans y from -2 to 4 and leaves no gap beneath it
    // where the flat ground ripples between -0.3 and 0.3.
    wall->transform.SetPosition({0, 1, 0});
    wall->AddComponent<BoxCollider>()->size = {12, 6, 1};
    surface = scene.CreateObject("Navigation")->AddComponent<NavMeshSurface>();
    surface->agentRadius = agentRadius;
  }
  // The position is set before the component is added, so the agent begins life at its starting
  // place. Callers pass a rough y; the first frame has to find the ground from there.
  NavAgent* Agent(const std::string& name, const Vec3& at) {
    Object* o = scene.CreateObject(name);
    o->transform.SetPosition(at);
    return o->AddComponent<NavAgent>();
  }
  // The step is fixed at a sixtieth of a second, so 60 frames are one simulated second however
  // fast the test runs.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) scene.Tick(1.f / 60.f, false);
  }
};

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogQuiet(true); }
  void TearDown() override { fs::remove_all(dir); }
  // gtest makes a new fixture for each test, so each gets its own empty cache folder. A World
  // local to the test body is gone before TearDown deletes the folder.
  fs::path dir = FreshDir("agents");
};

TEST_F(NavTest, AgentWalksAroundTheWallToItsDestination) {
  World w(dir);
  NavAgent* a = w.Agent("Zebra", {1, 0, -8});
  ASSERT_TRUE(a->SetDestination({-1, 0, 8}));
  // SetDestination accepts the goal at once, but the path itself is worked out in the next frame.
  EXPECT_TRUE(a->pathPending());
  w.Frame();
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  // The straight line is about 16.1. Round either end of the wall, at x = 6 or x = -6, it is about
  // 9.4 + 10.6 = 20, so both ways cost the same and the test accepts either.
  EXPECT_GT(a->remainingDistance(), 16.f) << "the way round is longer than the straight line";
  float lastRemaining = a->remainingDistance();
  bool crossed = false;
  for (int i = 0; i < 60 * 15 && a->hasPath(); ++i) {
    w.Frame();
    Vec3 p = a->transform().position();
    // Only x and z are compared, so climbing over the wall would count as crossing it too.
    if (std::fabs(p.x) < 6.f && std::fabs(p.z) < 0.5f) crossed = true;
    // The remaining distance may grow a little between two frames, as when the route is corrected,
    // but a jump of more than 0.5 fails.
    EXPECT_LE(a->remainingDistance(), lastRemaining + 0.5f);
    lastRemaining = a->remainingDistance();
  }
  Vec3 p = a->transform().position();
  EXPECT_FALSE(crossed) << "never through the wall";
  // Height is left out because the goal was given at y = 0 while the ground there is about 0.3
  // lower; the next check covers the height.
  EXPECT_LT(Distance(Vec3(p.x, 0, p.z), Vec3(-1, 0, 8)), 0.3f);
  EXPECT_NEAR(p.y, w.terrain->SampleHeight(p.x, p.z), 0.01f) << "standing on the ground";
  EXPECT_FALSE(a->hasPath());
  EXPECT_LT(a->remainingDistance(), 0.3f);
}

TEST_F(NavTest, AgentsAvoidEachOther) {
  World w(dir);
  NavAgent* a = w.Agent("A", {-10, 0, 10});
  // The lane is shared but offset by 0.1 in z, so the two do not meet exactly head-on.
  NavAgent* b = w.Agent("B", {10, 0, 10.1f});
  w.Frame();
  ASSERT_TRUE(a->SetDestination({10, 0, 10}));
  ASSERT_TRUE(b->SetDestination({-10, 0, 10}));
  float closest = 1e9f;
  for (int i = 0; i < 60 * 12; ++i) {
    w.Frame();
    // The minimum is taken over the whole run, since the agents end far apart and a check at the
    // end would miss a collision midway.
    closest = std::min(closest, Distance(a->transform().position(), b->transform().position()));
  }
  // Touching circles would have centres 1.0 apart, so the limit tolerates an overlap of up to 0.2.
  EXPECT_GT(closest, 0.8f) << "two agents of radius 0.5 pass without going through each other";
  // The goal borrows the agent's own y, which leaves only the horizontal distance in the
  // comparison.
  EXPECT_LT(Distance(a->transform().position(), Vec3(10, a->transform().position().y, 10)), 0.5f);
  EXPECT_LT(Distance(b->transform().position(), Vec3(-10, b->transform().position().y, 10)), 0.5f);
}

TEST_F(NavTest, KeepsToSlopedGround) {
  World w(dir, 0.15f);
  // The ground here is at 0.15 * 5 + 0.3 * sin(2), about 1.02, so the agent starts a full unit
  // under it and must still be placed.
  NavAgent* a = w.Agent("Buffalo", {-15, 0, -15});
  w.Frame();
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination({15, 0, -12}));
  for (int i = 0; i < 60 * 12; ++i) {
    w.Frame();
    Vec3 p = a->transform().position();
    ASSERT_NEAR(p.y, w.terrain->SampleHeight(p.x, p.z), 0.01f) << "frame " << i;
  }
  Vec3 p = a->transform().position();
  EXPECT_LT(Distance(Vec3(p.x, 0, p.z), Vec3(15, 0, -12)), 0.3f);
}

TEST_F(NavTest, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
  World w(dir);
  NavAgent* a = w.Agent("Ostrich", {0, 0, -10});
  // The call succeeds although the goal is 40 units past the edge, and destination() then reports
  // the point chosen instead of the one asked for.
  ASSERT_TRUE(a->SetDestination({0, 0, -60}));  // beyond the terrain's edge at z = -20
  // The mesh edge: the agent's radius in, give or take Recast's cells.
  EXPECT_NEAR(a->destination().z, -19.4f, 0.5f);
  EXPECT_NEAR(a->destination().x, 0.f, 0.2f);
  for (int i = 0; i < 60 * 6; ++i) w.Frame();
  Vec3 p = a->transform().position();
  // The crowd keeps a radius off the mesh's rim as well.
  EXPECT_LT(Distance(p, a->destination()), 1.0f);
  EXPECT_NEAR(p.x, 0.f, 0.4f);
  // Into the wall: it stops beside it.
  ASSERT_TRUE(a->SetDestination({0, 1, 0}));
  for (int i = 0; i < 60 * 8; ++i) w.Frame();
  p = a->transform().position();
  // Half the wall's thickness plus the agent's radius is 0.5 + 0.5 = 1.0. The absolute value
  // accepts either side of the wall, and the range runs from 0.5 to 1.7.
  EXPECT_NEAR(std::fabs(p.z), 1.1f, 0.6f) << "half the wall plus the radius from its middle";
  EXPECT_LT(std::fabs(p.x), 6.5f);
}

TEST_F(NavTest, AgentOffTheMeshStaysPutUntilWarpedOn) {
  World w(dir);
  NavAgent* a = w.Agent("Stray", {100, 5, 100});
  w.Frame(5);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({0, 0, 5}));
  w.Frame(30);
  EXPECT_EQ(a->transform().position(), Vec3(100, 5, 100)) << "not teleported";
  // A warp that finds no mesh near its target returns false and must leave the position as it was.
  EXPECT_FALSE(a->Warp({200, 0, 200}));
  EXPECT_EQ(a->transform().position(), Vec3(100, 5, 100));
  // The target is about 3 units above the ground, so Warp has to look downwards for the mesh while
  // keeping x.
  ASSERT_TRUE(a->Warp({5, 3, 5}));
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform().position().x, 5.f, 0.01f);
  EXPECT_TRUE(a->SetDestination({5, 0, 10}));
}

TEST_F(NavTest, StoppedAndDisabledAgentsStandStill) {
  World w(dir);
  NavAgent* a = w.Agent("Lioness", {-15, 0, 10});
  a->stoppingDistance = 2.f;
  ASSERT_TRUE(a->SetDestination({15, 0, 10}));
  w.Frame(60);
  a->isStopped = true;
  w.Frame(60);  // brakes
  Vec3 held = a->transform().position();
  w.Frame(30);
  // The first second after stopping is allowed for braking; only drift in the half second after it
  // is measured.
  EXPECT_LT(Distance(held, a->transform().position()), 0.02f);
  EXPECT_TRUE(a->hasPath()) << "stopping keeps the path";
  a->isStopped = false;
  a->SetEnabled(false);
  EXPECT_FALSE(a->SetDestination({0, 0, 10}));
  w.Frame(30);
  EXPECT_EQ(a->transform().position(), held);
  a->SetEnabled(true);
  // A goal refused while disabled is not remembered for later, so it is given again once the agent
  // is enabled.
  ASSERT_TRUE(a->SetDestination({15, 0, 10}));
  w.Frame(60 * 10);
  Vec3 p = a->transform().position();
  EXPECT_NEAR(Distance(Vec3(p.x, 0, p.z), Vec3(15, 0, 10)), 2.f, 0.35f)
      << "stops short by its stopping distance";
}

TEST_F(NavTest, MovingTheTransformMovesTheAgent) {
  World w(dir);
  NavAgent* a = w.Agent("Cub", {-5, 0, 10});
  w.Frame();
  // The transform is written directly instead of through Warp. The next frame must adopt the new
  // place and not put the agent back where the crowd last had it.
  a->transform().SetPosition({5, 0, 12});
  w.Frame();
  EXPECT_NEAR(a->transform().position().x, 5.f, 0.05f);
  ASSERT_TRUE(a->SetDestination({8, 0, 12}));
  w.Frame(60 * 3);
  EXPECT_NEAR(a->transform().position().x, 8.f, 0.3f);
}

TEST_F(NavTest, ManyAndWideAgentsAllGetPlaced) {
  World w(dir);
  std::vector<NavAgent*> agents;
  // The row runs from x = -15 to 14.8 in steps of 0.2, much closer than the agents are wide, so
  // placement has to accept overlapping neighbours.
  for (int i = 0; i < 150; ++i) {  // more than the first crowd holds
    agents.push_back(
        w.Agent("Gnu" + std::to_string(i), {-15.f + 0.2f * static_cast<float>(i), 0, 12}));
  }
  Object* o = w.scene.CreateObject("Elephant");
  o->transform.SetPosition({0, 0, -12});
  auto* big = o->AddComponent<NavAgent>();
  // The radius is set before the first frame, so the agent joins the crowd already six units wide,
  // on a mesh built for a radius of 0.5.
  big->radius = 3.f;
  w.Frame();
  agents.push_back(big);
  for (NavAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh()) << a->name();
  ASSERT_TRUE(big->SetDestination({10, 0, -12}));
  w.Frame(60 * 5);
  EXPECT_GT(big->transform().position().x, 5.f);
}

// --- the cache -------------------------------------------------------------------

class NavCache : public ::testing::Test {
 protected:
  void SetUp() override { SetLogQuiet(true); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir = FreshDir("cache");
  static std::vector<Vec3> Route(World& w) {
    std::vector<Vec3> c;
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a vector.
    EXPECT_TRUE(w.nav->CalculatePath({1, 0, -8}, {-1, 0, 8}, c));
    return c;
  }
};

TEST_F(NavCache, SecondRunLoadsWhatTheFirstBuilt) {
  std::vector<Vec3> built;
  {
    // The inner scope destroys the first world before the second opens the same folder, so only
    // the file on disk can carry the mesh over.
    World w(dir);
    // No frame runs here; the mesh has to be ready on demand, and lastBuild is read only after
    // isReady has been asked.
    ASSERT_TRUE(w.nav->isReady());
    EXPECT_FALSE(w.nav->lastBuild().fromCache);
    EXPECT_EQ(w.nav->lastBuild().cacheMiss, "missing");
    EXPECT_TRUE(fs::exists(w.nav->lastBuild().cacheFile));
    built = Route(w);
  }
  World w(dir);
  ASSERT_TRUE(w.nav->isReady());
  EXPECT_TRUE(w.nav->lastBuild().fromCache);
  EXPECT_EQ(Route(w), built);
}

// The blocks depend on their order: each finds the cache left by the one before, built from other
// input, and so reports it stale and not missing.
TEST_F(NavCache, ChangedGeometryOrSettingsMakeItStale) {
  {
    World w(dir);
    ASSERT_TRUE(w.nav->isReady());
  }
  {
    World w(dir, 0.f, 0.8f);  // a wider agent
    ASSERT_TRUE(w.nav->isReady());
    EXPECT_FALSE(w.nav->lastBuild().fromCache);
    EXPECT_EQ(w.nav->lastBuild().cacheMiss, "stale");
  }
  {
    World w(dir, 0.05f);  // other ground
    ASSERT_TRUE(w.nav->isReady());
    EXPECT_EQ(w.nav->lastBuild().cacheMiss, "stale");
    // The wall moves after the mesh was built: building again notices.
    w.scene.Find("/Wall")->transform.SetPosition({0, 1, 5});
    w.nav->Invalidate();
    ASSERT_TRUE(w.nav->isReady());
    EXPECT_EQ(w.nav->lastBuild().cacheMiss, "stale");
  }
  World w(dir, 0.05f);
  // The wall moves before isReady is first asked, so the input matches the last build above: slope
  // 0.05, radius 0.5 and the wall at z = 5. Moving it later would leave the first build with the
  // wall at z = 0.
  w.scene.Find("/Wall")->transform.SetPosition({0, 1, 5});
  ASSERT_TRUE(w.nav->isReady());
  EXPECT_TRUE(w.nav->lastBuild().fromCache) << "the rebuilt cache was written over the stale one";
}

// The test calls replace when it is set and apply otherwise, so a row fills in one of the two.
struct Damage {
  const char* name;
  void (*apply)(std::vector<char>& bytes);          // edits the bytes, or
  void (*replace)(const fs::path& file) = nullptr;  // puts something else in the file's place
};
const Damage kDamage[] = {
    {"FlippedByte", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x5A; }},
    {"CutInHalf", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
    {"Empty", [](std::vector<char>& b) { b.clear(); }},
    {"HeaderOnly", [](std::vector<char>& b) { b.resize(32); }},
    {"Garbage",
     [](std::vector<char>& b) {
       // The fixed seed gives the same garbage on each run, and the file keeps its original
       // length.
       std::mt19937 rng(7);
       for (char& c : b) c = static_cast<char>(rng());
     }},
    {"TrailingBytes", [](std::vector<char>& b) { b.insert(b.end(), 100, 'x'); }},
    {"AFolderInItsPlace", nullptr,
     [](const fs::path& f) {
       fs::remove(f);
       // The folder is not empty, so a plain remove or a rename over it fails; the rebuild has to
       // clear it with its contents to put a file there.
       fs::create_directories(f / "inside");
     }},
    {"ALinkInItsPlace", nullptr,
     [](const fs::path& f) {
       // The link leads to the intact cache, so its bytes would pass a check of the contents;
       // being a link is the one thing wrong with it.
       fs::rename(f, f.string() + ".elsewhere");
       fs::create_symlink(f.string() + ".elsewhere", f);
     }},
};

class DamagedCache : public NavCache, public ::testing::WithParamInterface<Damage> {};

// Four steps: build a cache, spoil it, build again over the spoiled one, and then load what that
// second build wrote.
TEST_P(DamagedCache, IsRebuiltNeverTrusted) {
  std::vector<Vec3> built;
  std::string file;
  {
    World w(dir);
    ASSERT_TRUE(w.nav->isReady());
    built = Route(w);
    file = w.nav->lastBuild().cacheFile;
  }
  if (GetParam().replace) {
    GetParam().replace(file);
  } else {
    std::vector<char> bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    GetParam().apply(bytes);
    // Truncating matters for the shortened kinds, which would otherwise keep the tail of the old
    // file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  {
    World w(dir);
    ASSERT_TRUE(w.nav->isReady());
    EXPECT_FALSE(w.nav->lastBuild().fromCache);
    // The kinds may be refused for different reasons, so the test asks only that some reason is
    // given.
    EXPECT_NE(w.nav->lastBuild().cacheMiss, "");
    EXPECT_EQ(Route(w), built);
  }
  World w(dir);
  ASSERT_TRUE(w.nav->isReady());
  EXPECT_TRUE(w.nav->lastBuild().fromCache) << "a good cache replaced the damaged one";
  // symlink_status looks at the entry itself without following it, so a link left in place fails
  // here even if it leads to a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
}

// The row's name becomes part of the test's name, so gtest needs it to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedCache, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavCache, NoSurfaceNoMesh) {
  // The scene is put together by hand because World adds a surface of its own. A frame with an
  // agent but no surface must pass quietly and leave the agent unplaced.
  Scene scene;
  auto nav = InstallNavigation(scene, dir.string());
  Object* o = scene.CreateObject("Lost");
  auto* a = o->AddComponent<NavAgent>();
  scene.Tick(1.f / 60.f, false);
  EXPECT_FALSE(nav->isReady());
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({1, 0, 1}));
}

}  // namespace
}  // namespace sv
