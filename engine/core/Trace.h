#pragma once
// Observable effects as JSON lines: {"t": seconds, "ev": kind, ...fields}.
// Services emit into it; the headless driver writes it out and waits on it (`until`).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

struct RawJson {
  std::string text;  // already valid JSON, inserted as is
};

using TraceValue = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, RawJson>;
using TraceField = std::pair<std::string, TraceValue>;

class Trace {
 public:
  using Listener = std::function<void(std::string_view kind, const std::string& line)>;

  void setClock(std::function<double()> now) { now_ = std::move(now); }
  // Every emitted line (without newline) goes to each listener, in order of addition.
  int addListener(Listener listener);
  void removeListener(int id);
  bool hasListeners() const { return !listeners_.empty(); }

  void emit(std::string_view kind, std::initializer_list<TraceField> fields = {});
  void emit(std::string_view kind, const std::vector<TraceField>& fields);

  static std::string quote(std::string_view text);  // JSON string literal, ASCII-escaped

 private:
  std::function<double()> now_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
