#pragma once
// Where the game's content folder is when nobody says: beside the program,
// one level up, or in the source tree it was built from. Tests, tools and
// benchmarks use it to read the same files the game reads.
#include <string>

namespace sv {

std::string DefaultContentDir();

}  // namespace sv
