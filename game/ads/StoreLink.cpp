/*
 * Checks a store identifier, turns it into a market link and hands that to the platform; a
 * rejected identifier is logged in escaped form and nothing is opened.
 */
#include "game/ads/StoreLink.h"

#include <cstdio>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/services/Platform.h"

namespace game::storelink {
namespace {

// For the log: the identifier with control and non-ASCII bytes shown as \xNN, cut short.
std::string printable(std::string_view id) {
  std::string out;
  // Reading the bytes as unsigned char keeps values from 0x80 up positive, so each escape is
  // exactly four characters and fits hex with its terminator.
  for (unsigned char c : id.substr(0, 80)) {
    if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (id.size() > 80) out += "...";
  return out;
}

}  // namespace

bool isValidStoreId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> marketLink(std::string_view id) {
  if (!isValidStoreId(id)) return std::nullopt;
  return std::string(kMarketPrefix) + std::string(id);
}

bool openStorePage(std::string_view id, std::string_view source) {
  std::optional<std::string> link = marketLink(id);
  if (!link) {
    // A string_view need not end in a null byte, so the source is printed with its length.
    engine::logBadInput("%.*s: store identifier '%s' dropped (only letters, digits, '.' and '_' make a link)",
                        int(source.size()), source.data(), printable(id).c_str());
    return false;
  }
  engine::Context::current().platform->openURL(*link);
  return true;
}

}  // namespace game::storelink
