// The value mappings between JSON and engine objects, and the outgoing envelope.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>

#include "BridgeFixture.h"
#include "engine/core/Array.h"
#include "engine/core/Dictionary.h"
#include "engine/core/String.h"
#include "game/bridge/SendMessageWithParams.h"

namespace bridgetest {
namespace {

using game::NDKHelper;

// Converts JSON text and renders the result with describe. JSON_DECODE_ANY is needed because
// several cases are bare scalars, which jansson otherwise refuses at the top level. The rendered
// text is a copy, so the JSON value can be released before returning.
std::string fromJson(const char* text) {
  json_error_t error;
  json_t* value = json_loads(text, JSON_DECODE_ANY | JSON_ALLOW_NUL, &error);
  EXPECT_NE(value, nullptr) << text << ": " << error.text;
  std::string out = describe(NDKHelper::GetObjectFromJson(value).get());
  json_decref(value);
  return out;
}

// The table fixes the lossy spots. Integers keep all digits up to the 64-bit limits, but reals
// keep six significant digits, so 123456789.0 becomes 1.23457e+08 and 3.0 becomes 3. A null member
// vanishes from an object yet keeps its place in an array, where dropping it would shift later
// indices. Of duplicate keys the last wins.
TEST(BridgeMapping, JsonBecomesEngineObjectsWithEveryScalarAsText) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"a":[1,true,2.5]})", R"({a:["1","1","2.5"]})"},
      {"9223372036854775807", R"("9223372036854775807")"},
      {"-9223372036854775808", R"("-9223372036854775808")"},
      {"0.1", R"("0.1")"},
      {"123456789.0", R"("1.23457e+08")"},
      {"1e100", R"("1e+100")"},
      {"-0.0", R"("-0")"},
      {"3.0", R"("3")"},
      {"false", R"("0")"},
      {"null", "null"},
      {R"("h\u00e9")", "\"h\xc3\xa9\""},
      {R"({"k":null,"m":{}})", "{m:{}}"},
      {R"([null,"x",[]])", R"([null,"x",[]])"},
      {R"({"a":1,"a":2})", R"({a:"2"})"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(fromJson(json), expected) << json;
}

TEST(BridgeMapping, ArraysAreCreatedWithTheirSizeAsCapacity) {
  json_t* value = json_loads("[1,2,3,4,5,6,7]", 0, nullptr);
  auto object = NDKHelper::GetObjectFromJson(value);
  // The JSON goes first, so the checks below also show that the converted object does not depend
  // on it.
  json_decref(value);
  auto* array = dynamic_cast<engine::Array*>(object.get());
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->count(), 7u);
  EXPECT_GE(array->capacity(), 7u);
  EXPECT_EQ(object->getReferenceCount(), 1u) << "the caller holds the only reference";
}

TEST_F(BridgeTest, EngineObjectsBecomeJsonAndOtherObjectsAreDropped) {
  auto* params = engine::Dictionary::create();
  params->setObject(engine::String::create("loadADMob"), "bundleid");
  auto* list = engine::Array::create();
  list->addObject(engine::String::create("x"));
  list->addObject(engine::Node::create());  // no JSON form
  list->addObject(engine::Dictionary::create());
  params->setObject(list, "list");
  params->setObject(engine::Node::create(), "node");
  // The node inside the list is left out without a gap, so three elements become two, and the
  // "node" member loses its key too.
  json_t* json = NDKHelper::GetJsonFromObject(params);
  // Sorted keys make the text independent of the dictionary's own order.
  char* text = json_dumps(json, JSON_COMPACT | JSON_SORT_KEYS);
  EXPECT_STREQ(text, R"({"bundleid":"loadADMob","list":["x",{}]})");
  // json_dumps returns memory that the caller must free, separately from the reference on the JSON
  // value.
  std::free(text);
  json_decref(json);
  EXPECT_EQ(NDKHelper::GetJsonFromObject(nullptr), nullptr);
  EXPECT_EQ(NDKHelper::GetJsonFromObject(engine::Node::create()), nullptr);
}

TEST_F(BridgeTest, SendMessageWithParamsSendsACompactAsciiEnvelope) {
  auto* params = engine::Dictionary::create();
  params->setObject(engine::String::create("loadADMob"), "bundleid");
  game::SendMessageWithParams("loadAdMobBanner", params);
  game::SendMessageWithParams("hideAd", nullptr);
  game::SendMessageWithParams("savePhoto", engine::Node::create());  // nothing to convert
  game::SendMessageWithParams("", params);                           // empty name: nothing
  auto* text = engine::Dictionary::create();
  text->setObject(engine::String::create("caf\xc3\xa9 \xf0\x9f\x98\x80"), "t");
  game::SendMessageWithParams("n\xc3\xa4me", text);
  EXPECT_THAT(
      channel.sent,
      testing::ElementsAre(
          R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})",
          R"({"calling_method_name":"hideAd"})", R"({"calling_method_name":"savePhoto"})",
          R"({"calling_method_name":"n\u00E4me","calling_method_params":{"t":"caf\u00E9 \uD83D\uDE00"}})"));
}

TEST_F(BridgeTest, NothingIsSentWithoutAChannelOrForInvalidText) {
  game::HostChannel::install(nullptr);
  game::SendMessageWithParams("hideAd", nullptr);  // no host: dropped
  // Putting the channel back lets the sends below be recorded, so the empty start of the list
  // proves that the first one was dropped and not held for later.
  game::HostChannel::install(&channel);
  auto* bad = engine::Dictionary::create();
  bad->setObject(engine::String::create("\xff"), "t");
  // Invalid UTF-8 in the name loses the whole message, as no host could match it; in a parameter
  // it costs just that member, which leaves an empty object.
  game::SendMessageWithParams("\xfe", nullptr);
  game::SendMessageWithParams("ok", bad);  // the value is dropped, the message goes
  EXPECT_THAT(channel.sent,
              testing::ElementsAre(R"({"calling_method_name":"ok","calling_method_params":{}})"));
}

}  // namespace
}  // namespace bridgetest
