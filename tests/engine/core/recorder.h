/*
 * Gives the core tests a component that logs its own lifecycle calls, and a way to read the log by
 * label. Each call is stored as "label.Call" in one journal for the whole program, so the order
 * across components is kept and tests must clear it themselves. The component's fields and
 * operations are also registered, which lets the tests check copying, reference remapping and
 * calls by name.
 */
#pragma once
// A component that writes every lifecycle call it gets into a shared journal.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace sv::test {

// The static inside an inline function is a single object, shared by every source file of the
// program that includes this header.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
  SV_COMPONENT(Recorder)
  std::string label = "r";
  // One reference to an object and one to a component, so that both kinds can be checked when a
  // tree is copied.
  Ref<Object> target;
  Ref<Recorder> peer;
  int counter = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Bump() { ++counter; }
  void Add(int n) { counter += n; }
  // The label is read at the moment of the call. Changing it later affects new entries only, and
  // older ones keep the old label.
  void Note(const char* what) { Journal().push_back(label + "." + what); }
};

// Same, but runs before every default-order component.
class EarlyRecorder : public Recorder {
  SV_COMPONENT(EarlyRecorder)
};

inline void Recorder::Describe(TypeBuilder<Recorder>& t) {
  t.Field("label", &Recorder::label)
      .Field("target", &Recorder::target)
      .Field("peer", &Recorder::peer)
      .Field("counter", &Recorder::counter)
      .Op("Bump", &Recorder::Bump)
      .Op("Add", &Recorder::Add);
}
inline void EarlyRecorder::Describe(TypeBuilder<EarlyRecorder>& t) {
  // Inheriting brings in the fields and operations of Recorder. The negative order puts this class
  // ahead of the default.
  t.Inherit<Recorder>().Order(-100);
}

// Journal entries for one label only, without the label.
inline std::vector<std::string> CallsOf(const std::string& label) {
  std::vector<std::string> out;
  for (const auto& e : Journal()) {
    // A match at position 0 makes this a prefix test. With the dot included, label "a" takes
    // "a.Start" and leaves "ab.Start" alone, and cutting size + 1 characters leaves "Start".
    if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
  }
  return out;
}

}  // namespace sv::test
