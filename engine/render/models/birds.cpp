#include "engine/render/models/families.h"

namespace sv {

void AddBirds(ModelList&) {}

}  // namespace sv
