#pragma once
// Bullet's sequential impulse solver with its inner pass (every contact,
// friction and joint row, once per iteration) written out here: the rows are
// inlined and use SIMD where the machine has it, where Debian's Bullet calls
// its portable rows one by one. The rows and every operation in them come in
// Bullet's own order, so the numbers are Bullet's (the ground's share, always
// zero, is skipped: at most the sign of a zero differs). Modes this pass does
// not cover (random order, interleaved friction, rolling friction) are left
// to Bullet.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace sv::physics {

class ContactSolver : public btSequentialImpulseConstraintSolver {
 public:
  // Off: every pass is Bullet's (to compare against).
  bool inlineRows = true;

 protected:
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds,
                                btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info,
                                btIDebugDraw* debugDrawer) override;
};

}  // namespace sv::physics
