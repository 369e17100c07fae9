#include "engine/core/log.h"

#include <fcntl.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/core/write_file.h"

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

// The log file, opened by us so that a link in its place is never followed
// (spdlog's own file sink opens by name and would truncate what it points at).
class FdSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override { ::close(fd_); }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // A full disk never stops the game.
    (void)WriteAll(fd_, {line.data(), line.size()});
  }
  void flush_() override {}

 private:
  int fd_;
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
  // A log file we cannot open (or a link in its place) never stops the game.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    s.logger->warn("cannot write the log {}: {}", path,
                   errno == ELOOP ? "it is a link" : std::strerror(errno));
    return;
  }
  auto file = std::make_shared<FdSink>(fd);
  file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%n] [%l] %v");
  s.logger->sinks().push_back(file);
}

void SetLogQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace sv
