#pragma once
// The game's one logger. Every line also lands in an in-memory list that the
// automation dump reports, so tests can assert on what the game said.
#include <string>
#include <string_view>
#include <vector>

namespace sv {

enum class LogLevel { Info, Warn, Error };

// Writes one line through spdlog and keeps it for the dump.
void Log(std::string_view line, LogLevel level = LogLevel::Info);
inline void LogWarn(std::string_view line) { Log(line, LogLevel::Warn); }
inline void LogError(std::string_view line) { Log(line, LogLevel::Error); }

// Lines logged since the last ClearLogLines(), oldest first.
const std::vector<std::string>& LogLines();
void ClearLogLines();

// Sends log output to a file as well as stderr (the app calls this once).
void SetLogFile(const std::string& path);
// Silences stderr output (tests that provoke errors on purpose).
void SetLogQuiet(bool quiet);

}  // namespace sv
