/*
 * Turns log lines into trace events and writes every event of the attached trace to out_, one per
 * line. A log sink is active from construction, and its lines wait in held_ until attach sets
 * trace_. attach adds its listener before replaying them, so they reach the output too, which
 * requires open to have been called first.
 */
#include "hosts/desktop/TraceOutput.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace desktop {

TraceOutput::TraceOutput() {
  logSink_ =
      engine::addLogSink([this](engine::LogLevel level, const std::string& text) { logged(level, text); });
}

TraceOutput::TraceOutput(engine::Trace& trace) : TraceOutput() { attach(trace); }

TraceOutput::~TraceOutput() {
  // The sink and the listener both call into this object, so they are removed before the file is
  // closed.
  engine::removeLogSink(logSink_);
  detach();
  flush();
  if (ownsFile_) std::fclose(out_);
}

void TraceOutput::logged(engine::LogLevel level, const std::string& text) {
  if (level == engine::LogLevel::Error && errors_++ == 0) firstError_ = text;
  if (trace_)
    emitLine(level, text);
  else
    held_.emplace_back(level, text);
}

void TraceOutput::emitLine(engine::LogLevel level, const std::string& text) {
  trace_->emit(engine::isError(level) ? "error" : "log", {{"text", text}});
}

void TraceOutput::attach(engine::Trace& trace) {
  trace_ = &trace;
  listener_ = trace_->addListener([this](std::string_view, const std::string& line) {
    if (out_) {
      std::fwrite(line.data(), 1, line.size(), out_);
      std::fputc('\n', out_);
    }
  });
  for (const auto& [level, text] : held_) emitLine(level, text);
  held_.clear();
}

void TraceOutput::detach() {
  if (trace_) trace_->removeListener(listener_);
  trace_ = nullptr;
}

bool TraceOutput::open(const std::string& target, std::string& error) {
  // Standard output is borrowed: ownsFile_ stays false, so the destructor flushes it but does not
  // close it.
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
