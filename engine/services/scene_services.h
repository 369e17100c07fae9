#pragma once
// Everything a scene runs with besides its objects: the store, input, UI,
// animators, audio, the ad SDK with analytics, haptics and camera shake,
// physics with the layer table, navigation and materials. The game, the test
// worlds and the benchmarks all install them here, so they run on one wiring.
#include <memory>
#include <string>

#include "engine/anim/anim_module.h"
#include "engine/audio/audio.h"
#include "engine/content/loader.h"
#include "engine/core/scene.h"
#include "engine/input/input_module.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/sdk/sdk.h"
#include "engine/store/key_value_store.h"
#include "engine/store/memory_store.h"
#include "engine/ui/ui_module.h"

namespace sv {

struct SceneServicesOptions {
  // The content folder: animators/, config/physics.json (layer names and
  // which collide) and config/materials.json. "": no animator files, the
  // built-in layer table and materials.
  std::string contentDir;
  // The store the scene saves to. Null: the scene gets a fresh MemoryStore
  // of its own, so no two scenes ever share progress by accident.
  KeyValueStore* store = nullptr;
  // Provided to the scene; loads scenes and maps layer names for it.
  ContentLoader* content = nullptr;
  // Navigation mesh cache and analytics.jsonl; "" keeps both in memory.
  std::string dataDir;
  // Ad configuration file; "": ads are off (one line logged).
  std::string adConfigFile;
  // Silent and without devices unless asked: tests and benchmarks.
  AudioOptions audio{.muted = true, .useDevice = false, .logCues = false};
  bool useDevices = false;  // haptics through SDL
  bool automated = true;    // ad panels close by themselves

  // Which services join; the game runs with all of them.
  bool withUi = true;
  bool withAnim = true;
  bool withAudio = true;
  bool withSdk = true;
  bool withPhysics = true;
  bool withNavigation = true;
  bool withMaterials = true;
};

// Owns the services and takes them out of the scene again, objects first.
// Destroy it before the scene.
class SceneServices {
 public:
  explicit SceneServices(Scene& scene) : scene_(scene) {}
  ~SceneServices();
  SceneServices(const SceneServices&) = delete;
  SceneServices& operator=(const SceneServices&) = delete;

  KeyValueStore& store() const { return *store_; }
  Scene& scene() const { return scene_; }

  std::unique_ptr<InputModule> input;
  std::unique_ptr<UiModule> ui;
  std::unique_ptr<AnimModule> anim;
  std::unique_ptr<Audio> audio;
  std::unique_ptr<SdkServices> sdk;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<NavigationWorld> navigation;
  std::unique_ptr<MaterialLibrary> materials;

 private:
  friend std::unique_ptr<SceneServices> InstallSceneServices(Scene&, const SceneServicesOptions&);
  Scene& scene_;
  KeyValueStore* store_ = nullptr;
  std::unique_ptr<MemoryStore> ownStore_;
  ContentLoader* content_ = nullptr;
};

// Installs the services into `scene`. A content folder whose physics.json
// cannot be read or is wrong throws ContentError naming the file.
std::unique_ptr<SceneServices> InstallSceneServices(Scene& scene,
                                                    const SceneServicesOptions& options = {});

}  // namespace sv
