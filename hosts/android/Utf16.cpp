/*
 * Converts UTF-16 text to standard UTF-8 in one pass, joining surrogate pairs into one code point
 * before encoding, so malformed input still yields valid UTF-8.
 */
#include "hosts/android/Utf16.h"

namespace android {
namespace {

void appendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string utf8FromUtf16(const char16_t* chars, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    char16_t c = chars[i];
    // The bound is tested before the next unit is read, so a high surrogate ending the text falls
    // through to the replacement.
    if (isHigh(c) && i + 1 < length && isLow(chars[i + 1])) {
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, encoded as F0 9F 98 80.
      char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      appendCodePoint(out, cp);
      ++i;
    } else if (isHigh(c) || isLow(c)) {
      // Only the unpaired unit is consumed; the one after it is still converted normally.
      appendCodePoint(out, 0xFFFD);
    } else {
      appendCodePoint(out, c);
    }
  }
  return out;
}

}  // namespace android
