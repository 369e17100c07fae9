/*
 * Registers the navigation component types and hooks a navigation world into a scene.
 */
#include "engine/nav/nav.h"

namespace sv {

void RegisterNavTypes() {
  RegisterType<NavMeshSurface>();
  RegisterType<NavAgent>();
}

std::unique_ptr<NavigationWorld> InstallNavigation(Scene& scene, const std::string& dataDir) {
  auto world = std::make_unique<NavigationWorld>(scene, dataDir);
  scene.Provide<NavigationWorld>(world.get());
  scene.AddSystem(world.get());
  // NavAgent::OnEnable registers only if the service already exists, so components enabled before
  // this point are picked up here.
  scene.ForEachObject([&](Object& o) {
    for (const auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* s = dynamic_cast<NavMeshSurface*>(c.get())) world->SetSurface(s);
      if (auto* a = dynamic_cast<NavAgent*>(c.get())) world->Register(*a);
    }
  });
  return world;
}

}  // namespace sv
