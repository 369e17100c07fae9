#include "engine/render/models/families.h"

namespace sv {

void AddReptiles(ModelList&) {}

}  // namespace sv
