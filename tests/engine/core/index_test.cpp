// Lookups by tag and by component class come from the scene's index: after
// every kind of change they must give what a walk of the whole scene gives,
// in scene order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace sv::test {
namespace {

// Walker and the Runner derived from it give the type lookups a base class and a derived class to
// be checked with. Walker describes no fields or operations.
class Walker : public Component {
  SV_COMPONENT(Walker)
};
void Walker::Describe(TypeBuilder<Walker>&) {}

class Runner : public Walker {
  SV_COMPONENT(Runner)
};
void Runner::Describe(TypeBuilder<Runner>& t) { t.Inherit<Walker>(); }

// "ZebraCorpse" matches nothing until the retag step and "Nobody" never does, so empty results are
// compared as well as full ones.
const char* const kTags[] = {"Prey", "ZebraCorpse", "Hole", "Untagged", "Nobody"};

// The expected answer, built without the index. It keeps only objects active in the hierarchy, so
// a tagged object that is inactive itself, or sits under an inactive parent, must be missing from
// the lookup too.
std::vector<Object*> WalkTag(const Scene& s, std::string_view tag) {
  std::vector<Object*> out;
  s.ForEachObject([&](Object& o) {
    if (o.activeInHierarchy() && o.tag == tag) out.push_back(&o);
  });
  return out;
}

// Each call to GetComponents must append to the shared list, not clear it, since the list collects
// the components of the whole scene.
template <class T>
std::vector<T*> WalkType(const Scene& s) {
  std::vector<T*> out;
  s.ForEachObject([&](Object& o) {
    if (o.activeInHierarchy()) o.GetComponents<T>(out);
  });
  return out;
}

template <class T>
void ExpectTypeLookups(const Scene& s, const std::string& when) {
  std::vector<T*> walk = WalkType<T>(s);
  EXPECT_EQ(s.FindObjectsOfType<T>(), walk) << when;
  // The single lookup must give the first entry of the walk, or null when the walk found nothing.
  EXPECT_EQ(s.FindObjectOfType<T>(), walk.empty() ? nullptr : walk.front()) << when;
}

void ExpectLookups(const Scene& s, const std::string& when) {
  for (const char* tag : kTags) {
    std::vector<Object*> walk = WalkTag(s, tag);
    EXPECT_EQ(s.FindGameObjectsWithTag(tag), walk) << when << ", tag " << tag;
    EXPECT_EQ(s.FindWithTag(tag), walk.empty() ? nullptr : walk.front()) << when << ", " << tag;
  }
  ExpectTypeLookups<Walker>(s, when);
  ExpectTypeLookups<Runner>(s, when);
}

struct Change {
  const char* name;
  std::function<void(Scene&)> apply;
};

// Returns a value, so it cannot use ASSERT_NE, which needs a void function. A missing path is
// reported and the null is still handed back.
Object* Get(Scene& s, const char* path) {
  Object* o = s.Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o;
}

TEST(SceneIndex, AgreesWithAWalkOfTheSceneAfterEveryChange) {
  Scene scene;
  Object* herd = scene.CreateObject("Herd");
  for (const char* name : {"Zebra0", "Zebra1", "Zebra2"}) {
    Object* z = scene.CreateObject(name, herd);
    z->tag = "Prey";
    z->AddComponent<Walker>();
    // The Runner sits on a child of the object with the Walker, so type lookups have to reach
    // below the tagged objects.
    scene.CreateObject("Sensor", z)->AddComponent<Runner>();
  }
  Object* haven = scene.CreateObject("Haven");
  scene.CreateObject("Hole", haven)->tag = "Hole";
  Object* stray = scene.CreateObject("Stray");
  stray->tag = "Prey";
  stray->AddComponent<Runner>();
  // Stray has its tag and component before it goes inactive. The lookups must leave it out until
  // the "activate" step.
  stray->SetActive(false);
  ExpectLookups(scene, "at start");

  // The steps are cumulative and their order matters. "rename" creates the path /Herd/Lead that
  // later steps use, and "reparent" creates /Herd/Stray. Moving a step can break the paths of
  // those after it.
  const Change changes[] = {
      {"instantiate", [](Scene& s) { s.Instantiate(*Get(s, "/Herd")); }},
      {"instantiate under a parent",
       [](Scene& s) { s.Instantiate(*Get(s, "/Herd/Zebra1"), Get(s, "/Haven")); }},
      {"rename",
       [](Scene& s) {
         Get(s, "/Herd/Zebra0")->name = "Lead";
         EXPECT_NE(s.Find("/Herd/Lead"), nullptr);
       }},
      {"retag",
       [](Scene& s) {
         Get(s, "/Herd/Zebra1")->tag = "ZebraCorpse";
         Get(s, "/Haven/Hole")->tag = "Prey";
         Get(s, "/Herd/Lead/Sensor")->tag = "Untagged";  // unchanged: no harm
       }},
      {"retag a copy's root", [](Scene& s) { s.roots().back()->tag = "Hole"; }},
      {"activate", [](Scene& s) { Get(s, "/Stray")->SetActive(true); }},
      {"deactivate a parent", [](Scene& s) { Get(s, "/Haven")->SetActive(false); }},
      {"reparent",
       [](Scene& s) { Get(s, "/Stray")->transform.SetParent(&Get(s, "/Herd")->transform); }},
      {"reorder siblings", [](Scene& s) { Get(s, "/Herd/Stray")->transform.SetSiblingIndex(0); }},
      {"add a component ahead of the class",
       [](Scene& s) { Get(s, "/Herd/Zebra2")->AddComponent<Runner>(); }},
      {"destroy a component",
       [](Scene& s) {
         s.Destroy(Get(s, "/Herd/Lead")->GetComponent<Walker>());
         // Destroy only takes effect at the end of a frame, so one tick must pass before the
         // lookups are compared. DestroyImmediate in the last step needs none.
         s.Tick(0.02f, false);
       }},
      {"destroy an object",
       [](Scene& s) {
         s.Destroy(Get(s, "/Herd/Zebra1"));
         s.Tick(0.02f, false);
       }},
      {"destroy a tree", [](Scene& s) { s.DestroyImmediate(s.roots().front()); }},
  };
  // Comparing after each step, not just at the end, names the first change that puts the index out
  // of step.
  for (const Change& c : changes) {
    c.apply(scene);
    ExpectLookups(scene, std::string("after ") + c.name);
  }
}

TEST(SceneIndex, TemplateRootsMoveTheirIndexWithThem) {
  auto staging = Scene::MakeTemplate();
  Object* meat = staging->CreateObject("Meat");
  meat->tag = "Meat";
  meat->AddComponent<Walker>();
  Scene scene;
  // Adopting moves the objects themselves. The same pointers must be found through the new scene,
  // and the old scene must no longer list them.
  scene.AdoptRoots(*staging);
  EXPECT_EQ(scene.FindWithTag("Meat"), meat);
  EXPECT_EQ(scene.FindObjectOfType<Walker>(), meat->GetComponent<Walker>());
  EXPECT_EQ(staging->FindGameObjectsWithTag("Meat").size(), 0u);
  EXPECT_TRUE(staging->FindObjectsOfType<Walker>().empty());
}

}  // namespace
}  // namespace sv::test
