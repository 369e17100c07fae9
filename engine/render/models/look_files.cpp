/*
 * Turns the look files into a list of named makers; no model is built here. ReadModelLooks takes
 * file names from the index and passes each parsed file to ReadLookFile, which finds the reader
 * for each model's family and lets WithMovement add gait settings on top. Problems found on the
 * way are thrown as ContentError, so a caller gets the full list or none.
 */
#include "engine/render/models/look_files.h"

#include <algorithm>
#include <set>

#include "engine/content/loader.h"

namespace sv {

namespace {

struct Family {
  const char* name;
  FamilyReader read;
};
// A new family needs a row here to be reachable from a look file. The table also supplies the
// names listed in the unknown-family error.
const Family kFamilies[] = {
    {"cat", ReadCat},           {"hyena", ReadHyena},     {"bear", ReadBear},
    {"hoofed", ReadHoofed},     {"buffalo", ReadBuffalo}, {"rhino", ReadRhino},
    {"elephant", ReadElephant}, {"bird", ReadBird},       {"crocodile", ReadCroc},
    {"egg", ReadEgg},           {"person", ReadPerson},   {"plant", ReadPlant},
    {"building", ReadBuilding}, {"prop", ReadProp},
};

// Used for model names and for file names in the index. Dots and slashes are refused, so a name
// from the index can't lead out of the models folder when it is joined into a path.
bool GoodName(const std::string& n) {
  return !n.empty() && n.size() <= 64 && std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// How a model moves where its look says so, over what its builder sets.
ModelMaker WithMovement(ModelMaker make, LookFields& f) {
  struct Number {
    const char* key;
    // A pointer to member, so one loop can read every numeric setting and store it in its own Gait
    // field.
    float Gait::*field;
    float lo, hi;
  };
  static const Number kNumbers[] = {
      {"walkSwing", &Gait::walkSwing, 0.f, 90.f}, {"runSwing", &Gait::runSwing, 0.f, 90.f},
      {"kneeBend", &Gait::kneeBend, 0.f, 150.f},  {"eatNeck", &Gait::eatNeck, -90.f, 150.f},
      {"eatHead", &Gait::eatHead, -90.f, 90.f},   {"jawOpen", &Gait::jawOpen, 0.f, 90.f},
      {"spin", &Gait::spin, -1440.f, 1440.f},     {"bobIdle", &Gait::bobIdle, 0.f, 10.f},
      {"wobble", &Gait::wobble, 0.f, 45.f},
  };
  std::vector<std::pair<float Gait::*, float>> sets;
  for (const Number& n : kNumbers) {
    // Only settings that are given get collected. Without the Has test the fallback 0 would wipe
    // out the builder's value; as it is, a person with just "runSwing" keeps a walkSwing of 28.
    if (f.Has(n.key)) sets.emplace_back(n.field, f.Number(n.key, 0.f, n.lo, n.hi));
  }
  // -1 stands for "not given", since 0 is a real choice, "bite". The names must follow the order
  // of AttackStyle, as the index is cast to it.
  int attack = -1;
  if (f.Has("attack")) {
    attack =
        f.Choice("attack", {"bite", "headbutt", "rear", "kick", "peck", "thrust", "aim", "throw"});
  }
  if (sets.empty() && attack < 0) return make;
  // Captures values, not `f`, which is gone by the time the maker runs. The settings go in after
  // make(), because the builder writes its own gait first.
  return [make = std::move(make), sets, attack] {
    ModelDef d = make();
    for (auto [field, value] : sets) d.gait.*field = value;
    if (attack >= 0) d.gait.attack = AttackStyle(attack);
    return d;
  };
}

}  // namespace

std::vector<ModelEntry> ReadLookFile(const Json& file, const std::string& where) {
  if (!file.is_object()) throw ContentError(where + ": expected an object with \"models\"");
  for (auto it = file.begin(); it != file.end(); ++it) {
    if (it.key() != "models" && it.key() != "defaults")
      throw ContentError(where + ": " + it.key() + ": unknown field");
  }
  // Stays an empty object when the file has no defaults, so LookFields can search it either way.
  // It lives outside the loop because each model's fields refer to it.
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
    // Errors use the position, such as models[0], until the name has been checked.
    const std::string at = where + ": models[" + std::to_string(index++) + "]";
    if (!m.is_object()) throw ContentError(at + ": expected an object");
    if (!m.contains("name") || !m["name"].is_string() || !GoodName(m["name"].get<std::string>()))
      throw ContentError(at + ": name: expected a name of a-z, 0-9 and _");
    const std::string name = m["name"].get<std::string>();
    Json look = m;
    // The name is read directly, not through `fields`, so Finish would report it as unknown if it
    // stayed. Erasing needs a copy, as the parsed file is const.
    look.erase("name");
    LookFields fields(look, defaults, where + ": " + name);
    // The family may come from the defaults, so a file of one kind can state it once.
    const std::string family = fields.Text("family", "");
    if (family.empty()) fields.Fail("family", "missing");
    auto f = std::find_if(std::begin(kFamilies), std::end(kFamilies),
                          [&](const Family& k) { return family == k.name; });
    if (f == std::end(kFamilies)) {
      std::string known;
      for (const Family& k : kFamilies) known += std::string(known.empty() ? "" : ", ") + k.name;
      fields.Fail("family", "\"" + family + "\" is not a model family (" + known + ")");
    }
    // The family reader and WithMovement both mark fields as read, so Finish has to wait for both.
    // Called earlier, it would reject valid movement fields.
    ModelMaker make = WithMovement(f->read(name, fields), fields);
    fields.Finish();
    out.push_back({name, std::move(make)});
  }
  return out;
}

std::vector<ModelEntry> ReadModelLooks(const std::string& contentDir) {
  const std::string dir = contentDir + "/models/";
  const std::string indexPath = dir + "index.json";
  Json index = ParseJsonFile(indexPath);
  // The size test refuses any key besides "files".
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
      // `seen` spans all files, so a repeated name is caught within one file or across two. The
      // test comes before the move below, while e.name is still intact.
      if (!seen.insert(e.name).second)
        throw ContentError(path + ": " + e.name + ": a model of that name is already in the kit");
      all.push_back(std::move(e));
    }
  }
  return all;
}

}  // namespace sv
