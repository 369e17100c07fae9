#include "engine/render/models/families.h"

namespace sv {

void AddBuildings(ModelList&) {}

}  // namespace sv
