#pragma once
// Runs build/savanna as a child process and reads what it left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace scenario {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
  nlohmann::json dump;
};

// This program's folder for the runs' data: its own, so two builds running
// the same scenarios at once never share a store. Removed when it exits.
struct ScenarioRoot {
  fs::path path = fs::temp_directory_path() / ("savanna-scenario-" + std::to_string(::getpid()));
  ~ScenarioRoot() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};
inline ScenarioRoot scenarioRoot;

// A fresh folder for one test's data, dumps and scripts.
inline fs::path FreshDir(const std::string& name) {
  fs::path d = scenarioRoot.path / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// With SAVANNA_KEEP_DUMPS=DIR every dump is copied there, named by its test,
// so two builds' runs can be compared file by file.
inline void KeepDump(const fs::path& dumpPath) {
  const char* keep = std::getenv("SAVANNA_KEEP_DUMPS");
  if (!keep || !*keep) return;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
  for (char& c : name)
    if (c == '/') c = '_';
  static int counter = 0;
  fs::create_directories(keep);
  fs::copy_file(dumpPath, fs::path(keep) / (name + "." + std::to_string(++counter) + ".json"),
                fs::copy_options::overwrite_existing);
}

// Runs a shell command, keeping its output (stdout and stderr) and exit code.
inline RunResult RunCommand(const std::string& command) {
  RunResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline RunResult RunGame(const std::string& args, const fs::path& dumpPath = {}) {
  if (!dumpPath.empty()) fs::remove(dumpPath);
  RunResult r = RunCommand(std::string(SAVANNA_BINARY) + " " + args);
  if (!dumpPath.empty() && fs::exists(dumpPath)) {
    std::ifstream in(dumpPath);
    std::stringstream ss;
    ss << in.rdbuf();
    r.dump = nlohmann::json::parse(ss.str(), nullptr, false);
    KeepDump(dumpPath);
  }
  return r;
}

inline void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// A stored value of the dump, as a float.
inline float Stored(const nlohmann::json& dump, const char* key) {
  return dump["store"][key]["value"].get<float>();
}

// The watched values of the last sample taken at or before `time`.
inline const nlohmann::json& At(const nlohmann::json& dump, double time) {
  const nlohmann::json* best = &dump["samples"][0];
  for (const auto& s : dump["samples"]) {
    if (s["time"].get<double>() <= time + 1e-6) best = &s;
  }
  return (*best)["values"];
}

// A test whose headless runs keep their data, script and dump in a folder of
// their own, named `prefix` and the test's name.
class ScriptedRuns : public ::testing::Test {
 protected:
  explicit ScriptedRuns(const char* prefix) : prefix_(prefix) {}
  void SetUp() override {
    dir = FreshDir(prefix_ + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  RunResult Run(const std::string& script) {
    WriteFile(dir / "script.json", script);
    return RunGame("--headless --data-dir " + Quote((dir / "data").string()) + " --script " +
                       Quote((dir / "script.json").string()) + " --dump " +
                       Quote((dir / "dump.json").string()),
                   dir / "dump.json");
  }
  fs::path dir;

 private:
  std::string prefix_;
};

}  // namespace scenario
