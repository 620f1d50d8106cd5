// Every file of JSONTestSuite through the incoming entry: nothing crashes or leaks,
// rejected texts give the parse-error line, accepted ones reach the dispatch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BridgeFixture.h"
#include "engine/core/Log.h"
#include "game/bridge/HostMessageEntry.h"

namespace bridgetest {
namespace {

namespace fs = std::filesystem;

const fs::path kSuite = fs::path(MOX_SOURCE_DIR) / ".." / "shared" / "testdata" / "JSONTestSuite";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class BridgeJsonSuite : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    if (!fs::is_directory(kSuite)) GTEST_SKIP() << "JSONTestSuite not found at " << kSuite;
    engine::setLogToStderr(false);
    sink = engine::addLogSink([this](engine::LogLevel, const std::string&) { ++logged; });
    receiver = Receiver::make();
    game::NDKHelper::AddSelector("suite", "probe", game::bridgeSelector(&Receiver::onMessage),
                                 receiver.get());
  }
  void TearDown() override {
    engine::removeLogSink(sink);
    engine::setLogToStderr(true);
    BridgeTest::TearDown();
  }
  // Feeds text; returns what went to standard error.
  std::string feed(const std::string& text) {
    testing::internal::CaptureStderr();
    game::handleHostMessageText(text);
    return testing::internal::GetCapturedStderr();
  }

  engine::RefPtr<Receiver> receiver;
  int sink = 0;
  int logged = 0;
};

TEST_F(BridgeJsonSuite, EveryFileIsHandled) {
  int files = 0;
  for (const char* dir : {"test_parsing", "test_transform"}) {
    for (const auto& entry : fs::directory_iterator(kSuite / dir)) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      const std::string text = readFile(entry.path());
      ++files;
      logged = 0;
      std::string err = feed(text);
      if (name.starts_with("n_")) {
        EXPECT_THAT(err, testing::ContainsRegex("^error: on line [0-9]+: "));
        EXPECT_THAT(err, testing::EndsWith("\n"));
      } else if (name.starts_with("y_") && name != "y_object_escaped_null_in_key.json") {
        // The parser cannot hold a NUL in an object key, so that one file is refused.
        EXPECT_EQ(err, "");
        EXPECT_EQ(logged, 1) << "the dispatch reports the missing message name";
        // The same value as parameters reaches a callback, converted.
        std::size_t before = receiver->calls.size();
        feed(R"({"calling_method_name":"probe","calling_method_params":)" + text + "}");
        frame();
        EXPECT_EQ(receiver->calls.size(), before + 1);
      }
    }
  }
  EXPECT_GT(files, 300);
}

}  // namespace
}  // namespace bridgetest
