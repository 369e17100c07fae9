#pragma once
// Wiring of the navigation library into a scene and the content loader.
#include <memory>
#include <string>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/navigation_world.h"

namespace sv {

// Makes NavMeshSurface and NavAgent known by name.
void RegisterNavTypes();

// Creates the navigation world with its cache in `dataDir`, provides it as
// the scene's NavigationWorld service and adds it to the frame. Keep the
// result alive while the scene runs; destroy it first.
std::unique_ptr<NavigationWorld> InstallNavigation(Scene& scene, const std::string& dataDir);

}  // namespace sv
