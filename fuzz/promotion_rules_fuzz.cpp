// Feeds arbitrary bytes as the remote rules file: the parse must stay inside its tables,
// never crash, and keep the splitting rule's invariants.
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

// Without truncation the tokens joined by the delimiter give the text back.
void checkSplit(std::string_view text, std::string_view delimiter) {
  game::promo::TokenTable table = game::promo::splitTokens(text, delimiter);
  check(table.count >= 1 && table.count <= game::promo::kTableSize);
  if (table.truncated || delimiter.empty()) return;
  std::string joined = table.tokens[0];
  for (std::size_t i = 1; i < table.count; ++i) joined += std::string(delimiter) + table.tokens[i];
  check(joined == text);
  for (std::size_t i = 0; i + 1 < table.count; ++i)
    check(table.tokens[i].find(delimiter) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  game::promo::RulesFile rules = game::promo::parseRulesFile(text);
  for (const std::string& value : rules.values) check(value.find('=') == std::string::npos);
  check(rules.rule0On == (rules.values[0] == "on"));
  for (const std::string& id : rules.newAppIds) check(id.find(',') == std::string::npos);
  if (auto link = game::storelink::marketLink(rules.promoAppId))
    check(link->rfind("market://details?id=", 0) == 0 && game::storelink::isValidStoreId(link->substr(20)));
  checkSplit(text, "|");
  checkSplit(text, ",");
  if (size > 2) checkSplit(text.substr(2), text.substr(0, 2));  // a delimiter of the input's own
  return 0;
}
