#pragma once
// Wiring of the physics library into a scene and the content loader.
#include <memory>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/layers.h"
#include "engine/physics/limp_body.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace sv {

// Makes BoxCollider, SphereCollider, CapsuleCollider, TerrainCollider,
// MeshCollider, Rigidbody, ConeTwistJoint and LimpBody known by name.
void RegisterPhysicsTypes();

// Creates the physics world, provides it as the scene's PhysicsWorld service,
// adds it to the frame and takes in colliders and bodies already awake.
// Keep the result alive for as long as the scene runs; destroy it first.
std::unique_ptr<PhysicsWorld> InstallPhysics(
    Scene& scene, const PhysicsSettings& settings = CurrentPhysicsSettings());

}  // namespace sv
