/*
 * Passes an agent's requests on to the navigation world it is registered with; while world_ is
 * null they return false or do nothing.
 */
#include "engine/nav/nav_agent.h"

#include "engine/core/scene.h"
#include "engine/nav/navigation_world.h"

namespace sv {

void NavAgent::Describe(TypeBuilder<NavAgent>& t) {
  SV_FIELDS(t, speed, acceleration, angularSpeed, stoppingDistance, radius, height, baseOffset,
            isStopped, updateRotation);
  t.Op("ResetPath", &NavAgent::ResetPath);
}

NavAgent::~NavAgent() {
  if (world_) world_->Unregister(*this);
}

void NavAgent::OnEnable() {
  if (auto* w = scene().Get<NavigationWorld>()) w->Register(*this);
}

void NavAgent::OnDisable() {
  if (world_) world_->Unregister(*this);
  // Runs even without a world, so a disabled agent reports neither an old path nor an old speed.
  pending_ = hasPath_ = false;
  velocity_ = Vec3(0.f);
}

bool NavAgent::SetDestination(const Vec3& target) {
  return world_ && world_->RequestDestination(*this, target);
}

bool NavAgent::Warp(const Vec3& position) { return world_ && world_->WarpAgent(*this, position); }

void NavAgent::ResetPath() {
  if (world_) world_->ResetAgentPath(*this);
}

}  // namespace sv
