/*
 * Builds the text for a failed range check. A value equal to the limit passes, while NaN is
 * reported, since its comparison is false.
 */
#include "game/core/content_checks.h"

#include <sstream>

namespace game {

std::string AtLeast(const char* field, float value, float least) {
  if (value >= least) return {};
  std::ostringstream out;
  out << field << ": " << value << " is below " << least;
  return out.str();
}

std::string NotNegative(const char* field, float value) { return AtLeast(field, value, 0.f); }

std::string FirstProblem(std::initializer_list<std::string> problems) {
  for (const std::string& p : problems) {
    if (!p.empty()) return p;
  }
  return {};
}

}  // namespace game
