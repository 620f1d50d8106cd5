#pragma once
// Writes the trace as JSON lines to a file or standard output, turns log lines into
// `log` / `error` events and counts the errors (for --strict).
#include <cstdio>
#include <string>

namespace engine {
class Trace;
}

namespace desktop {

class TraceOutput {
 public:
  explicit TraceOutput(engine::Trace& trace);  // listens from now on; writes nothing until open()
  ~TraceOutput();                              // stops listening and closes the file
  TraceOutput(const TraceOutput&) = delete;
  TraceOutput& operator=(const TraceOutput&) = delete;

  // "-" is standard output. False with error set when the file cannot be created.
  [[nodiscard]] bool open(const std::string& target, std::string& error);
  void flush();

  int errorCount() const { return errors_; }
  const std::string& firstError() const { return firstError_; }

 private:
  engine::Trace& trace_;
  std::FILE* out_ = nullptr;
  bool ownsFile_ = false;
  int listener_ = 0;
  int logSink_ = 0;
  int errors_ = 0;
  std::string firstError_;
};

}  // namespace desktop
