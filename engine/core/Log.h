#pragma once
// printf-style diagnostics. Lines go to standard error and to every installed sink
// (the headless driver's trace). Errors are what --strict counts; bad outside input (a
// remote file, a host message, the settings file) is reported and handled, and a strict
// run does not fail on it.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Error, BadInput };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));          // the game's log
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));     // missing assets, faults
void logBadInput(const char* format, ...) __attribute__((format(printf, 1, 2)));  // outside input refused

inline bool isError(LogLevel level) { return level != LogLevel::Info; }  // an `error` line either way

using LogSink = std::function<void(LogLevel, const std::string& text)>;
// Installs a sink until the returned id is passed to removeLogSink. Sinks see the text
// without a trailing newline.
int addLogSink(LogSink sink);
void removeLogSink(int id);
void setLogToStderr(bool enabled);  // on by default

}  // namespace engine
