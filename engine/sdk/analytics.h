#pragma once
// The analytics layer: events with a name and a parameter map, kept in
// memory for tests and the dump, and appended as JSON lines to
// analytics.jsonl in the data directory. A file that cannot be written is
// reported once; the events stay in memory and the game goes on.
#include <cstdio>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sv {

struct TimeState;

using AnalyticsValue = std::variant<int, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

struct AnalyticsEvent {
  float time = 0.f;  // game time
  std::string name;
  AnalyticsParams params;
};

class Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit Analytics(const TimeState* clock = nullptr);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Later events are appended to DIR/analytics.jsonl; "" keeps them in memory only.
  void SetDataDir(const std::string& dir);
  const std::string& filePath() const { return path_; }
  bool writeFailed() const { return failed_; }

  void ReportEvent(std::string_view name, const AnalyticsParams& params);

  const std::vector<AnalyticsEvent>& events() const { return events_; }
  // {"time": t, "name": ..., "params": {...}}, as in the file and the dump.
  static nlohmann::json ToJson(const AnalyticsEvent& event);
  nlohmann::json EventsJson() const;

 private:
  void Write(const AnalyticsEvent& event);
  void Fail(const std::string& why);

  const TimeState* clock_;
  std::vector<AnalyticsEvent> events_;
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace sv
