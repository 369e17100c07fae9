#pragma once
// Each family file adds its models to the catalogue.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/models/model.h"

namespace sv {

struct ModelEntry {
  std::string name;
  std::function<ModelDef()> build;
};
using ModelList = std::vector<ModelEntry>;

void AddCats(ModelList& out);        // lion, lioness, lion cub, defender
void AddCanids(ModelList& out);      // hyena
void AddBears(ModelList& out);       // bear
void AddHoofed(ModelList& out);      // zebra, deer, giraffe
void AddBovids(ModelList& out);      // buffalo
void AddPachyderms(ModelList& out);  // rhino, elephant
void AddBirds(ModelList& out);       // ostrich, vulture
void AddReptiles(ModelList& out);    // crocodile, hatchling, egg
void AddHumans(ModelList& out);      // tribesman, hunterman, giant
void AddPlants(ModelList& out);      // trees, bushes, grass
void AddBuildings(ModelList& out);   // haven, stations, pond, shrine, post
void AddProps(ModelList& out);       // meat, bullet, power icon, rocks

}  // namespace sv
