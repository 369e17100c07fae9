/*
 * Stores logged lines in memory and passes them to one spdlog logger, which writes to stderr and
 * also to a file once SetLogFile has opened one.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace sv {
namespace {

struct LogState {
  std::vector<std::string> lines;
  std::shared_ptr<spdlog::logger> logger;
  bool quiet = false;
  LogState() {
    logger = std::make_shared<spdlog::logger>(
        "savanna", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log(std::string_view line, LogLevel level) {
  auto& s = State();
  s.lines.emplace_back(line);
  // The line is already stored, so quiet mode mutes the sinks, a log file included, while
  // LogLines() still shows it.
  if (s.quiet) return;
  switch (level) {
    case LogLevel::Info:
      s.logger->info("{}", line);
      break;
    case LogLevel::Warn:
      s.logger->warn("{}", line);
      break;
    case LogLevel::Error:
      s.logger->error("{}", line);
      break;
  }
}

const std::vector<std::string>& LogLines() { return State().lines; }
void ClearLogLines() { State().lines.clear(); }

void SetLogFile(const std::string& path) {
  auto& s = State();
  try {
    // The true argument empties an existing file. A failed open throws here, before the sink list
    // has changed.
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
    s.logger->sinks().push_back(file);
  } catch (const spdlog::spdlog_ex&) {
    // A log file we cannot open never stops the game.
  }
}

void SetLogQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace sv
