#pragma once
// An immutable text object, the scalar of the host-message value mapping.
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class String : public Ref {
 public:
  static String* create(const std::string& text);     // autoreleased
  static String* createNew(const std::string& text);  // one reference owned by the caller

  const std::string& getString() const { return text_; }
  const char* getCString() const { return text_.c_str(); }
  int intValue() const;    // leading decimal integer as atoi reads it (clamped to int), 0 if none
  bool boolValue() const;  // false for "", "0", "false"; true otherwise

 private:
  explicit String(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace engine
