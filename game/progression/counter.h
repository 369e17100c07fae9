#pragma once
// Counters of the game (power, meat stocks): they stop at their limits,
// never wrap past the int range nor go below zero.
#include <climits>

namespace game {

inline int AddToCount(int count, int delta) {
  int sum;
  if (__builtin_add_overflow(count, delta, &sum)) sum = delta > 0 ? INT_MAX : INT_MIN;
  return sum < 0 ? 0 : sum;
}

}  // namespace game
