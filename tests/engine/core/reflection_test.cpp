// Field reading, writing and copying for every field type, and the
// operation table, as the loader, the dump and Instantiate see them.
#include "engine/core/reflection.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace sv::test {
namespace {

// Fields of this type are read and written as whole numbers, so the order matters: Walk is 0, Trot
// 1 and Run 2.
enum class Gait { Walk, Trot, Run };

// The class that component references in these tests must point to. Other components at the same
// path serve as the wrong type.
class Target : public Component {
  SV_COMPONENT(Target)
  int hits = 0;
};
void Target::Describe(TypeBuilder<Target>&) {}

// Has a field for each type the reflection handles, with lists of some of them. The members from
// "received" on are not registered as fields. They only show what an operation did.
class AllFields : public Component {
  SV_COMPONENT(AllFields)
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Vec2 size{};
  Vec3 offset{};
  Vec4 tint{};
  Quat turn = QuatIdentity();
  Gait gait = Gait::Walk;
  Ref<Object> home;
  Ref<Target> target;
  std::vector<int> counts;
  std::vector<Ref<Object>> stops;
  std::vector<Gait> gaits;
  std::vector<Ref<Target>> targets;

  float received = 0;
  std::string said;
  Ref<Object> got;
  int calls = 0;
  void Ping() { ++calls; }
  // Returns a value, unlike the other operations, to show that such a method can be registered and
  // called by name as well.
  int PingBack() { return ++calls; }
  void SetFlag(bool b) { flag = b; }
  void Take(float v) { received = v; }
  void Say(const std::string& s) { said = s; }
  void Point(Ref<Object> o) { got = o; }
};
// The names given here are the ones that the tests, reference messages aside, use to reach a
// member. The table keeps them in this order.
void AllFields::Describe(TypeBuilder<AllFields>& t) {
  t.Field("flag", &AllFields::flag)
      .Field("count", &AllFields::count)
      .Field("speed", &AllFields::speed)
      .Field("label", &AllFields::label)
      .Field("size", &AllFields::size)
      .Field("offset", &AllFields::offset)
      .Field("tint", &AllFields::tint)
      .Field("turn", &AllFields::turn)
      .Field("gait", &AllFields::gait)
      .Field("home", &AllFields::home)
      .Field("target", &AllFields::target)
      .Field("counts", &AllFields::counts)
      .Field("stops", &AllFields::stops)
      .Field("gaits", &AllFields::gaits)
      .Field("targets", &AllFields::targets)
      .Op("Ping", &AllFields::Ping)
      .Op("PingBack", &AllFields::PingBack)
      .Op("SetFlag", &AllFields::SetFlag)
      .Op("Take", &AllFields::Take)
      .Op("Say", &AllFields::Say)
      .Op("Point", &AllFields::Point);
}

// Keeps the base's table, replaces one field's entry in place and adds more.
class MoreFields : public AllFields {
  SV_COMPONENT(MoreFields)
  int extra = 0;
  // Takes over the name "count" in this class's table. The base member of that name still exists
  // but is no longer reached through that table.
  int otherCount = 0;
};
void MoreFields::Describe(TypeBuilder<MoreFields>& t) {
  // Inherit comes first, as "count" can only replace the base's entry once that entry is in the
  // table.
  t.Inherit<AllFields>()
      .Order(-5)
      .Field("extra", &MoreFields::extra)
      .Field("count", &MoreFields::otherCount);
}

// Resolves "/Path" and "/Path#Type" in one scene.
class SceneResolver : public RefResolver {
 public:
  explicit SceneResolver(Scene& s) : scene_(s) {}
  Object* ResolveObject(const std::string& text) override { return scene_.Find(text); }
  Component* ResolveComponent(const std::string& text, bool (*matches)(const Component*)) override {
    // For "/Post#Target" this cuts the text to "/Post". Without a '#', find gives npos and the
    // whole text is the path. The type name after the '#' is not used, since the matches function
    // decides.
    Object* o = scene_.Find(text.substr(0, text.find('#')));
    if (!o) return nullptr;
    std::vector<Component*> all;
    o->GetComponents<Component>(all);
    for (Component* c : all) {
      // The first component of the wanted type wins when an object has several.
      if (matches(c)) return c;
    }
    // With no match, some other component is returned, or null if the object has none. The reader
    // has to check the type itself, and the "/Lion" and "/Haven" cases cover the two outcomes.
    return all.empty() ? nullptr : all.front();
  }

 private:
  Scene& scene_;
};

// Builds a small scene for each test: Haven has no components, Post carries the Target, and Lion
// carries the fields under test. References can thus hit, miss, or find the wrong type.
class ReflectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = scene.CreateObject("Haven");
    post = scene.CreateObject("Post");
    target = post->AddComponent<Target>();
    holder = scene.CreateObject("Lion");
    fields = holder->AddComponent<AllFields>();
  }
  void Read(const char* field, const Json& j) {
    const FieldInfo* f = TypeOf<AllFields>().Field(field);
    // A failed ASSERT only leaves this helper, not the test that called it. A FieldError from the
    // read passes through to the caller.
    ASSERT_NE(f, nullptr) << field;
    f->read(*fields, j, resolver);
  }
  // Does not check the name, so it must be one that is in the table.
  Json Write(const char* field) { return TypeOf<AllFields>().Field(field)->write(*fields); }

  Scene scene;
  // Must stay below the scene, as members are built in the order they are declared and the
  // resolver holds a reference to it.
  SceneResolver resolver{scene};
  Object* home = nullptr;
  Object* post = nullptr;
  Target* target = nullptr;
  Object* holder = nullptr;
  AllFields* fields = nullptr;
};

TEST_F(ReflectionTest, EveryFieldTypeReadsAndWritesBack) {
  struct Case {
    const char* field;
    const char* typeName;
    const char* in;
    const char* out;  // what is written back
  };
  // Most values come back in the same form. A component may be given by path alone, and is written
  // back with its type, so "/Post" becomes "/Post#Target". Null is allowed for references, also
  // inside a list.
  const Case cases[] = {
      {"flag", "bool", "true", "true"},
      {"count", "int", "-7", "-7"},
      {"speed", "float", "2.5", "2.5"},
      {"speed", "float", "3", "3.0"},
      {"label", "string", "\"Meat\"", "\"Meat\""},
      {"size", "vec2", "[1, 2]", "[1.0, 2.0]"},
      {"offset", "vec3", "[1, -2, 3.5]", "[1.0, -2.0, 3.5]"},
      {"tint", "vec4", "[0, 0.5, 1, 0.25]", "[0.0, 0.5, 1.0, 0.25]"},
      {"gait", "int", "2", "2"},
      {"home", "object reference", "null", "null"},
      {"home", "object reference", "\"/Haven\"", "\"/Haven\""},
      {"target", "component reference", "null", "null"},
      {"target", "component reference", "\"/Post#Target\"", "\"/Post#Target\""},
      {"counts", "list", "[3, 1, 2]", "[3, 1, 2]"},
      {"counts", "list", "[]", "[]"},
      {"stops", "list", "[\"/Post\", null, \"/Haven\"]", "[\"/Post\", null, \"/Haven\"]"},
      {"gaits", "list", "[1, 0]", "[1, 0]"},
      {"targets", "list", "[\"/Post\"]", "[\"/Post#Target\"]"},
  };
  for (const Case& c : cases) {
    // Names the case in any failure message, as all of them share the same few checks.
    SCOPED_TRACE(std::string(c.field) + " " + c.in);
    EXPECT_EQ(TypeOf<AllFields>().Field(c.field)->typeName, c.typeName);
    Read(c.field, Json::parse(c.in));
    // Parsed values are compared, not text, so spacing in the table does not matter.
    EXPECT_EQ(Write(c.field), Json::parse(c.out));
  }
  // The cases ran on one object, so each field now holds its last value. [1, 0] must have become
  // Trot and Walk, and not just numbers that happen to write back alike.
  EXPECT_EQ(fields->gaits, (std::vector<Gait>{Gait::Trot, Gait::Walk}));
  EXPECT_EQ(fields->target.get(), target);
  EXPECT_EQ(fields->stops[0].get(), post);
}

TEST_F(ReflectionTest, RotationsReadAndWriteAsEulerDegrees) {
  EXPECT_EQ(TypeOf<AllFields>().Field("turn")->typeName, "rotation");
  Read("turn", Json::parse("[0, 90, 0]"));
  Vec3 fwd = fields->turn * Vec3(0, 0, 1);
  EXPECT_NEAR(fwd.x, 1.f, 1e-5f);  // yaw is clockwise seen from above
  Json back = Write("turn");
  ASSERT_TRUE(back.is_array());
  ASSERT_EQ(back.size(), 3u);
  // The angle goes through a quaternion and back, so it is compared with a tolerance and not as
  // exact JSON like the other fields.
  EXPECT_NEAR(back[1].get<float>(), 90.f, 1e-3f);
}

TEST_F(ReflectionTest, BadValuesSayWhatIsWrongAndLeaveTheFieldAlone) {
  // Values other than the defaults, so that a failed read which resets a field is noticed too.
  fields->count = 4;
  fields->counts = {9};
  struct Case {
    const char* field;
    const char* in;
    const char* message;
  };
  // The numbers sit just past the limits. 4294967296 is 2^32 and would wrap to 0 in 32 bits,
  // -2147483649 is one below the smallest int, and 18446744073709551615 would turn into -1 as a
  // signed 64-bit value. 1e39 fits a double but not a float. List errors give the index of the
  // item, counted from 0.
  const Case cases[] = {
      {"flag", "1", "expected true or false"},
      {"count", "1.5", "expected a whole number"},
      {"count", "4294967296", "number out of range: 4294967296"},
      {"count", "-2147483649", "number out of range: -2147483649"},
      {"count", "18446744073709551615", "number out of range: 18446744073709551615"},
      {"speed", "1e39", "number out of range: 1e+39"},
      {"size", "[1, -1e39]", "number out of range: -1e+39"},
      {"speed", "\"fast\"", "expected a number"},
      {"label", "3", "expected a text"},
      {"offset", "[1, 2]", "expected an array of 3 numbers"},
      {"offset", "{\"x\": 1}", "expected an array of 3 numbers"},
      {"size", "[1, \"a\"]", "expected numbers in the array"},
      {"turn", "[0, 90]", "expected an array of 3 numbers"},
      {"gait", "\"Run\"", "expected a whole number"},
      {"home", "3", "expected an object path"},
      {"home", "\"/Nowhere\"", "dangling reference \"/Nowhere\""},
      {"target", "7", "expected a component path"},
      {"target", "\"/Haven\"", "dangling reference \"/Haven\" (no Target there)"},
      {"target", "\"/Lion\"", "dangling reference \"/Lion\" (no Target there)"},
      {"counts", "5", "expected a list"},
      {"counts", "[1, 2, \"x\"]", "item 2: expected a whole number"},
      {"stops", "[\"/Post\", \"/Gone\"]", "item 1: dangling reference \"/Gone\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.in);
    try {
      Read(c.field, Json::parse(c.in));
      // Reached only when the read did not throw, which is a failure here.
      ADD_FAILURE() << "no error";
    } catch (const FieldError& e) {
      // The text is wrapped in a string so that contents are compared, not pointers.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(fields->count, 4);
  // In "[1, 2, \"x\"]" the first two items are good, yet none of them may reach the field. A list
  // is taken whole or not at all.
  EXPECT_EQ(fields->counts, std::vector<int>{9});
  EXPECT_EQ(fields->home.get(), nullptr);
}

TEST_F(ReflectionTest, CopyRemapsReferencesInTheTableAndKeepsTheRest) {
  fields->count = 3;
  fields->label = "lion";
  fields->home = home;
  fields->target = target;
  fields->stops = {home, post};
  fields->targets = {target};
  fields->gait = Gait::Run;
  Object* other = scene.CreateObject("Copy");
  auto* copy = other->AddComponent<AllFields>();
  Object* postCopy = scene.CreateObject("PostCopy");
  auto* targetCopy = postCopy->AddComponent<Target>();
  // Holds the post and its target, but not home. References found here must change to the new
  // object, and all others are carried over as they are.
  RemapTable remap{{post, postCopy}, {target, targetCopy}};
  // Runs the copy functions of the table one by one, without Instantiate, so the remapping is
  // tested by itself.
  for (const auto& f : TypeOf<AllFields>().fields) f.copy(*fields, *copy, remap);
  EXPECT_EQ(copy->count, 3);
  EXPECT_EQ(copy->label, "lion");
  EXPECT_EQ(copy->gait, Gait::Run);
  EXPECT_EQ(copy->home.get(), home);
  EXPECT_EQ(copy->target.get(), targetCopy);
  ASSERT_EQ(copy->stops.size(), 2u);
  // One list holds both kinds: its first entry is not in the table and stays, its second is and
  // changes.
  EXPECT_EQ(copy->stops[0].get(), home);
  EXPECT_EQ(copy->stops[1].get(), postCopy);
  ASSERT_EQ(copy->targets.size(), 1u);
  EXPECT_EQ(copy->targets[0].get(), targetCopy);
  EXPECT_EQ(fields->target.get(), target);  // the original is untouched
}

TEST_F(ReflectionTest, OperationsTakeTheirArgumentKind) {
  const TypeInfo& t = TypeOf<AllFields>();
  struct Case {
    const char* op;
    ArgKind kind;
  };
  const Case kinds[] = {{"Ping", ArgKind::None},    {"PingBack", ArgKind::None},
                        {"SetFlag", ArgKind::Bool}, {"Take", ArgKind::Float},
                        {"Say", ArgKind::String},   {"Point", ArgKind::Object}};
  for (const Case& c : kinds) {
    // Stops the test before the next line would use a null entry.
    ASSERT_NE(t.Op(c.op), nullptr) << c.op;
    EXPECT_EQ(t.Op(c.op)->arg, c.kind) << c.op;
  }
  EXPECT_TRUE(fields->CallOp("Ping"));
  EXPECT_TRUE(fields->CallOp("PingBack"));
  // Both operations add one, so PingBack really ran and its result was simply dropped.
  EXPECT_EQ(fields->calls, 2);
  EXPECT_TRUE(fields->CallOp("SetFlag", true));
  EXPECT_TRUE(fields->flag);
  EXPECT_TRUE(fields->CallOp("Take", 3));  // an int passes where a float is wanted
  EXPECT_FLOAT_EQ(fields->received, 3.f);
  EXPECT_TRUE(fields->CallOp("Say", std::string("roar")));
  EXPECT_EQ(fields->said, "roar");
  EXPECT_TRUE(fields->CallOp("Point", Ref<Object>(home)));
  EXPECT_EQ(fields->got.get(), home);
  // Conversion has limits: a number is not turned into text, and the call is refused.
  EXPECT_FALSE(fields->CallOp("Say", 3));
  EXPECT_FALSE(fields->CallOp("Missing"));
  EXPECT_EQ(t.Op("Missing"), nullptr);
  EXPECT_EQ(t.Field("missing"), nullptr);
}

TEST_F(ReflectionTest, InheritKeepsTheBaseTableAndReplacesByName) {
  const TypeInfo& base = TypeOf<AllFields>();
  const TypeInfo& t = TypeOf<MoreFields>();
  EXPECT_EQ(t.name, "MoreFields");
  EXPECT_EQ(t.order, -5);
  // Two fields are added on top of the base, but "count" replaces an entry, so the table grows by
  // only one.
  ASSERT_EQ(t.fields.size(), base.fields.size() + 1);
  // The replaced entry must keep its place as well, since every base name is expected at the same
  // index as before.
  for (size_t i = 0; i < base.fields.size(); ++i) EXPECT_EQ(t.fields[i].name, base.fields[i].name);
  EXPECT_EQ(t.fields.back().name, "extra");
  EXPECT_EQ(t.ops.size(), base.ops.size());

  auto* more = scene.CreateObject("More")->AddComponent<MoreFields>();
  t.Field("count")->read(*more, Json(8), resolver);
  // A field declared in the base is read through the derived table into a derived object.
  t.Field("speed")->read(*more, Json(1.5), resolver);
  EXPECT_EQ(more->otherCount, 8);
  // The value went to otherCount, so the base's own member keeps its 0.
  EXPECT_EQ(more->count, 0);
  EXPECT_FLOAT_EQ(more->speed, 1.5f);
  EXPECT_TRUE(more->CallOp("Ping"));
  EXPECT_EQ(more->calls, 1);
}

TEST(ReflectionNames, RegisteredTypesAreFoundByName) {
  RegisterType<AllFields>();
  // The addresses are compared: the lookup must give the one table of the class, not a copy.
  EXPECT_EQ(FindType("AllFields"), &TypeOf<AllFields>());
  EXPECT_EQ(FindType("NoSuchType"), nullptr);
  ASSERT_TRUE(TypeOf<AllFields>().create);
  std::unique_ptr<Component> made = TypeOf<AllFields>().create();
  // The factory returns a pointer to the base class, so the cast is what shows that the right
  // class was made.
  EXPECT_NE(dynamic_cast<AllFields*>(made.get()), nullptr);
}

// One class under several names: each name its own fields, operations and
// settings; copies keep the name they were made under.
struct BellKind {
  // These defaults describe the class under its own name. Each further name is registered with its
  // own set of values.
  const char* countField = "count";
  const char* ringOp = "Ring";
  int step = 1;
};

class Bell : public Component {
  SV_COMPONENT_VARIANTS(Bell, BellKind)
  int rung = 0;
  // Without settings the step is 1, so the method also works where the component's name has none.
  // The settings belong to the name, not to the class, so two bells can count differently.
  void Ring() { rung += NameSettings<BellKind>() ? NameSettings<BellKind>()->step : 1; }
};
// Builds a table from the given settings, so it can serve several names. Whatever the names are,
// they lead to the same member and the same method.
void Bell::Describe(TypeBuilder<Bell>& t, const BellKind& k) {
  t.Field(k.countField, &Bell::rung).Op(k.ringOp, &Bell::Ring);
}

TEST(ReflectionNames, OneClassServesUnderSeveralNamesWithTheirOwnSettings) {
  const TypeInfo& small = RegisterTypeAs<Bell>("SmallBell", {"smallRings", "Tinkle", 1});
  const TypeInfo& big = RegisterTypeAs<Bell>("BigBell", {"bigRings", "Toll", 10});
  EXPECT_EQ(FindType("SmallBell"), &small);
  EXPECT_EQ(FindType("BigBell"), &big);
  // The new settings are ignored, and the caller gets the existing table back. References taken
  // earlier therefore stay good.
  EXPECT_EQ(&RegisterTypeAs<Bell>("BigBell", {"other", "Other", 2}), &big)
      << "a second registration keeps the first table";
  EXPECT_NE(small.Field("smallRings"), nullptr);
  EXPECT_EQ(small.Field("bigRings"), nullptr);
  EXPECT_EQ(big.Op("Tinkle"), nullptr);

  Scene scene;
  Object* o = scene.CreateObject("Tower");
  Bell* bell = o->AddComponent<Bell>("BigBell");
  ASSERT_NE(bell, nullptr);
  // The name exists but belongs to Bell, so asking for another class under it gives null, as does
  // a name that was never registered.
  EXPECT_EQ(o->AddComponent<Target>("BigBell"), nullptr) << "a name of another class";
  EXPECT_EQ(o->AddComponent<Bell>("NoSuchBell"), nullptr);
  EXPECT_TRUE(bell->CallOp("Toll"));
  EXPECT_FALSE(bell->CallOp("Tinkle"));
  // One Toll adds the step of 10. The refused Tinkle adds nothing.
  EXPECT_EQ(bell->rung, 10);
  EXPECT_EQ(big.Field("bigRings")->write(*bell), Json(10));

  Object* copy = scene.Instantiate(*o);
  auto* copied = copy->GetComponent<Bell>();
  EXPECT_EQ(copied->Type().name, "BigBell");
  EXPECT_EQ(copied->rung, 10);
  copied->Ring();
  // Going from 10 to 20 shows that the copy still has the step of "BigBell". With the default
  // settings it would be 11.
  EXPECT_EQ(copied->rung, 20);

  // The class's own name has the default settings' names.
  EXPECT_NE(TypeOf<Bell>().Field("count"), nullptr);
  // The table of the class's own name carries no settings, even though its field and operation
  // names come from the defaults.
  EXPECT_EQ(TypeOf<Bell>().variant.has_value(), false);
}

TEST(ReflectionNames, ANameCannotServeTwoClasses) {
  // Registered here as well, so the clash exists even when this test runs alone or before the
  // others.
  RegisterType<AllFields>();
  EXPECT_THROW(RegisterTypeAs<Bell>("AllFields", {}), std::logic_error);
  // The failed attempt must leave the name with the class that had it first.
  EXPECT_EQ(FindType("AllFields"), &TypeOf<AllFields>());
}

}  // namespace
}  // namespace sv::test
