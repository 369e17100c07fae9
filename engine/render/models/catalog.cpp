#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/content/content_dir.h"
#include "engine/content/loader.h"
#include "engine/render/models/look_files.h"
#include "engine/render/models/model_builder.h"

namespace sv {

namespace {

struct Family {
  const char* name;
  FamilyReader read;
};
const Family kFamilies[] = {
    {"cat", ReadCat},           {"hyena", ReadHyena},     {"bear", ReadBear},
    {"hoofed", ReadHoofed},     {"buffalo", ReadBuffalo}, {"rhino", ReadRhino},
    {"elephant", ReadElephant}, {"bird", ReadBird},       {"crocodile", ReadCroc},
    {"egg", ReadEgg},           {"person", ReadPerson},   {"plant", ReadPlant},
    {"building", ReadBuilding}, {"prop", ReadProp},
};

bool GoodName(const std::string& n) {
  return !n.empty() && n.size() <= 64 && std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

struct Catalog {
  bool loaded = false;
  std::vector<ModelEntry> entries;
  std::vector<std::string> names;
  std::map<std::string, std::unique_ptr<ModelDef>, std::less<>> built[kModelLods];
  std::mutex mutex;

  void Load(const std::string& contentDir) {
    std::vector<ModelEntry> read = ReadModelLooks(contentDir);
    entries = std::move(read);
    names.clear();
    for (const auto& e : entries) names.push_back(e.name);
    for (auto& b : built) b.clear();
    loaded = true;
  }
  void LoadOnce() {
    if (!loaded) Load(DefaultContentDir());
  }
};

Catalog& TheCatalog() {
  static Catalog c;
  return c;
}

}  // namespace

std::vector<ModelEntry> ReadLookFile(const Json& file, const std::string& where) {
  if (!file.is_object()) throw ContentError(where + ": expected an object with \"models\"");
  for (auto it = file.begin(); it != file.end(); ++it) {
    if (it.key() != "models" && it.key() != "defaults")
      throw ContentError(where + ": " + it.key() + ": unknown field");
  }
  Json defaults = Json::object();
  if (file.contains("defaults")) {
    defaults = file["defaults"];
    if (!defaults.is_object()) throw ContentError(where + ": defaults: expected an object");
  }
  if (!file.contains("models") || !file["models"].is_array())
    throw ContentError(where + ": models: expected a list of models");
  std::vector<ModelEntry> out;
  size_t index = 0;
  for (const Json& m : file["models"]) {
    const std::string at = where + ": models[" + std::to_string(index++) + "]";
    if (!m.is_object()) throw ContentError(at + ": expected an object");
    if (!m.contains("name") || !m["name"].is_string() || !GoodName(m["name"].get<std::string>()))
      throw ContentError(at + ": name: expected a name of a-z, 0-9 and _");
    const std::string name = m["name"].get<std::string>();
    Json look = m;
    look.erase("name");
    LookFields fields(look, defaults, where + ": " + name);
    const std::string family = fields.Text("family", "");
    if (family.empty()) fields.Fail("family", "missing");
    auto f = std::find_if(std::begin(kFamilies), std::end(kFamilies),
                          [&](const Family& k) { return family == k.name; });
    if (f == std::end(kFamilies)) {
      std::string known;
      for (const Family& k : kFamilies) known += std::string(known.empty() ? "" : ", ") + k.name;
      fields.Fail("family", "\"" + family + "\" is not a model family (" + known + ")");
    }
    ModelMaker make = f->read(name, fields);
    fields.Finish();
    out.push_back({name, std::move(make)});
  }
  return out;
}

std::vector<ModelEntry> ReadModelLooks(const std::string& contentDir) {
  const std::string dir = contentDir + "/models/";
  const std::string indexPath = dir + "index.json";
  Json index = ParseJsonFile(indexPath);
  if (!index.is_object() || !index.contains("files") || !index["files"].is_array() ||
      index.size() != 1)
    throw ContentError(indexPath + ": expected {\"files\": [look file names]}");
  std::vector<ModelEntry> all;
  std::set<std::string> seen;
  for (const Json& f : index["files"]) {
    if (!f.is_string() || !GoodName(f.get<std::string>()))
      throw ContentError(indexPath + ": files: expected names of files in models/");
    const std::string path = dir + f.get<std::string>() + ".json";
    for (ModelEntry& e : ReadLookFile(ParseJsonFile(path), path)) {
      if (!seen.insert(e.name).second)
        throw ContentError(path + ": " + e.name + ": a model of that name is already in the kit");
      all.push_back(std::move(e));
    }
  }
  return all;
}

void LoadModelLooks(const std::string& contentDir) {
  Catalog& c = TheCatalog();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.Load(contentDir);
}

const ModelDef* FindModel(std::string_view name, int lod) {
  Catalog& c = TheCatalog();
  lod = std::clamp(lod, 0, kModelLods - 1);
  std::lock_guard<std::mutex> lock(c.mutex);
  c.LoadOnce();
  auto& built = c.built[lod];
  auto it = built.find(name);
  if (it != built.end()) return it->second.get();
  for (const auto& e : c.entries) {
    if (e.name == name) {
      static const float kDetail[kModelLods] = {1.f, 0.5f, 0.3f};
      ModelBuilder::SetDetail(kDetail[lod]);
      auto def = std::make_unique<ModelDef>(e.build());
      ModelBuilder::SetDetail(1.f);
      def->name = e.name;
      const ModelDef* p = def.get();
      built.emplace(e.name, std::move(def));
      return p;
    }
  }
  return nullptr;
}

const std::vector<std::string>& ModelNames() {
  Catalog& c = TheCatalog();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.LoadOnce();
  return c.names;
}

}  // namespace sv
