#pragma once
// Writes the trace as JSON lines to a file or standard output, turns log lines into
// `log` / `error` events and counts the errors that fail a --strict run (bad outside
// input is written as `error` but not counted).
//
// Open it before the engine exists and attach it once the engine is built: log lines of
// the engine's start (a corrupt settings file) are held and written when it attaches.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Trace;
enum class LogLevel;
}  // namespace engine

namespace desktop {

class TraceOutput {
 public:
  TraceOutput();                               // collects log lines from now on
  explicit TraceOutput(engine::Trace& trace);  // and attaches at once
  ~TraceOutput();                              // detaches and closes the file
  TraceOutput(const TraceOutput&) = delete;
  TraceOutput& operator=(const TraceOutput&) = delete;

  // "-" is standard output. False with error set when the file cannot be created.
  [[nodiscard]] bool open(const std::string& target, std::string& error);
  // Writes the log lines held so far as events of this trace, then follows it.
  void attach(engine::Trace& trace);
  void detach();  // stops following the trace (before the engine that owns it goes)
  void flush();

  int errorCount() const { return errors_; }
  const std::string& firstError() const { return firstError_; }

 private:
  void logged(engine::LogLevel level, const std::string& text);
  void emitLine(engine::LogLevel level, const std::string& text);

  engine::Trace* trace_ = nullptr;
  std::vector<std::pair<engine::LogLevel, std::string>> held_;
  std::FILE* out_ = nullptr;
  bool ownsFile_ = false;
  int listener_ = 0;
  int logSink_ = 0;
  int errors_ = 0;
  std::string firstError_;
};

}  // namespace desktop
