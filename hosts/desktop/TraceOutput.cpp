#include "hosts/desktop/TraceOutput.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace desktop {

TraceOutput::TraceOutput(engine::Trace& trace) : trace_(trace) {
  listener_ = trace_.addListener([this](std::string_view kind, const std::string& line) {
    if (kind == "error") {
      if (errors_++ == 0) firstError_ = line;
    }
    if (out_) {
      std::fwrite(line.data(), 1, line.size(), out_);
      std::fputc('\n', out_);
    }
  });
  logSink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
    trace_.emit(level == engine::LogLevel::Error ? "error" : "log", {{"text", text}});
  });
}

TraceOutput::~TraceOutput() {
  engine::removeLogSink(logSink_);
  trace_.removeListener(listener_);
  flush();
  if (ownsFile_) std::fclose(out_);
}

bool TraceOutput::open(const std::string& target, std::string& error) {
  if (target == "-") {
    out_ = stdout;
    return true;
  }
  out_ = std::fopen(target.c_str(), "w");
  if (!out_) {
    error = target + ": cannot write the trace (" + std::strerror(errno) + ")";
    return false;
  }
  ownsFile_ = true;
  // Line by line, so a run that dies still leaves every event before it.
  std::setvbuf(out_, nullptr, _IOLBF, 1 << 16);
  return true;
}

void TraceOutput::flush() {
  if (out_) std::fflush(out_);
}

}  // namespace desktop
