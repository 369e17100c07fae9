#include "engine/content/loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "engine/core/component.h"

namespace sv {

namespace {

// Deeper nesting than any file of ours is refused before the tree is built:
// the tree is copied and walked by recursion. A pass of its own (the
// parser's callback form rescans a list at each of its objects' ends, which
// made long scripts load in quadratic time).
struct DepthCheck final : nlohmann::json_sax<Json> {
  int depth = 0;
  bool tooDeep = false;
  bool Enter() {
    if (++depth <= kMaxJsonDepth) return true;
    tooDeep = true;
    return false;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth, true; }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return --depth, true; }
  // The parse proper reports the fault in the parser's own words.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

}  // namespace

Json ParseJsonText(const std::string& text, const std::string& name) {
  // The parser takes a NUL byte for the end of the text: what follows one
  // would pass unread.
  if (auto nul = text.find('\0'); nul != std::string::npos) {
    throw ContentError(name + ": not valid JSON: a NUL byte at byte " + std::to_string(nul + 1));
  }
  DepthCheck depth;
  Json::sax_parse(text, &depth, nlohmann::detail::input_format_t::json, true,
                  /*ignore_comments=*/true);
  if (depth.tooDeep) {
    throw ContentError(name + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  try {
    return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {
    // A parse error, or a number beyond double range (out_of_range).
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    auto pos = what.find("] ");
    if (pos != std::string::npos) what = what.substr(pos + 2);
    throw ContentError(name + ": not valid JSON: " + what);
  }
}

std::string ReadSmallFile(const std::string& path, std::uintmax_t maxBytes) {
  // Only a regular file of sane size is read: a device or a pipe may never end.
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file is read like the file itself.
  auto st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(st)) throw ContentError(path + ": cannot be read");
  if (!std::filesystem::is_regular_file(st)) throw ContentError(path + ": not a regular file");
  auto size = std::filesystem::file_size(path, ec);
  if (ec) throw ContentError(path + ": cannot be read");
  // Checked before the buffer below is allocated at the file's size.
  if (size > maxBytes) {
    throw ContentError(path + ": larger than " + std::to_string(maxBytes >> 20) + " MB");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot be read");
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // The file may have shrunk since its size was taken; a short read is an error, not a text padded
  // with zero bytes.
  if (in.gcount() != static_cast<std::streamsize>(size)) {
    throw ContentError(path + ": cannot be read");
  }
  return text;
}

Json ParseJsonFile(const std::string& path) { return ParseJsonText(ReadSmallFile(path), path); }

// Splits "/Herd/Lion#AudioSource.volume" into object "/Herd/Lion", type "AudioSource" and member
// "volume". Type and member may be left out, but a '#' or '.' with nothing behind it is refused.
// Only the first '#' and the first '.' after it split, so a member may hold more dots. `out` is
// reset first and can be partly filled when the result is false.
bool ParseMemberPath(const std::string& text, MemberPath& out) {
  out = {};
  if (text.empty() || text[0] != '/') return false;
  auto hash = text.find('#');
  if (hash == std::string::npos) {
    out.object = text;
    return text.size() > 1;
  }
  out.object = text.substr(0, hash);
  std::string rest = text.substr(hash + 1);
  auto dot = rest.find('.');
  out.type = rest.substr(0, dot);
  if (dot != std::string::npos) out.member = rest.substr(dot + 1);
  return out.object.size() > 1 && !out.type.empty() &&
         (dot == std::string::npos || !out.member.empty());
}

// Builds the objects of one file into a template scene.
class FileBuilder : public RefResolver {
 public:
  // Keeps references to the loader and the staging scene, which must both outlive the builder.
  // `live` may be null.
  FileBuilder(ContentLoader& loader, std::string file, Scene& staging, Scene* live)
      : loader_(loader), file_(std::move(file)), staging_(staging), live_(live) {}

  // A prefab file's root may name a base prefab (`"base"`).
  bool prefabFile = false;

  // Creates the object of one entry as a copy of a base, a copy of a prefab or an empty object,
  // then lets Fill apply the rest of the entry. Fill calls back here for new children, so a whole
  // tree is built depth first.
  Object* Build(const Json& j, Object* parent) {
    // Ends in a slash so that errors raised before the object exists can append its name or a '?'.
    std::string path = (parent ? PathOf(parent) : std::string()) + "/";
    if (!j.is_object()) Fail(path + "?", "", "an object must be a JSON object");
    std::string name = ReadName(j, path);
    Object* o = nullptr;
    if (j.contains("base")) {
      o = BuildFromBase(j, name, parent, path);
    } else if (j.contains("prefab")) {
      if (!j["prefab"].is_string()) Fail(path + name, "prefab", "expected a prefab name");
      Object* tmpl = nullptr;
      try {
        tmpl = loader_.Prefab(j["prefab"].get<std::string>());
      } catch (const ContentError& e) {
        // The prefab's own error stays whole behind this file's place, so the message shows both.
        Fail(path + name, "prefab", e.what());
      }
      o = staging_.Instantiate(*tmpl, parent);
      if (!name.empty()) o->name = name;
      copies_.insert(o);
      // Must run before Fill adds the entry's own children, or those would count as brought by the
      // prefab.
      NoteBrought(*o);
    } else {
      // Copies may go unnamed, as they keep the name of their template; an empty object has none
      // to keep.
      if (name.empty()) Fail(path + "?", "name", "every object needs a name");
      o = staging_.CreateObject(name, parent);
    }
    Fill(j, *o);
    return o;
  }

  // Second pass: fields (references can point anywhere in the file).
  void ApplyFields() {
    // Entries for a child a later entry removed have nothing left to set.
    std::erase_if(pending_, [](const Pending& p) { return !p.component.get(); });
    // Entries run in the order they were queued, so when two set the same field the later one is
    // read last.
    for (auto& p : pending_) {
      Component* c = p.component.get();
      for (auto it = p.fields.begin(); it != p.fields.end(); ++it) {
        const FieldInfo* f = c->Type().Field(it.key());
        if (!f) Fail(p.path, it.key(), "unknown field of " + c->Type().name);
        try {
          // The builder passes itself as the resolver, which brings references back to
          // ResolveObject and ResolveComponent.
          f->read(*c, it.value(), *this);
        } catch (const FieldError& e) {
          Fail(p.path, it.key(), std::string(e.what()) + " (" + f->typeName + ")");
        } catch (const ContentError& e) {
          Fail(p.path, it.key(), e.what());
        } catch (const Json::exception& e) {
          Fail(p.path, it.key(), e.what());
        }
      }
    }
    // A loop of its own, so each check sees the values of the whole file. Components that a prefab
    // copy brought and no entry mentions are not in the queue and are not checked here.
    for (auto& p : pending_) {
      Component* c = p.component.get();
      std::string err = c->ValidateContent();
      if (!err.empty()) Fail(p.path, "", err);
    }
  }

  // "prefab:Lion" gives the root of that prefab's template, loading it if needed. A path such as
  // "/Herd/Lion" is looked up among the objects being built first, so these hide a live object
  // with the same path. Other forms give null.
  Object* ResolveObject(const std::string& text) override {
    if (text.rfind("prefab:", 0) == 0) return loader_.Prefab(text.substr(7));
    if (text.empty() || text[0] != '/' || text.find('#') != std::string::npos) return nullptr;
    if (Object* o = staging_.Find(text)) return o;
    return live_ ? live_->Find(text) : nullptr;
  }

  // Takes an object reference with an optional "#Type" behind it. Without a type the first
  // component that `matches` accepts is returned; with one, its type name must be equal as well.
  Component* ResolveComponent(const std::string& text, bool (*matches)(const Component*)) override {
    auto hash = text.find('#');
    Object* o = ResolveObject(text.substr(0, hash));
    if (!o) return nullptr;
    std::string type = hash == std::string::npos ? std::string() : text.substr(hash + 1);
    for (const auto& c : o->components()) {
      if (!type.empty() && c->Type().name != type) continue;
      if (matches(c.get())) return c.get();
    }
    return nullptr;
  }

  // Throws with the parts joined as "file: /Herd/Lion#AudioSource: volume: message"; an empty
  // field is left out. As it never returns, functions with a result may end in a call to it.
  [[noreturn]] void Fail(const std::string& objPath, const std::string& field,
                         const std::string& msg) {
    std::string line = file_ + ": " + objPath;
    if (!field.empty()) line += ": " + field;
    throw ContentError(line + ": " + msg);
  }

 private:
  // The object's "name", checked; empty when the entry has none.
  std::string ReadName(const Json& j, const std::string& path) {
    if (!j.contains("name")) return {};
    if (!j["name"].is_string() || j["name"].get<std::string>().empty()) {
      Fail(path + "?", "name", "expected a non-empty text");
    }
    std::string name = j["name"].get<std::string>();
    // Both characters separate the parts of a reference, so an object with such a name could not
    // be found by its path.
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos) {
      Fail(path + name, "name", "a name may not hold '/' or '#'");
    }
    return name;
  }

  // Everything of an entry but its creation: tag, layer, active flag,
  // transform, components and children. A child entry without "prefab" that
  // names a child a prefab copy came with edits that child instead of adding
  // another.
  void Fill(const Json& j, Object& o) {
    // Holds the keys that Build has already dealt with too, since this check sees the whole entry.
    static const std::set<std::string> kKeys = {"name",     "tag",      "layer",   "active",
                                                "position", "rotation", "scale",   "components",
                                                "children", "prefab",   "comment", "base"};
    const std::string opath = PathOf(&o);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!kKeys.count(it.key())) Fail(opath, it.key(), "unknown key");
    }
    // Build checks this for new objects, but entries that edit an existing child come here without
    // passing through Build.
    if (j.contains("base") && (!prefabFile || o.transform.parent())) {
      Fail(opath, "base", "only the root of a prefab file may name a base");
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) Fail(opath, "tag", "expected a text");
      o.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) o.layer = Layer(j["layer"], opath);
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) Fail(opath, "active", "expected true or false");
      o.SetActive(j["active"].get<bool>());
    }
    ReadTransform(j, o, opath);
    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) Fail(opath, "components", "expected a list");
      // Objects from a base match their entries by type and count and refuse what they cannot
      // match; elsewhere an entry without a match adds something new.
      if (fromBase_.count(&o)) {
        OverrideComponents(comps, o, opath);
      } else {
        for (const Json& c : comps) BuildComponent(c, o, opath);
      }
    }
    if (j.contains("children")) {
      const Json& ch = j["children"];
      if (!ch.is_array()) Fail(opath, "children", "expected a list");
      if (fromBase_.count(&o)) {
        OverrideChildren(ch, o, opath);
        return;
      }
      for (const Json& c : ch) {
        if (Object* own = BroughtChild(c, o)) {
          Fill(c, *own);
        } else {
          Build(c, &o);
        }
      }
    }
  }

  // Every object below the root of a fresh prefab copy came with the prefab.
  void NoteBrought(const Object& copy) {
    // The root is left out here; Build keeps it in copies_.
    for (Transform* ch : copy.transform.children()) {
      fromPrefab_.insert(&ch->gameObject());
      NoteBrought(ch->gameObject());
    }
  }

  // The child of `parent` that came with a prefab and that entry `c` edits,
  // or null when the entry adds a child.
  Object* BroughtChild(const Json& c, const Object& parent) const {
    // A malformed entry gives null as well, so that Build gets to report it.
    if (!c.is_object() || c.contains("prefab") || !c.contains("name") || !c["name"].is_string()) {
      return nullptr;
    }
    const std::string& name = c["name"].get_ref<const std::string&>();
    for (Transform* ch : parent.transform.children()) {
      Object* child = &ch->gameObject();
      // A child that this file added is not in fromPrefab_, so a second entry with its name
      // creates another object rather than editing the first.
      if (child->name == name && fromPrefab_.count(child)) return child;
    }
    return nullptr;
  }

  // A component's fields, waiting for the second pass. The component is held by Ref because a
  // later entry may remove its object before then.
  struct Pending {
    Ref<Component> component;
    Json fields;
    std::string path;
  };

  int Layer(const Json& j, const std::string& opath) {
    if (j.is_number_integer()) {
      int n = -1;
      if (!IntFromJson(j, n) || n < 0 || n > 31) {
        Fail(opath, "layer", "layers run from 0 to 31, not " + j.dump());
      }
      return n;
    }
    if (j.is_string()) {
      std::string n = j.get<std::string>();
      // Without a layerByName hook "Default" is the only known name; with one, the hook decides
      // about that name too.
      int layer = n == "Default" ? 0 : -1;
      if (loader_.layerByName) layer = loader_.layerByName(n);
      if (layer < 0 || layer > 31) Fail(opath, "layer", "unknown layer \"" + n + "\"");
      return layer;
    }
    Fail(opath, "layer", "expected a layer name or number");
  }

  void ReadTransform(const Json& j, Object& o, const std::string& opath) {
    struct Dummy : RefResolver {
      Object* ResolveObject(const std::string&) override { return nullptr; }
      Component* ResolveComponent(const std::string&, bool (*)(const Component*)) override {
        return nullptr;
      }
    } none;
    try {
      if (j.contains("position")) {
        Vec3 p;
        FieldTraits<Vec3>::Read(j["position"], none, p);
        o.transform.SetLocalPosition(p);
      }
      if (j.contains("rotation")) {
        Quat q;
        FieldTraits<Quat>::Read(j["rotation"], none, q);
        o.transform.SetLocalRotation(q);
      }
      if (j.contains("scale")) {
        Vec3 s;
        if (j["scale"].is_number()) {
          s = Vec3(j["scale"].get<float>());
        } else {
          FieldTraits<Vec3>::Read(j["scale"], none, s);
        }
        // An object a million times its size, or of no size at all in float
        // terms, is a slip of the pen; a non-finite one would poison physics.
        constexpr float kMostScale = 1e6f;
        for (int i = 0; i < 3; ++i) {
          if (!(std::fabs(s[i]) <= kMostScale))
            throw FieldError("\"scale\" takes finite numbers within +-1e6, not " +
                             j["scale"].dump());
        }
        o.transform.SetLocalScale(s);
      }
    } catch (const FieldError& e) {
      Fail(opath, "transform", e.what());
    }
  }

  const TypeInfo& ComponentType(const Json& c, const std::string& opath) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Fail(opath, "components", "each component needs a \"type\"");
    }
    std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = FindType(typeName);
    std::string cpath = opath + "#" + typeName;
    if (!type) Fail(cpath, "type", "unknown component type \"" + typeName + "\"");
    if (!type->create) Fail(cpath, "type", "\"" + typeName + "\" cannot be placed on an object");
    return *type;
  }

  // On a prefab copy an entry whose type is missing adds the component, and a second entry of that
  // type then finds the one just added. On an object made by this file, two entries of one type
  // give two components.
  void BuildComponent(const Json& c, Object& o, const std::string& opath) {
    const TypeInfo& type = ComponentType(c, opath);
    // A prefab copy may list a component it already has: that sets its fields.
    // Anywhere else each entry is a component of its own.
    Component* comp = copies_.count(&o) || fromPrefab_.count(&o) ? o.GetComponent(type) : nullptr;
    if (!comp) comp = o.AddComponent(type);
    SetComponent(c, *comp, opath + "#" + type.name);
  }

  // Queues the fields of entry `c` for `comp` (set in the second pass).
  void SetComponent(const Json& c, Component& comp, const std::string& cpath) {
    Json fields = Json::object();
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type" || it.key() == "comment") continue;
      // Set at once rather than queued: it is a switch of the component itself and refers to
      // nothing that might not exist yet.
      if (it.key() == "enabled") {
        if (!it.value().is_boolean()) Fail(cpath, "enabled", "expected true or false");
        comp.SetEnabled(it.value().get<bool>());
        continue;
      }
      fields[it.key()] = it.value();
    }
    // Queued even when no fields are left, so that ApplyFields still validates the component.
    pending_.push_back({Ref<Component>(&comp), std::move(fields), cpath});
  }

  // --- prefabs derived from a base prefab ---

  // The root of a prefab file that names a base: a copy of the base, then
  // the file's entries as overrides.
  Object* BuildFromBase(const Json& j, const std::string& name, Object* parent,
                        const std::string& path) {
    std::string at = path + (name.empty() ? "?" : name);
    if (!prefabFile || parent) Fail(at, "base", "only the root of a prefab file may name a base");
    if (j.contains("prefab")) Fail(at, "base", "an object takes a base or a prefab, not both");
    if (!j["base"].is_string()) Fail(at, "base", "expected a prefab name");
    Object* tmpl = nullptr;
    try {
      // Goes through the same loading list as any prefab, so bases that name each other in a ring
      // are reported.
      tmpl = loader_.Prefab(j["base"].get<std::string>());
    } catch (const ContentError& e) {
      Fail(at, "base", e.what());
    }
    Object* o = staging_.Instantiate(*tmpl, nullptr);
    if (!name.empty()) o->name = name;
    // Marks the whole copy, root included, before Build calls Fill, which picks the override rules
    // by this mark.
    NoteFromBase(*o);
    return o;
  }

  void NoteFromBase(Object& o, bool from = true) {
    if (from) {
      fromBase_.insert(&o);
    } else {
      fromBase_.erase(&o);  // before it is freed: a later object may take its address
    }
    for (Transform* ch : o.transform.children()) NoteFromBase(ch->gameObject(), from);
  }

  // Entries over an object the base brought: the n-th entry of a type sets
  // the fields of the object's n-th component of that type; `"add": true`
  // adds one instead.
  void OverrideComponents(const Json& comps, Object& o, const std::string& opath) {
    // How many entries of each type have been matched so far; entries with "add" do not count.
    std::map<std::string, size_t> seen;
    for (const Json& c : comps) {
      const TypeInfo& type = ComponentType(c, opath);
      std::string cpath = opath + "#" + type.name;
      if (c.contains("remove")) {
        Fail(cpath, "remove",
             "a component cannot be removed: leave it out of the base, or set \"enabled\": false");
      }
      if (Json entry; TakeFlag(c, "add", cpath, entry)) {
        SetComponent(entry, *o.AddComponent(type), cpath);
        continue;
      }
      // For two AudioSource entries `want` is 0, then 1, so they edit the first and the second
      // AudioSource of the object. Components of other types in between do not advance n.
      size_t want = seen[type.name]++, n = 0;
      Component* match = nullptr;
      for (const auto& have : o.components()) {
        if (&have->Type() == &type && n++ == want) match = have.get();
      }
      if (!match) {
        // Counted from 1 for the reader: a `want` of 1 prints "2. AudioSource", and the number is
        // left out for the first.
        Fail(cpath, "type",
             "the base has no " + (want ? std::to_string(want + 1) + ". " : std::string()) +
                 type.name + " here to override (add one with \"add\": true)");
      }
      SetComponent(c, *match, cpath);
    }
  }

  // Child entries over an object the base brought: one naming a child of the
  // base edits it, `"remove": true` drops it, and `"add": true` (or a
  // `"prefab"`) adds a new child.
  void OverrideChildren(const Json& children, Object& o, const std::string& opath) {
    for (const Json& c : children) {
      if (!c.is_object()) Fail(opath + "/?", "", "an object must be a JSON object");
      std::string name = ReadName(c, opath + "/");
      Object* own = nullptr;
      for (Transform* ch : o.transform.children()) {
        // Only what the base brought can match; a child added by an earlier entry of this list
        // cannot be edited by a later one.
        if (ch->gameObject().name == name && fromBase_.count(&ch->gameObject())) {
          own = &ch->gameObject();
        }
      }
      std::string cpath = opath + "/" + (name.empty() ? "?" : name);
      if (Json entry; TakeFlag(c, "remove", cpath, entry)) {
        if (!own) Fail(cpath, "remove", "the base has no child \"" + name + "\" to remove");
        // The flag is already gone from `entry`, so {"name": "Tail", "remove": true} leaves a size
        // of 1.
        if (entry.size() > 1) Fail(cpath, "remove", "a removed child takes nothing but its name");
        NoteFromBase(*own, false);
        staging_.DestroyImmediate(own);
      } else if (bool add = TakeFlag(c, "add", cpath, entry); add || c.contains("prefab")) {
        // An added child gets the entry without its flag, and from there on the usual rules for
        // new objects apply.
        Build(add ? entry : c, &o);
      } else if (own) {
        Fill(c, *own);
      } else {
        Fail(cpath, "name",
             "the base has no child \"" + name + "\" to edit (add one with \"add\": true)");
      }
    }
  }

  // True when entry `c` holds `flag: true`; `rest` is the entry without it.
  bool TakeFlag(const Json& c, const char* flag, const std::string& path, Json& rest) {
    if (!c.is_object() || !c.contains(flag)) return false;
    // A value of false is refused as well, so a flag is either true or absent.
    if (c[flag] != true) Fail(path, flag, "expected true (or leave it out)");
    // The flag must come out of the copy: Fill would refuse it as an unknown key, and ApplyFields
    // as an unknown field.
    rest = c;
    rest.erase(flag);
    return true;
  }

  ContentLoader& loader_;
  std::string file_;
  Scene& staging_;
  // Null while a prefab is built, so its references reach only its own objects and other prefabs.
  Scene* live_;
  std::vector<Pending> pending_;
  // Objects below the root of a prefab copy. Entries may edit these by name, which the roots in
  // copies_ do not allow; both sets let a component entry reuse an existing component.
  std::unordered_set<const Object*> fromPrefab_;
  std::unordered_set<const Object*> copies_;    // roots of prefab copies
  std::unordered_set<const Object*> fromBase_;  // objects a base prefab brought
};

// Reads the scene index right away and throws if it is missing or malformed. A scene's place in
// that list is its build index, so reordering the list renumbers the scenes.
ContentLoader::ContentLoader(std::string contentDir) : dir_(std::move(contentDir)) {
  std::string index = dir_ + "/scenes/index.json";
  Json j = ParseJsonFile(index);
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    throw ContentError(index + ": scenes: expected a list of scene names");
  }
  for (const Json& s : j["scenes"]) {
    if (!s.is_string()) throw ContentError(index + ": scenes: expected scene names");
    sceneNames_.push_back(s.get<std::string>());
  }
}

// Gives an empty path for an index out of range, which LoadScene turns into an error.
std::string ContentLoader::ScenePath(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= SceneCount()) return {};
  return dir_ + "/scenes/" + sceneNames_[buildIndex] + ".scene.json";
}

void ContentLoader::LoadScene(Scene& live, int buildIndex) {
  std::string path = ScenePath(buildIndex);
  if (path.empty()) {
    throw ContentError("no scene has build index " + std::to_string(buildIndex) + " (there are " +
                       std::to_string(SceneCount()) + ")");
  }
  LoadSceneFile(live, path);
}

// Builds the file in a staging scene and hands the roots over in the last step, so a file with an
// error adds nothing to `live`.
void ContentLoader::LoadSceneFile(Scene& live, const std::string& path) {
  Json j = ParseJsonFile(path);
  auto staging = Scene::MakeTemplate();
  FileBuilder b(*this, path, *staging, &live);
  if (!j.is_object()) b.Fail("/", "", "a scene file must be a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "objects" && it.key() != "name" && it.key() != "comment") {
      b.Fail("/", it.key(), "unknown key");
    }
  }
  if (!j.contains("objects") || !j["objects"].is_array()) b.Fail("/", "objects", "expected a list");
  std::set<std::string> rootNames;
  for (const Json& o : j["objects"]) {
    Object* root = b.Build(o, nullptr);
    // Paths start at a root's name, so two equal names would make references ambiguous. Only roots
    // of this file are compared, not those already live.
    if (!rootNames.insert(root->name).second) {
      b.Fail("/" + root->name, "name", "two root objects share this name");
    }
  }
  b.ApplyFields();
  live.AdoptRoots(*staging);
}

// Returns the root of the prefab's template, which stays in the loader's cache; FileBuilder makes
// copies of it rather than placing it in a scene.
Object* ContentLoader::Prefab(const std::string& name) {
  auto it = prefabs_.find(name);
  if (it != prefabs_.end()) return it->second->roots().front();
  // With only letters, digits, '_' and '-' allowed, a name cannot hold a slash or a dot, and the
  // path built from it stays in the prefabs folder.
  bool validName = !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
  });
  if (!validName) throw ContentError("\"" + name + "\" is not a prefab name");
  // The list holds the prefabs now being built, outermost first. If A uses B and B uses A, the
  // second request for A finds it there and reports "A -> B -> A".
  if (auto at = std::find(loadingPrefabs_.begin(), loadingPrefabs_.end(), name);
      at != loadingPrefabs_.end()) {
    std::string chain;
    for (; at != loadingPrefabs_.end(); ++at) chain += *at + " -> ";
    throw ContentError("prefab \"" + name + "\" contains itself (" + chain + name + ")");
  }
  std::string path = dir_ + "/prefabs/" + name + ".json";
  Json j = ParseJsonFile(path);
  auto scene = Scene::MakeTemplate();
  // Added only after the file has parsed, so an error up to here leaves nothing to take off again.
  loadingPrefabs_.push_back(name);
  try {
    FileBuilder b(*this, path, *scene, nullptr);
    b.prefabFile = true;
    b.Build(j, nullptr);
    b.ApplyFields();
  } catch (...) {
    // Left on the list, a prefab that failed once would be reported as containing itself on the
    // next request.
    loadingPrefabs_.pop_back();
    throw;
  }
  loadingPrefabs_.pop_back();
  Object* root = scene->roots().front();
  // Moving the handle leaves the scene and its objects in place, so `root` stays valid. A prefab
  // that failed never gets here and is read again when next asked for.
  prefabs_[name] = std::move(scene);
  return root;
}

}  // namespace sv
