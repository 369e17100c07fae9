#pragma once
// The model kit's builders, one per body plan or kind of thing. Each reads
// one entry of a look file (content/models) and returns how to build it.
#include <functional>
#include <string>

#include "engine/render/models/look_fields.h"
#include "engine/render/models/model.h"

namespace sv {

using ModelMaker = std::function<ModelDef()>;
using FamilyReader = ModelMaker (*)(const std::string& name, LookFields& look);

ModelMaker ReadCat(const std::string& name, LookFields& look);       // lion, lioness, cub
ModelMaker ReadHyena(const std::string& name, LookFields& look);     // hyena
ModelMaker ReadBear(const std::string& name, LookFields& look);      // bear
ModelMaker ReadHoofed(const std::string& name, LookFields& look);    // zebra, deer, giraffe
ModelMaker ReadBuffalo(const std::string& name, LookFields& look);   // buffalo
ModelMaker ReadRhino(const std::string& name, LookFields& look);     // rhino
ModelMaker ReadElephant(const std::string& name, LookFields& look);  // elephant
ModelMaker ReadBird(const std::string& name, LookFields& look);      // ostrich, vulture
ModelMaker ReadCroc(const std::string& name, LookFields& look);      // crocodile, hatchling
ModelMaker ReadEgg(const std::string& name, LookFields& look);       // croc egg
ModelMaker ReadPerson(const std::string& name, LookFields& look);    // tribesman, giant
ModelMaker ReadPlant(const std::string& name, LookFields& look);     // trees, bushes, grass
ModelMaker ReadBuilding(const std::string& name, LookFields& look);  // haven, stations
ModelMaker ReadProp(const std::string& name, LookFields& look);      // meat, rocks, icons

}  // namespace sv
