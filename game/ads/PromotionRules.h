#pragma once
// The two remote promotion files and the splitting rule they share, as pure functions
// (no store, no log), so that they can be fuzzed and tested on their own.
//
// Rules file, one line of nine fields split at "|", each "name=value" (only the text
// after the last "=" counts; a field without "=" is all value):
//   0 "on" switch, 1 "on" switch, 2 useCase, 3 load, 4 show, 5 new-app ids split at ",",
//   6 thumbnail URL, 7 promoted app id, 8 promotion image URL.
// Exit file: "<ids>" id0 "," id1 "," id2 "," id3 "</ids>" "<img>" URL "</img>".
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace game::promo {

inline constexpr std::size_t kTableSize = 9;  // the token tables hold nine entries

struct TokenTable {
  std::array<std::string, kTableSize> tokens;  // missing tokens stay empty
  std::size_t count = 0;                       // tokens stored (at most nine)
  bool truncated = false;                      // the text held more than nine tokens
};

// Repeatedly takes the piece before the delimiter as the next token and drops it with the
// delimiter; when the delimiter no longer occurs the rest is the last token. Tokens after
// the ninth are dropped (truncated is set). An empty delimiter gives the whole text as one token.
TokenTable splitTokens(std::string_view text, std::string_view delimiter);

// The text after the last "=", or the whole field when it has none.
std::string fieldValue(std::string_view field);

// Base 10 as atoi reads it: leading blanks skipped, an optional sign, digits up to the
// first non-digit. No digits give 0; values beyond int are clamped to its range.
int leadingInt(std::string_view text);

// Drops the line break(s) a file usually ends with.
std::string_view trimLineEnd(std::string_view text);

struct RulesFile {
  std::array<std::string, kTableSize> values;  // each field's value
  bool rule0On = false;
  bool rule1On = false;
  int useCase = 0, load = 0, show = 0;
  std::array<std::string, 4> newAppIds;  // field 5, at most four; the rest dropped
  std::string thumbUrl;                  // field 6
  std::string promoAppId;                // field 7
  std::string promoImageUrl;             // field 8
  bool truncated = false;                // more than nine fields, or more than four new-app ids
};
RulesFile parseRulesFile(std::string_view text);

struct ExitFile {
  std::array<std::string, 4> ids;  // exitId0..exitId3; missing ones stay empty
  std::string imageUrl;            // the icon sheet
  bool truncated = false;          // more than nine comma tokens
};
// The first comma token that holds "</ids>" ends the identifiers (for four of them that is
// token 3), so a file with fewer identifiers still gives its icon sheet URL.
ExitFile parseExitFile(std::string_view text);

}  // namespace game::promo
