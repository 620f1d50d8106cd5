/*
 * Turns the raw text of the two promotion files into structs, with no failure result: a missing
 * piece becomes an empty string, false or 0, and surplus pieces only set truncated. Both parsers
 * drop the trailing line break, cut the text with splitTokens into a table of fixed size and pick
 * values by position, so the order of the fields matters.
 */
#include "game/ads/PromotionRules.h"

#include <climits>

namespace game::promo {
namespace {

constexpr std::string_view kIdsOpen = "<ids>";
constexpr std::string_view kIdsClose = "</ids>";
constexpr std::string_view kImgOpen = "<img>";
constexpr std::string_view kImgClose = "</img>";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The piece after the first marker (empty when the marker is missing), as the splitting
// rule gives it in its second token.
std::string afterMarker(std::string_view text, std::string_view marker) {
  // The piece ends at a second marker if there is one, since token 2 starts there.
  return splitTokens(text, marker).tokens[1];
}

// The piece before the first marker (the whole text when the marker is missing).
std::string beforeMarker(std::string_view text, std::string_view marker) {
  return splitTokens(text, marker).tokens[0];
}

}  // namespace

TokenTable splitTokens(std::string_view text, std::string_view delimiter) {
  TokenTable table;
  // Without this exit, find would match an empty delimiter at 0 each time and fill the table with
  // empty tokens.
  if (delimiter.empty()) {
    table.tokens[0] = std::string(text);
    table.count = 1;
    return table;
  }
  std::string_view rest = text;
  while (true) {
    std::size_t at = rest.find(delimiter);
    std::string_view token = at == std::string_view::npos ? rest : rest.substr(0, at);
    // Checked before storing, so nine tokens fit and a tenth, even an empty one after a final
    // delimiter, sets truncated.
    if (table.count == kTableSize) {
      table.truncated = true;
      break;
    }
    table.tokens[table.count++] = std::string(token);
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + delimiter.size());
  }
  return table;
}

std::string fieldValue(std::string_view field) {
  std::size_t at = field.rfind('=');
  return std::string(at == std::string_view::npos ? field : field.substr(at + 1));
}

int leadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at each step keeps a long run of digits from overflowing. The cap is one above
    // INT_MAX so that -2147483648 survives the sign change, while +2147483648 is cut to 2147483647
    // below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string_view trimLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

RulesFile parseRulesFile(std::string_view text) {
  RulesFile rules;
  TokenTable fields = splitTokens(trimLineEnd(text), "|");
  rules.truncated = fields.truncated;
  for (std::size_t i = 0; i < fields.count; ++i) rules.values[i] = fieldValue(fields.tokens[i]);
  // The match is exact, so "On" or "on" with a blank after it counts as off.
  rules.rule0On = rules.values[0] == "on";
  rules.rule1On = rules.values[1] == "on";
  rules.useCase = leadingInt(rules.values[2]);
  rules.load = leadingInt(rules.values[3]);
  rules.show = leadingInt(rules.values[4]);
  if (!rules.values[5].empty()) {
    TokenTable ids = splitTokens(rules.values[5], ",");
    for (std::size_t i = 0; i < rules.newAppIds.size(); ++i) rules.newAppIds[i] = ids.tokens[i];
    rules.truncated = rules.truncated || ids.truncated || ids.count > rules.newAppIds.size();
  }
  rules.thumbUrl = rules.values[6];
  rules.promoAppId = rules.values[7];
  rules.promoImageUrl = rules.values[8];
  return rules;
}

ExitFile parseExitFile(std::string_view text) {
  ExitFile exit;
  TokenTable tokens = splitTokens(trimLineEnd(text), ",");
  exit.truncated = tokens.truncated;
  for (std::size_t i = 0; i < exit.ids.size(); ++i) {
    std::string token = i == 0 ? afterMarker(tokens.tokens[0], kIdsOpen) : tokens.tokens[i];
    // With two ids a and b, token 0 gives a; token 1 holds the end marker and splits into b and
    // the image part, which yields the URL. The fourth token counts as the last even without the
    // marker.
    bool last = i == exit.ids.size() - 1 || token.find(kIdsClose) != std::string::npos;
    if (!last) {
      exit.ids[i] = token;
      continue;
    }
    TokenTable pieces = splitTokens(token, kIdsClose);
    exit.ids[i] = pieces.tokens[0];
    exit.imageUrl = beforeMarker(afterMarker(pieces.tokens[1], kImgOpen), kImgClose);
    break;
  }
  return exit;
}

}  // namespace game::promo
