// Registrations and dispatch of incoming host messages, through the shared entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "BridgeFixture.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "game/bridge/HostMessageEntry.h"

namespace bridgetest {
namespace {

using game::bridgeSelector;
using game::NDKHelper;

// Adds a log sink to the bridge world that sorts messages into errors and ordinary lines, so tests
// can check what was reported as well as what was called.
class BridgeDispatch : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    sink = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      (engine::isError(level) ? errors : lines).push_back(text);
    });
    // Keeps engine logging off standard error, while the sink goes on receiving it. The parse
    // error test relies on this, as it compares the captured standard error text from its first
    // character.
    engine::setLogToStderr(false);
  }
  void TearDown() override {
    engine::setLogToStderr(true);
    // The sink holds a pointer to this fixture and must be gone before the fixture is.
    engine::removeLogSink(sink);

    BridgeTest::TearDown();
  }
  void registerOn(Receiver* r, const char* name = "onCloseReturn", const char* group = "AdSelectors") {
    NDKHelper::AddSelector(group, name, bridgeSelector(&Receiver::onMessage), r);
  }

  int sink = 0;
  std::vector<std::string> lines, errors;
};

TEST_F(BridgeDispatch, CallbackRunsAtTheNextActionUpdateWithNothingWhenParamsAreMissing) {
  auto r = Receiver::make();
  registerOn(r.get());
  game::handleHostMessageText(R"({"calling_method_name":"onCloseReturn"})");
  EXPECT_TRUE(r->calls.empty()) << "the callback waits for the action update";
  frame();
  ASSERT_EQ(r->calls.size(), 1u);
  EXPECT_EQ(r->calls[0].get(), nullptr);
  frame();
  EXPECT_EQ(r->calls.size(), 1u) << "called once";
}

TEST_F(BridgeDispatch, NestedParamsArriveConverted) {
  auto r = Receiver::make();
  registerOn(r.get());
  game::handleHostMessageText(
      R"({"calling_method_name":"onCloseReturn","calling_method_params":{"a":[1,true,2.5]}})");
  frame();
  ASSERT_EQ(r->calls.size(), 1u);
  // Scalars inside the array arrive as text, and true becomes "1".
  EXPECT_EQ(describe(r->calls[0].get()), R"({a:["1","1","2.5"]})");
}

TEST_F(BridgeDispatch, BannerSizeStoresHeightSendsHideAdAndSkipsTheCallback) {
  // The height is judged against the device frame, so the director and its view must exist before
  // the message comes in.
  useDevice();
  auto r = Receiver::make();
  registerOn(r.get(), "returnFromBanner", "bannerSel");
  game::handleHostMessageText(
      R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"50"}})");
  // The first frame would run a callback queued by the message, and the second one that was put
  // off by a frame.
  frame();
  frame();
  EXPECT_TRUE(r->calls.empty());
  EXPECT_EQ(store.getIntegerForKey("adData"), 50);
  EXPECT_TRUE(store.getBoolForKey("scaleY"));
  EXPECT_THAT(channel.sent, testing::ElementsAre(R"({"calling_method_name":"hideAd"})"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "ad size form java 50.000000");
  EXPECT_EQ(lines[1], "device scene height 1080");
  // This is 1 - 50/1080, the part of the device height that the banner leaves free.
  EXPECT_EQ(lines[2], "scale of scene 0.953704");
  EXPECT_EQ(lines[3], "breaked here");
  EXPECT_TRUE(errors.empty());
}

// The stored value and the error are independent: "abc" is stored as 0 silently, the bare number
// 50 is stored as 0 with an error, and "1081" is refused with an error.
struct BundleCase {
  const char* bundleid;  // JSON text of the member
  int adData;            // stored; 12345 (the value before) when the height is refused
  bool reported;         // an error names the odd value
};

// On a device 1080 pixels high: heights are read as atoi would, non-strings as 0, and a
// height outside 0..1080 is refused (no store write, no "hideAd").
TEST_F(BridgeDispatch, BundleidIsReadAsAtoiWouldAndHeightsOutsideTheDeviceAreRefused) {
  useDevice();
  const BundleCase cases[] = {
      {R"("120")", 120, false},
      {R"(" 42px")", 42, false},
      {R"("abc")", 0, false},
      {R"("")", 0, false},
      {R"("1080")", 1080, false},
      {"50", 0, true},
      {"null", 0, true},
      {"[\"50\"]", 0, true},
      {"true", 0, true},
      {R"("-7")", 12345, true},
      {R"("1081")", 12345, true},
      {R"("2147483647")", 12345, true},
      {R"("99999999999999999999")", 12345, true},
  };
  auto r = Receiver::make();
  registerOn(r.get(), "returnFromBanner", "bannerSel");
  std::size_t accepted = 0;
  for (const BundleCase& c : cases) {
    SCOPED_TRACE(c.bundleid);
    // Both keys are reset before each case, so a refused height shows as 12345 and false left
    // untouched, and a stored 0 can be told from no store at all.
    store.setIntegerForKey("adData", 12345);
    store.setBoolForKey("scaleY", false);
    errors.clear();
    game::handleHostMessageText(
        std::string(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":)") +
        c.bundleid + "}}");
    EXPECT_EQ(store.getIntegerForKey("adData"), c.adData);
    EXPECT_EQ(store.getBoolForKey("scaleY"), c.adData != 12345);
    EXPECT_EQ(!errors.empty(), c.reported);
    accepted += c.adData != 12345;
  }
  frame();
  EXPECT_TRUE(r->calls.empty());
  // Nine of the thirteen cases are accepted, among them the four non-strings stored as 0.
  EXPECT_EQ(channel.sent.size(), accepted) << "one hideAd per accepted height";
}

TEST_F(BridgeDispatch, OnlyTheFirstOfTwoRegistrationsUnderOneNameIsCalled) {
  auto first = Receiver::make();
  auto second = Receiver::make();
  registerOn(first.get());
  registerOn(second.get());
  // The second registration differs in its target and this third one in its method; neither may be
  // called, since the name is already taken by the first.
  NDKHelper::AddSelector("AdSelectors", "onCloseReturn", bridgeSelector(&Receiver::onOther), first.get());
  game::handleHostMessageText(R"({"calling_method_name":"onCloseReturn","calling_method_params":"x"})");
  frame();
  EXPECT_EQ(first->calls.size(), 1u);
  EXPECT_TRUE(first->otherCalls.empty());
  EXPECT_TRUE(second->calls.empty());
}

TEST_F(BridgeDispatch, RemoveSelectorsInGroupRemovesEveryOneWhereverItSits) {
  // A = "AdSelectors", b = "bannerSel"; every layout up to five entries.
  auto r = Receiver::make();
  // Bit i of bits decides whether entry i belongs to "AdSelectors", which gives 1 + 2 + 4 + 8 + 16
  // + 32 = 63 layouts. For length 3 and bits 5, binary 101, the list is A b A and one entry must
  // remain. Layouts with neighbouring or trailing matches matter most, because a removal that
  // moves another entry into the freed place must look at that place again.
  for (int length = 0; length <= 5; ++length) {
    for (int bits = 0; bits < (1 << length); ++bits) {
      // The registration list is shared by the whole process, so entries left from the previous
      // layout would spoil the count.
      clearRegistrations();
      int others = 0;
      for (int i = 0; i < length; ++i) {
        bool ad = bits & (1 << i);
        others += !ad;
        registerOn(r.get(), ad ? "onCloseReturn" : "returnFromBanner", ad ? "AdSelectors" : "bannerSel");
      }
      NDKHelper::RemoveSelectorsInGroup("AdSelectors");
      const auto& list = NDKHelper::getSelectorList();
      EXPECT_EQ(list.size(), static_cast<std::size_t>(others)) << "layout " << bits << " of " << length;
      EXPECT_TRUE(std::none_of(list.begin(), list.end(),
                               [](const auto& n) { return n.getGroup() == "AdSelectors"; }));
    }
  }
}

TEST_F(BridgeDispatch, RemoveAtIndexMovesTheLastEntryIntoThePlace) {
  auto r = Receiver::make();
  for (const char* name : {"a", "b", "c", "d"}) registerOn(r.get(), name, "g");
  // Removing index 1 from a, b, c, d puts d in b's place and shortens the list, so the order of
  // the rest is not kept.
  NDKHelper::RemoveAtIndex(1);
  std::vector<std::string> names;
  for (const auto& n : NDKHelper::getSelectorList()) names.push_back(n.getName());
  EXPECT_THAT(names, testing::ElementsAre("a", "d", "c"));
}

TEST_F(BridgeDispatch, AGoneTargetIsNeverReached) {
  auto kept = Receiver::make();
  {
    // Destroyed before the message arrives.
    auto gone = Receiver::make();
    registerOn(gone.get(), "early");
  }
  game::handleHostMessageText(R"({"calling_method_name":"early"})");
  // Destroyed after the message queued its action, before the action update.
  auto late = Receiver::make();
  registerOn(late.get(), "late");
  game::handleHostMessageText(R"({"calling_method_name":"late","calling_method_params":[1]})");
  // Drops the only strong reference while the queued action still waits, so that action must not
  // keep or use a bare pointer to the receiver.
  late = {};
  frame();
  // The registration of the destroyed receiver stays in the list, but its target reads as null
  // instead of dangling.
  EXPECT_EQ(NDKHelper::getSelectorList().at(0).getTarget(), nullptr);
  // The action for the late receiver must not linger in the manager after its target has gone.
  EXPECT_EQ(actions.size(), 0u);
}

TEST_F(BridgeDispatch, OddEnvelopesAreDroppedWithoutCallingAnything) {
  auto r = Receiver::make();
  registerOn(r.get());
  const char* texts[] = {
      R"({"calling_method_name":"unknown"})",         // no registration: silent
      R"({"calling_method_name":"onCloseReturnX"})",  // names compare exactly
      R"({"calling_method_params":{"bundleid":"5"}})",
      R"({"calling_method_name":7})",
      R"({"calling_method_name":null})",
      R"(["onCloseReturn"])",
      R"("onCloseReturn")",
      R"({"calling_method_name":"onClose\u0000Return"})",
  };
  for (const char* text : texts) game::handleHostMessageText(text);
  frame();
  EXPECT_TRUE(r->calls.empty());
  EXPECT_TRUE(channel.sent.empty());
  EXPECT_FALSE(store.hasKey("adData"));
  // Eight messages give five errors: a well-formed name that nobody registered, as in the first
  // text, is no error.
  EXPECT_EQ(errors.size(), 5u) << "each message without a usable name is reported";
}

TEST_F(BridgeDispatch, ParseErrorsGoToStandardErrorWithTheirLine) {
  auto r = Receiver::make();
  registerOn(r.get());
  const std::pair<std::string, std::string> cases[] = {
      {"", "error: on line 1: "},
      {"{\n\"calling_method_name\":\n}", "error: on line 3: "},
      {std::string("{\"calling_method_name\":\"onCloseReturn\"}\0", 40), "error: on line 1: NUL byte"},
      {"{\"calling_method_name\":\"onClose\xff\"}", "error: on line 1: "},
  };
  for (const auto& [text, prefix] : cases) {
    // Capturing anew for each text ties each prefix to its own message.
    testing::internal::CaptureStderr();
    game::handleHostMessageText(text);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::StartsWith(prefix)) << text;
    EXPECT_THAT(err, testing::EndsWith("\n"));
  }
  frame();
  EXPECT_TRUE(r->calls.empty());
}

}  // namespace
}  // namespace bridgetest
