/*
 * Registers both fragment and demolition components through one RegisterType call each.
 */
#include "engine/fx/register.h"

#include "engine/fx/demolition_fragment.h"
#include "engine/fx/mesh_demolition.h"

namespace sv {

void RegisterFxTypes() {
  RegisterType<MeshDemolition>();
  RegisterType<DemolitionFragment>();
}

}  // namespace sv
