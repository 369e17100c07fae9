#pragma once
// Range checks for the values content sets on game components, for their
// ValidateContent: each gives "field: what is wrong", or nothing when the
// value is fine.
#include <initializer_list>
#include <string>

namespace game {

std::string NotNegative(const char* field, float value);
std::string AtLeast(const char* field, float value, float least);
// The first non-empty text of the list, or nothing.
std::string FirstProblem(std::initializer_list<std::string> problems);

}  // namespace game
