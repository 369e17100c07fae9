#include "engine/render/models/families.h"

namespace sv {

void AddBears(ModelList&) {}

}  // namespace sv
