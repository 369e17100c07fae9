#pragma once
// An agent walking the navigation mesh. While enabled on an active object it
// is moved every frame (after the animators) towards its destination, around
// obstacles and other agents, and kept on the ground. An agent placed off the
// mesh stays where it is and says so (isOnNavMesh false).
#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sv {

class NavigationWorld;

class NavAgent : public Component {
  SV_COMPONENT(NavAgent)

 public:
  float speed = 3.5f;
  float acceleration = 8.f;
  float angularSpeed = 120.f;  // degrees per second
  float stoppingDistance = 0.f;
  float radius = 0.5f;
  float height = 2.f;
  float baseOffset = 0.f;  // height of the object's origin above the ground
  bool isStopped = false;  // keeps the path but stands still
  bool updateRotation = true;

  // Heads for the reachable point of the mesh nearest `target`. False (and
  // nothing changes) when the agent is disabled or off the mesh.
  bool SetDestination(const Vec3& target);
  Vec3 destination() const { return destination_; }
  // Along the path; infinite while the path is being worked out.
  float remainingDistance() const { return remaining_; }
  bool pathPending() const { return pending_; }
  bool hasPath() const { return hasPath_; }
  bool isOnNavMesh() const { return onMesh_; }
  Vec3 velocity() const { return velocity_; }
  // Moves the agent to the mesh point nearest `position` at once, dropping
  // its path. False (and it stays) when there is no mesh near.
  bool Warp(const Vec3& position);
  void ResetPath();

  ~NavAgent() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  friend struct NavigationWorldImpl;
  NavigationWorld* world_ = nullptr;
  uint32_t slot_ = UINT32_MAX;
  Vec3 destination_{0.f};
  Vec3 velocity_{0.f};
  float remaining_ = 0.f;
  bool pending_ = false, hasPath_ = false, onMesh_ = false;
};

}  // namespace sv
