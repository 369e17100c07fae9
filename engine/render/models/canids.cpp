#include "engine/render/models/families.h"

namespace sv {

void AddCanids(ModelList&) {}

}  // namespace sv
