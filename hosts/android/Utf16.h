#pragma once
// UTF-16 (a Java string's chars) to standard UTF-8. The JNI "UTF" calls give modified
// UTF-8 (NUL as C0 80, surrogate pairs as two 3-byte forms), which JSON parsers reject.
#include <cstddef>
#include <string>

namespace android {

// An unpaired surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string utf8FromUtf16(const char16_t* chars, std::size_t length);

}  // namespace android
