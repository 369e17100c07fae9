#include "engine/sdk/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/time/clock.h"

namespace sv {
namespace {

// Text from the game may hold bytes that are not UTF-8; such bytes become
// U+FFFD here so the file and the dump can always be written.
std::string CleanText(std::string_view s) {
  nlohmann::json j = std::string(s);
  // dump throws on invalid UTF-8, so it serves as the test; valid text comes back unchanged.
  try {
    (void)j.dump();
    return j.get<std::string>();
  } catch (const nlohmann::json::type_error&) {
    return nlohmann::json::parse(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        .get<std::string>();
  }
}

}  // namespace

Analytics::Analytics(const TimeState* clock) : clock_(clock) {}

Analytics::~Analytics() {
  if (file_) std::fclose(file_);
}

void Analytics::SetDataDir(const std::string& dir) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // Gives writing another chance after a failure. An empty dir leaves it off, and events already
  // recorded are not copied to the new file.
  failed_ = false;
  path_ = dir.empty() ? std::string() : (std::filesystem::path(dir) / kFileName).string();
}

nlohmann::json Analytics::ToJson(const AnalyticsEvent& event) {
  // Starts as an object so that an event without parameters is written with {} rather than null.
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [key, value] : event.params) {
    if (const int* i = std::get_if<int>(&value)) {
      params[key] = *i;
    } else {
      params[key] = std::get<std::string>(value);
    }
  }
  // Milliseconds are plenty, and keep the lines short and stable.
  double t = std::round(static_cast<double>(event.time) * 1000.0) / 1000.0;
  return {{"time", t}, {"name", event.name}, {"params", std::move(params)}};
}

nlohmann::json Analytics::EventsJson() const {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : events_) out.push_back(ToJson(e));
  return out;
}

void Analytics::ReportEvent(std::string_view name, const AnalyticsParams& params) {
  AnalyticsEvent e{clock_ ? clock_->time : 0.f, CleanText(name), {}};
  for (const auto& [key, value] : params) {
    const std::string* text = std::get_if<std::string>(&value);
    // Keys that become equal once cleaned share one entry, and the later value wins.
    e.params[CleanText(key)] = text ? AnalyticsValue(CleanText(*text)) : value;
  }
  events_.push_back(std::move(e));
  Write(events_.back());
}

void Analytics::Fail(const std::string& why) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // Stops further attempts, so a full disk gives one warning instead of one per event.
  failed_ = true;
  LogWarn("analytics: cannot write " + path_ + " (" + why + "); events are kept in memory only");
}

void Analytics::Write(const AnalyticsEvent& event) {
  if (path_.empty() || failed_) return;
  if (!file_) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    // Never through a link: the events land in our folder or nowhere.
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(errno == ELOOP ? "it is a link" : std::strerror(errno));
    file_ = ::fdopen(fd, "a");
    if (!file_) {
      const int err = errno;
      ::close(fd);
      return Fail(std::strerror(err));
    }
  }
  std::string line = ToJson(event).dump();
  line += '\n';
  // Flushed per event so a killed run keeps what it reported.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    Fail(std::strerror(errno));
  }
}

}  // namespace sv
