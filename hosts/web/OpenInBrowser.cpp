/*
 * Opens a link in a new browser tab, first turning market links into the matching store web pages.
 * A link with no such form is logged and not opened.
 */
#include "hosts/web/OpenInBrowser.h"

#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/services/UrlScheme.h"

namespace web {

std::string browserUrlFor(const std::string& url) {
  if (engine::isHttpUrl(url)) return url;
  const std::string details = "market://details?", search = "market://search?";
  if (url.rfind(details, 0) == 0)
    return "https://play.google.com/store/apps/details?" + url.substr(details.size());
  if (url.rfind(search, 0) == 0) return "https://play.google.com/store/search?" + url.substr(search.size());
  return "";
}

void openInBrowser(const std::string& url) {
  std::string target = browserUrlFor(url);
  if (target.empty()) {
    engine::logError("open url: \"%s\" has no web page to open; refused", url.c_str());
    return;
  }
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, target.c_str());
}

}  // namespace web
