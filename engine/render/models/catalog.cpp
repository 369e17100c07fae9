#include <map>
#include <memory>
#include <mutex>

#include "engine/render/models/families.h"

namespace sv {

namespace {

struct Catalog {
  ModelList entries;
  std::vector<std::string> names;
  std::map<std::string, std::unique_ptr<ModelDef>, std::less<>> built;
  std::mutex mutex;

  Catalog() {
    AddCats(entries);
    AddCanids(entries);
    AddBears(entries);
    AddHoofed(entries);
    AddBovids(entries);
    AddPachyderms(entries);
    AddBirds(entries);
    AddReptiles(entries);
    AddHumans(entries);
    AddPlants(entries);
    AddBuildings(entries);
    AddProps(entries);
    for (const auto& e : entries) names.push_back(e.name);
  }
};

Catalog& TheCatalog() {
  static Catalog c;
  return c;
}

}  // namespace

const ModelDef* FindModel(std::string_view name) {
  Catalog& c = TheCatalog();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.built.find(name);
  if (it != c.built.end()) return it->second.get();
  for (const auto& e : c.entries) {
    if (e.name == name) {
      auto def = std::make_unique<ModelDef>(e.build());
      def->name = e.name;
      const ModelDef* p = def.get();
      c.built.emplace(e.name, std::move(def));
      return p;
    }
  }
  return nullptr;
}

const std::vector<std::string>& ModelNames() { return TheCatalog().names; }

}  // namespace sv
