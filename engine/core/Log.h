#pragma once
// printf-style diagnostics. Lines go to standard error and to every installed sink
// (the headless driver's trace). Errors are what --strict counts.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Error };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));       // the game's log
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));  // bad input, missing assets

using LogSink = std::function<void(LogLevel, const std::string& text)>;
// Installs a sink until the returned id is passed to removeLogSink. Sinks see the text
// without a trailing newline.
int addLogSink(LogSink sink);
void removeLogSink(int id);
void setLogToStderr(bool enabled);  // on by default

}  // namespace engine
