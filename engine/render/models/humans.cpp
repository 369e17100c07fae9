#include "engine/render/models/families.h"

namespace sv {

void AddHumans(ModelList&) {}

}  // namespace sv
