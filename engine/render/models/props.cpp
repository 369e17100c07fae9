#include "engine/render/models/families.h"

namespace sv {

void AddProps(ModelList&) {}

}  // namespace sv
