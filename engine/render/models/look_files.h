#pragma once
// The model kit's look files: content/models/index.json lists them in
// catalogue order; each lists models by name with the family that builds
// them and the fields of their look.
#include <string>
#include <vector>

#include "engine/render/models/families.h"

namespace sv {

struct ModelEntry {
  std::string name;
  ModelMaker build;
};

// The models of one look file (already parsed); `where` names it in errors.
// Throws ContentError naming the file, the model and the field.
std::vector<ModelEntry> ReadLookFile(const Json& file, const std::string& where);
// Every look file under `contentDir`/models, in catalogue order.
std::vector<ModelEntry> ReadModelLooks(const std::string& contentDir);

}  // namespace sv
