/*
 * Wires the store, the content loader and the enabled services into a scene, and takes them out
 * again. InstallSceneServices works in a fixed order: layer settings, store, loader, input, then
 * the optional services, all held by one SceneServices. Its destructor unloads the objects while
 * the services still exist, resets the services, and last withdraws the raw pointers the scene was
 * given.
 */
#include "engine/services/scene_services.h"

#include <filesystem>

#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/sdk/ad_config.h"

namespace sv {

SceneServices::~SceneServices() {
  // Objects go first (their OnDestroy may still use the services), then the
  // services in the reverse order of their installation.
  scene_.UnloadAll(false);
  materials.reset();
  navigation.reset();
  physics.reset();
  sdk.reset();
  audio.reset();
  anim.reset();
  ui.reset();
  input.reset();
  // The loader is withdrawn only while the scene still points to the one installed here; one
  // provided later by other code stays, along with its sceneLoader.
  if (content_ && scene_.Get<ContentLoader>() == content_) {
    scene_.Provide<ContentLoader>(nullptr);
    scene_.sceneLoader = nullptr;
  }
  // ownStore_ is destroyed only after this body ends, so the scene's pointer to it is cleared
  // before it can dangle.
  if (scene_.Get<KeyValueStore>() == store_) scene_.Provide<KeyValueStore>(nullptr);
}

std::unique_ptr<SceneServices> InstallSceneServices(Scene& scene,
                                                    const SceneServicesOptions& options) {
  const std::string& dir = options.contentDir;
  // The layer table is process-wide (LayerMask reads it), so the content's
  // file replaces it before physics or any scene file asks for a layer.
  if (!dir.empty()) UseContentPhysicsSettings(dir);

  auto s = std::make_unique<SceneServices>(scene);
  if (options.store) {
    s->store_ = options.store;
  } else {
    s->ownStore_ = std::make_unique<MemoryStore>();
    s->store_ = s->ownStore_.get();
  }
  scene.Provide<KeyValueStore>(s->store_);
  if (options.content) {
    ContentLoader* content = options.content;
    s->content_ = content;
    content->layerByName = [](const std::string& name) { return LayerMask::NameToLayer(name); };
    scene.Provide<ContentLoader>(content);
    // The lambda keeps the raw loader pointer, so the caller's loader must outlive these services.
    scene.sceneLoader = [content](Scene& live, int index) { content->LoadScene(live, index); };
  }

  s->input = InstallInput(scene);
  if (options.withUi) s->ui = InstallUi(scene);
  if (options.withAnim) s->anim = InstallAnim(scene, dir.empty() ? "" : dir + "/animators");
  if (options.withAudio) s->audio = InstallAudio(scene, options.audio);
  if (options.withSdk) {
    SdkOptions so;
    if (!options.adConfigFile.empty()) so.adConfig = LoadAdConfig(options.adConfigFile);
    so.dataDir = options.dataDir;
    so.automated = options.automated;
    so.useDevices = options.useDevices;
    s->sdk = InstallSdk(scene, so);
  }
  if (options.withPhysics) s->physics = InstallPhysics(scene);
  if (options.withNavigation) s->navigation = InstallNavigation(scene, options.dataDir);
  if (options.withMaterials) {
    const std::string file = dir.empty() ? "" : dir + "/config/materials.json";
    // exists("") is false, so having no content folder and having a folder without the file both
    // pass "".
    s->materials = InstallMaterials(scene, std::filesystem::exists(file) ? file : "");
  }
  return s;
}

}  // namespace sv
