#pragma once
// The one scheme check of every HTTP backend: only http:// and https:// URLs go out.
#include <cctype>
#include <string>

namespace engine {

inline bool isHttpUrl(const std::string& url) {
  auto colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) scheme += char(std::tolower(static_cast<unsigned char>(url[i])));
  return scheme == "http" || scheme == "https";
}

}  // namespace engine
