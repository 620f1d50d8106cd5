/*
 * Turns events into single-line JSON objects and hands them to listeners. Both emit overloads
 * build the line through buildLine, which writes the time and kind first and then the fields in
 * the order given, with quote escaping the strings. The time comes from now_, or is 0 when no
 * clock is set.
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

void appendValue(std::string& out, const TraceValue& v) {
  struct Visitor {
    std::string& out;
    void operator()(std::nullptr_t) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(std::int64_t i) { out += std::to_string(i); }
    void operator()(double d) {
      // JSON has no notation for infinity or NaN.
      if (!std::isfinite(d)) {
        out += "null";
        return;
      }
      char buf[32];
      // Six significant digits: 1234567.0 is written as 1.23457e+06.
      std::snprintf(buf, sizeof buf, "%.6g", d);
      out += buf;
    }
    void operator()(const std::string& s) { out += Trace::quote(s); }
    // Inserted without quoting or checking, so the text must itself be valid JSON on one line.
    void operator()(const RawJson& r) { out += r.text.empty() ? "null" : r.text; }
  };
  std::visit(Visitor{out}, v);
}

template <class Fields>
std::string buildLine(double t, std::string_view kind, const Fields& fields) {
  std::string line = "{\"t\":";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", t);
  line += buf;
  line += ",\"ev\":";
  line += Trace::quote(kind);
  for (const auto& [key, value] : fields) {
    line += ',';
    line += Trace::quote(key);
    line += ':';
    appendValue(line, value);
  }
  line += '}';
  return line;
}

}  // namespace

int Trace::addListener(Listener listener) {
  int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Trace::removeListener(int id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (it->first == id) {
      listeners_.erase(it);
      return;
    }
  }
}

void Trace::emit(std::string_view kind, std::initializer_list<TraceField> fields) {
  // Without listeners neither the clock is read nor a line built.
  if (listeners_.empty()) return;
  std::string line = buildLine(now_ ? now_() : 0.0, kind, fields);
  auto copy = listeners_;  // a listener may add or remove listeners
  for (auto& [id, l] : copy) l(kind, line);
}

void Trace::emit(std::string_view kind, const std::vector<TraceField>& fields) {
  if (listeners_.empty()) return;
  std::string line = buildLine(now_ ? now_() : 0.0, kind, fields);
  // Calls go through the copy, so a listener removed during delivery still gets this line and an
  // added one starts with the next.
  auto copy = listeners_;
  for (auto& [id, l] : copy) l(kind, line);
}

std::string Trace::quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because a negative char would pass the c < 0x20 test and print more than four hex
    // digits.
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x80) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);  // bytes, so invalid UTF-8 stays valid JSON
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace engine
