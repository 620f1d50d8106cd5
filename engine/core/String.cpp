#include "engine/core/String.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace engine {

String* String::create(const std::string& text) {
  String* s = createNew(text);
  s->autorelease();
  return s;
}

String* String::createNew(const std::string& text) { return new String(text); }

int String::intValue() const {
  // strtol reads what atoi reads but reports overflow instead of being undefined.
  errno = 0;
  long v = std::strtol(text_.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool String::boolValue() const { return !(text_.empty() || text_ == "0" || text_ == "false"); }

}  // namespace engine
