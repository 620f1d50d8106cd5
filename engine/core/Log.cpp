/*
 * Formats a message once and delivers the same text to standard error and the installed sinks. The
 * public logging functions differ only in the level they pass to emit, and the sink list, id
 * counter and stderr switch live in one shared object.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Sinks {
  std::vector<std::pair<int, LogSink>> list;
  int nextId = 1;
  bool toStderr = true;
};

Sinks& sinks() {
  // Built on first use, so a log call during another file's static initialisation finds it ready.
  static Sinks s;
  return s;
}

void emit(LogLevel level, const char* format, va_list args) {
  char stackBuffer[1024];
  va_list copy;
  // vsnprintf uses up the list it is given; the copy leaves args intact for the second pass below.
  va_copy(copy, args);
  int n = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
  va_end(copy);
  std::string text;
  if (n < 0) {
    text = format;
  } else if (static_cast<size_t>(n) < sizeof stackBuffer) {
    text.assign(stackBuffer, static_cast<size_t>(n));
  } else {
    // The extra byte is for the terminating zero: a text of 1024 characters needs 1025 bytes, and
    // is cut back to 1024 afterwards.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (sinks().toStderr)
    std::fprintf(stderr, "%s%s\n", level == LogLevel::Info ? "" : "error: ", text.c_str());
  for (auto& [id, sink] : sinks().list) sink(level, text);
}

}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(LogLevel::Info, format, args);
  va_end(args);
}

void logError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(LogLevel::Error, format, args);
  va_end(args);
}

void logBadInput(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(LogLevel::BadInput, format, args);
  va_end(args);
}

int addLogSink(LogSink sink) {
  // Ids only count up, so removing with an old id cannot hit a later sink.
  int id = sinks().nextId++;
  sinks().list.emplace_back(id, std::move(sink));
  return id;
}

void removeLogSink(int id) {
  auto& list = sinks().list;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->first == id) {
      list.erase(it);
      return;
    }
  }
}

void setLogToStderr(bool enabled) { sinks().toStderr = enabled; }

}  // namespace engine
