/*
 * Checks what installing the services puts into a scene and what is left there when they go. Each
 * test installs into a local Scene, looks the services up through Scene::Get, and in some cases
 * drops the returned owner to see the lookups turn null. A small component that writes to the
 * store from OnDestroy shows the order of that teardown. The layer tests also touch physics
 * settings that live outside any scene.
 */
#include "engine/services/scene_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/physics/layers.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

// Saves on its way out, as the game's components do when a scene closes.
class SavesOnDestroy : public Component {
  SV_COMPONENT(SavesOnDestroy)

 public:
  void OnDestroy() override {
    auto* store = scene().Get<KeyValueStore>();
    sawPhysics = scene().Get<PhysicsWorld>() != nullptr;
    if (store) store->SetInt("Closed", 1);
  }
  // Static because the component is already destroyed when the test reads the result.
  inline static bool sawPhysics = false;
};
inline void SavesOnDestroy::Describe(TypeBuilder<SavesOnDestroy>&) {}

TEST(SceneServices, EveryScenePlainlySetUpGetsAFreshStoreOfItsOwn) {
  SetLogQuiet(true);
  Scene a, b;
  auto first = InstallSceneServices(a);
  auto second = InstallSceneServices(b);
  ASSERT_EQ(a.Get<KeyValueStore>(), &first->store());
  ASSERT_EQ(b.Get<KeyValueStore>(), &second->store());
  first->store().SetInt("PowerAmount", 50);
  EXPECT_FALSE(second->store().HasKey("PowerAmount"));
  // Dropping the owner must also unregister the store, or the scene would keep a pointer to freed
  // memory.
  first.reset();
  EXPECT_EQ(a.Get<KeyValueStore>(), nullptr);  // never a dangling store
  Scene c;
  auto third = InstallSceneServices(c);
  EXPECT_FALSE(third->store().HasKey("PowerAmount"));
}

TEST(SceneServices, ObjectsCloseWhileTheServicesAndAGivenStoreAreStillThere) {
  MemoryStore store;
  Scene scene;
  SceneServicesOptions o;
  // The store belongs to the test, so it outlives the services and can still be read after they
  // are gone.
  o.store = &store;
  auto services = InstallSceneServices(scene, o);
  EXPECT_EQ(&services->store(), &store);
  scene.CreateObject("Closer")->AddComponent<SavesOnDestroy>();
  SavesOnDestroy::sawPhysics = false;
  // Closes the scene's objects first, so OnDestroy still finds both the store and the physics
  // world; only afterwards do the lookups return null.
  services.reset();
  EXPECT_TRUE(SavesOnDestroy::sawPhysics);
  EXPECT_EQ(store.GetInt("Closed"), 1);
  EXPECT_EQ(scene.Get<KeyValueStore>(), nullptr);
  EXPECT_EQ(scene.Get<PhysicsWorld>(), nullptr);
}

TEST(SceneServices, TheContentFolderGivesLayersMaterialsAndSceneLoading) {
  const std::string dir = std::string(SAVANNA_SOURCE_DIR) + "/content";
  ContentLoader content(dir);
  Scene scene;
  SceneServicesOptions o;
  o.contentDir = dir;
  o.content = &content;
  auto services = InstallSceneServices(scene, o);
  EXPECT_EQ(LayerMask::NameToLayer("Alarm"), 16);
  EXPECT_EQ(content.layerByName("Sensor"), 14);
  EXPECT_EQ(scene.Get<ContentLoader>(), &content);
  EXPECT_TRUE(scene.sceneLoader);
  EXPECT_NE(scene.Get<MaterialLibrary>(), nullptr);
  EXPECT_NE(scene.Get<NavigationWorld>(), nullptr);
}

TEST(SceneServices, ABadLayerFileIsAContentErrorNamingTheFile) {
  const fs::path dir = fs::path(testing::TempDir()) / "services-bad-layers";
  fs::create_directories(dir / "config");
  // The JSON is well formed but "layers" is a number, so the error comes from the content and not
  // from the parser.
  std::ofstream(dir / "config" / "physics.json") << R"({"layers": 3})";
  Scene scene;
  SceneServicesOptions o;
  o.contentDir = dir.string();
  try {
    InstallSceneServices(scene, o);
    FAIL() << "no error";
  } catch (const ContentError& e) {
    const std::string what = e.what();
    // Position 0 means the message starts with the full path, followed by a colon and a space.
    EXPECT_EQ(what.find((dir / "config" / "physics.json").string() + ": "), 0u) << what;
    // Searches again from one character past the first match: the file name must not appear twice,
    // as it would if two layers of code each added it.
    EXPECT_EQ(what.find("physics.json", what.find("physics.json") + 1), std::string::npos) << what;
  }
  EXPECT_EQ(scene.Get<KeyValueStore>(), nullptr);
  // These settings are not held by the scene, so they are put back for the tests that run after
  // this one.
  SetCurrentPhysicsSettings(PhysicsSettings::Defaults());
}

}  // namespace
}  // namespace sv::test
