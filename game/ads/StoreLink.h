#pragma once
// Store-page links built from identifiers that may come from the remote promotion files.
// Only identifiers made of letters, digits, '.' and '_' become links, so remote text
// cannot shape the URL that the platform opens.
#include <optional>
#include <string>
#include <string_view>

namespace game::storelink {

inline constexpr const char* kMarketPrefix = "market://details?id=";
inline constexpr const char* kOwnAppId = "com.Vostrel.Moxelund";  // the game's own store page

// Non-empty and made only of ASCII letters, digits, '.' and '_'.
bool isValidStoreId(std::string_view id);

// "market://details?id=" + id, or nothing for an identifier that is not valid.
std::optional<std::string> marketLink(std::string_view id);

// Opens the store page of id through the platform; an invalid identifier is dropped with
// an error naming it and where it came from. True when a link was opened.
bool openStorePage(std::string_view id, std::string_view source);

}  // namespace game::storelink
