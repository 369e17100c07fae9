/*
 * Runs one iteration of the constraint solver over rows that Bullet has already set up. Joint rows
 * come first, then contacts, then friction, whose limits depend on the contact impulses just
 * found. The rows share the solver bodies' velocity changes, so each row sees what the rows before
 * it did, and reordering them changes the result. The largest squared residual goes back to the
 * caller.
 */
#include "engine/physics/contact_solver.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sv::physics {
namespace {

#if defined(__SSE2__)

inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// Bullet keeps its vectors only 8-byte aligned here: unaligned loads.
// x + y + z of the products, added in the order btVector3::dot adds them.
inline float Dot3(const btVector3& a, const btVector3& b) {
  __m128 p = _mm_mul_ps(Load(a), Load(b));
  __m128 y = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1));
  __m128 z = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
  return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(p, y), z));
}

// v.xyz += d.xyz; v.w is not used.
inline void AddXyz(btVector3& v, __m128 d) {
  // The mask zeroes the fourth lane of the sum's right side, so v.w keeps its value whatever the
  // product left there.
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  _mm_storeu_ps(v.m_floats, _mm_add_ps(Load(v), _mm_and_ps(xyz, d)));
}

// btSolverBody::internalApplyImpulse, product by product.
inline void ApplyImpulse(btSolverBody& b, const btVector3& normal, const btVector3& angular,
                         float impulse) {
  // A solver body without an original body stands for something fixed, so it has no velocity to
  // change.
  if (!b.m_originalBody) return;
  __m128 imp = _mm_set1_ps(impulse);
  // Float products depend on their grouping: regrouping these factors could change the last bits
  // and let results drift from Bullet's.
  AddXyz(b.m_deltaLinearVelocity,
         _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(b.m_invMass)), imp),
                    Load(b.m_linearFactor)));
  AddXyz(b.m_deltaAngularVelocity,
         _mm_mul_ps(Load(angular), _mm_mul_ps(imp, Load(b.m_angularFactor))));
}

#else

inline float Dot3(const btVector3& a, const btVector3& b) { return a.dot(b); }

inline void ApplyImpulse(btSolverBody& b, const btVector3& normal, const btVector3& angular,
                         float impulse) {
  b.internalApplyImpulse(normal * b.internalGetInvMass(), angular, impulse);
}

#endif

// One row: the impulse it still asks for, kept within [lower, upper] of the
// total, applied to both bodies. Returns the change, for the residual.
template <bool kUpper>
inline btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  // m_appliedImpulse is the row's total over the iterations so far, and d is the change this pass
  // wants to make to it.
  float d = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
  // The ground (Bullet's fixed body) never moves: its part is zero.
  if (a.m_originalBody) {
    float va = Dot3(c.m_contactNormal1, a.m_deltaLinearVelocity) +
               Dot3(c.m_relpos1CrossNormal, a.m_deltaAngularVelocity);
    d -= va * c.m_jacDiagABInv;
  }
  if (b.m_originalBody) {
    float vb = Dot3(c.m_contactNormal2, b.m_deltaLinearVelocity) +
               Dot3(c.m_relpos2CrossNormal, b.m_deltaAngularVelocity);
    d -= vb * c.m_jacDiagABInv;
  }
  float sum = c.m_appliedImpulse + d;
  // The limit applies to the total, so a later pass may take back an earlier push. With 3 applied,
  // a lower limit of 0 and d = -5, the sum is -2, so d becomes -3 and the total 0.
  if (sum < c.m_lowerLimit) {
    d = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (kUpper && sum > c.m_upperLimit) {
    d = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  ApplyImpulse(a, c.m_contactNormal1, c.m_angularComponentA, d);
  ApplyImpulse(b, c.m_contactNormal2, c.m_angularComponentB, d);
  // Dividing by m_jacDiagABInv turns the impulse back into the velocity error it corrected, which
  // makes rows of different masses comparable.
  return static_cast<btScalar>(d * (1. / c.m_jacDiagABInv));
}

}  // namespace

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies,
                                             int numBodies, btPersistentManifold** manifolds,
                                             int numManifolds, btTypedConstraint** constraints,
                                             int numConstraints, const btContactSolverInfo& info,
                                             btIDebugDraw* debugDrawer) {
  const int unsupported =
      SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
  // The whole iteration goes to Bullet in these cases; the two passes are not mixed within one
  // iteration.
  if (!inlineRows || (info.m_solverMode & unsupported) ||
      m_tmpSolverContactRollingFrictionConstraintPool.size() > 0) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
        debugDrawer);
  }
  btScalar residual = 0.f;
  auto keep = [&residual](btScalar r) { residual = btMax(residual, r * r); };
  btSolverBody* pool = &m_tmpSolverBodyPool[0];

  // Joint rows first, each for as many iterations as its joint asks.
  for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
    const btSolverConstraint& c =
        m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
    if (iteration < c.m_overrideNumSolverIterations)
      keep(SolveRow<true>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c));
  }
  // A joint may ask for more iterations than the world does. In those extra rounds contacts and
  // friction are left alone.
  if (iteration >= info.m_numIterations) return residual;

  for (int j = 0; j < numConstraints; ++j) {
    if (!constraints[j]->isEnabled()) continue;
    int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
    int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
    // Both indices are fetched before the pointer, since either call can add a body and move the
    // storage.
    pool = &m_tmpSolverBodyPool[0];  // the pool may have grown
    constraints[j]->solveConstraintObsolete(pool[a], pool[b], info.m_timeStep);
  }
  // Contacts, then friction bounded by each contact's push.
  for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
    const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    // Contacts have no upper limit to check: they may push as hard as needed, but their lower
    // limit still holds.
    keep(SolveRow<false>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c));
  }
  for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
    btSolverConstraint& c =
        m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
    btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
    // A contact total of 4 with friction 0.5 allows -2 to 2. A contact that does not push leaves
    // its friction row untouched in this pass.
    if (total > btScalar(0)) {
      c.m_lowerLimit = -(c.m_friction * total);
      c.m_upperLimit = c.m_friction * total;
      keep(SolveRow<true>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c));
    }
  }
  return residual;
}

}  // namespace sv::physics
