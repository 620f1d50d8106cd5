// The remote promotion files' parsers, the splitting rule and the store-link filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/PromotionRules.h"
#include "game/ads/StoreLink.h"

namespace {

using game::promo::parseExitFile;
using game::promo::parseRulesFile;
using game::promo::splitTokens;

std::vector<std::string> tokensOf(const std::string& text, const std::string& delimiter) {
  game::promo::TokenTable table = splitTokens(text, delimiter);
  return std::vector<std::string>(table.tokens.begin(), table.tokens.begin() + table.count);
}

TEST(PromotionRules, SplittingRuleKeepsEmptyPiecesAndStopsAtNine) {
  struct Case {
    std::string text, delimiter;
    std::vector<std::string> tokens;
    bool truncated;
  };
  const std::vector<Case> cases = {
      {"a,b,c", ",", {"a", "b", "c"}, false},
      {"", ",", {""}, false},
      {"a,,b,", ",", {"a", "", "b", ""}, false},
      {"x<ids>y<ids>", "<ids>", {"x", "y", ""}, false},
      {"no delimiter", "|", {"no delimiter"}, false},
      {"1,2,3,4,5,6,7,8,9", ",", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, false},
      {"1,2,3,4,5,6,7,8,9,10,11", ",", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, true},
      {",,,,,,,,,,,,,,,,,,,,", ",", std::vector<std::string>(9, ""), true},
      {"a,b", "", {"a,b"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokensOf(c.text, c.delimiter), c.tokens);
    EXPECT_EQ(splitTokens(c.text, c.delimiter).truncated, c.truncated);
  }
}

TEST(PromotionRules, IntegersReadLikeAtoi) {
  struct Case {
    std::string text;
    int value;
  };
  const std::vector<Case> cases = {{"3", 3},
                                   {"  12abc", 12},
                                   {"abc", 0},
                                   {"", 0},
                                   {"-4", -4},
                                   {"+7", 7},
                                   {"\t\n 5 6", 5},
                                   {"99999999999999", 2147483647},
                                   {"-99999999999999", -2147483647 - 1},
                                   {"- 3", 0}};
  for (const Case& c : cases) EXPECT_EQ(game::promo::leadingInt(c.text), c.value) << c.text;
}

TEST(PromotionRules, RulesFileFieldsAndTheirValues) {
  game::promo::RulesFile r = parseRulesFile(
      "a=on|b=off|useCase=3|load=0|show= 4s|new=com.a.one,com.b.two|thumb=http://h/t.png|app=com.c.three|"
      "ad=http://h/ad.png?x=1\r\n");
  EXPECT_TRUE(r.rule0On);
  EXPECT_FALSE(r.rule1On);
  EXPECT_EQ(r.useCase, 3);
  EXPECT_EQ(r.load, 0);
  EXPECT_EQ(r.show, 4);
  EXPECT_EQ(r.newAppIds[0], "com.a.one");
  EXPECT_EQ(r.newAppIds[1], "com.b.two");
  EXPECT_EQ(r.newAppIds[2], "");
  EXPECT_EQ(r.thumbUrl, "http://h/t.png");
  EXPECT_EQ(r.promoAppId, "com.c.three");
  EXPECT_EQ(r.promoImageUrl, "1");  // only the text after the last "=" counts
  EXPECT_FALSE(r.truncated);
}

TEST(PromotionRules, RulesFileHostileShapes) {
  // A field without "=" is all value; "on" must match exactly.
  game::promo::RulesFile bare = parseRulesFile("on|On|7|x|||||");
  EXPECT_TRUE(bare.rule0On);
  EXPECT_FALSE(bare.rule1On);
  EXPECT_EQ(bare.useCase, 7);
  EXPECT_EQ(bare.load, 0);  // no digits
  EXPECT_TRUE(bare.thumbUrl.empty());
  EXPECT_TRUE(bare.promoImageUrl.empty());

  game::promo::RulesFile many = parseRulesFile("0|1|2|3|4|a,b,c,d,e|6|7|8|9|10|11");
  EXPECT_TRUE(many.truncated);
  EXPECT_EQ(many.values[8], "8");
  EXPECT_EQ(many.newAppIds[3], "d");

  game::promo::RulesFile few = parseRulesFile("x=on");
  EXPECT_TRUE(few.rule0On);
  EXPECT_EQ(few.useCase, 0);
  EXPECT_TRUE(few.promoAppId.empty());
}

TEST(PromotionRules, ExitFileIdentifiersAndIconSheet) {
  struct Case {
    std::string text;
    std::vector<std::string> ids;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"<ids>com.a,com.b,com.c,com.d</ids><img>http://h/sheet.png</img>\n",
       {"com.a", "com.b", "com.c", "com.d"},
       "http://h/sheet.png"},
      // Fewer identifiers: the missing ones stay empty and the sheet is still found.
      {"<ids>com.a,com.b</ids><img>http://h/s.png</img>", {"com.a", "com.b", "", ""}, "http://h/s.png"},
      {"<ids>com.a</ids><img>u</img>", {"com.a", "", "", ""}, "u"},
      {"<ids>a,b,c,d</ids>", {"a", "b", "c", "d"}, ""},
      {"<ids>a,b,c,d</ids><img>no end", {"a", "b", "c", "d"}, "no end"},
      {"a,b,c,d", {"", "b", "c", "d"}, ""},  // no "<ids>" marker: nothing before it counts
      {"", {"", "", "", ""}, ""},
      {"NULL", {"", "", "", ""}, ""},
      {"<ids>1,2,3,4,5,6,7,8,9,10</ids><img>u</img>", {"1", "2", "3", "4"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    game::promo::ExitFile f = parseExitFile(c.text);
    EXPECT_EQ(std::vector<std::string>(f.ids.begin(), f.ids.end()), c.ids);
    EXPECT_EQ(f.imageUrl, c.url);
  }
  EXPECT_TRUE(parseExitFile("<ids>1,2,3,4,5,6,7,8,9,10</ids>").truncated);
}

TEST(StoreLink, OnlyPlainIdentifiersMakeLinks) {
  EXPECT_EQ(game::storelink::marketLink("com.Vostrel.Moxelund"), "market://details?id=com.Vostrel.Moxelund");
  EXPECT_EQ(game::storelink::marketLink("a_1.B"), "market://details?id=a_1.B");
  for (const char* bad :
       {"", "com.a&referrer=x", "com.a b", "../x", "com.a\n", "x:y", "com/a", "id=1", "\xc3\xa9"})
    EXPECT_FALSE(game::storelink::marketLink(bad).has_value()) << bad;
}

}  // namespace
