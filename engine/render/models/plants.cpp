#include "engine/render/models/families.h"

namespace sv {

void AddPlants(ModelList&) {}

}  // namespace sv
