// Feeds arbitrary bytes as the remote exit file: the parse must stay inside its tables and
// never crash; identifiers never carry the separators they were split at.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/ads/PromotionRules.h"
#include "game/ads/StoreLink.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  game::promo::ExitFile exit = game::promo::parseExitFile(text);
  for (std::size_t i = 0; i < exit.ids.size(); ++i) {
    const std::string& id = exit.ids[i];
    check(id.find(',') == std::string::npos);
    check(id.find("</ids>") == std::string::npos);
    if (i == 0 && !id.empty()) check(text.find("<ids>") != std::string_view::npos);
    if (auto link = game::storelink::marketLink(id))
      check(link->rfind("market://details?id=", 0) == 0 &&
            link->find_first_of("&#/ :", 20) == std::string::npos);
  }
  check(exit.imageUrl.find("</img>") == std::string::npos);
  check(exit.imageUrl.size() <= size);
  return 0;
}
