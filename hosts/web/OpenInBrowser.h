#pragma once
// "Open a link" on the page: http(s) in a new browser tab, market: links as the store's
// web page (market://details?id=X and market://search?q=Y). The platform has already
// refused every other scheme.
#include <string>

namespace web {

std::string browserUrlFor(const std::string& url);  // empty when the link has no web form
void openInBrowser(const std::string& url);

}  // namespace web
