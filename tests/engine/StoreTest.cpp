#include <gtest/gtest.h>
#include <jansson.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/FileKeyValueStore.h"
#include "engine/services/MemoryKeyValueStore.h"

namespace fs = std::filesystem;
using engine::FileKeyValueStore;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mox-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (engine::isError(level)) errors_.push_back(text);
    });
  }
  void TearDown() override {
    engine::removeLogSink(sink_);
    fs::remove_all(dir_);
  }
  std::string file() const { return dir_ + "/settings.json"; }
  void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
  int sink_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(StoreTest, ValuesKeepTheirTypeAcrossARestart) {
  {
    FileKeyValueStore store(dir_);
    store.setBoolForKey("soundState", false);
    store.setIntegerForKey("useCase", -7);
    store.setStringForKey("rulesMetaResponce", "a|b=on|\"quoted\"\n");
    store.setStringForKey("raw", std::string("\xff\xfe\0x", 4));  // not UTF-8, embedded NUL
    store.setBoolForKey("soundState", true);                      // overwrite
  }
  FileKeyValueStore store(dir_);
  EXPECT_TRUE(store.getBoolForKey("soundState"));
  EXPECT_EQ(store.getIntegerForKey("useCase"), -7);
  EXPECT_EQ(store.getStringForKey("rulesMetaResponce"), "a|b=on|\"quoted\"\n");
  EXPECT_EQ(store.getStringForKey("raw"), std::string("\xff\xfe\0x", 4));
  EXPECT_FALSE(store.hasKey("missing"));
  EXPECT_EQ(store.getStringForKey("missing", "NULL"), "NULL");
  EXPECT_EQ(store.getIntegerForKey("missing", 5), 5);
  // Cross-type reads: bool and int convert, a string read as a number gives the default.
  EXPECT_EQ(store.getIntegerForKey("soundState"), 1);
  EXPECT_EQ(store.getIntegerForKey("rulesMetaResponce", 9), 9);
  EXPECT_EQ(store.getStringForKey("useCase", "d"), "d");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(StoreTest, CorruptOrUnreadableFileIsLoggedKeptAsideAndTheStoreStartsEmpty) {
  const std::vector<std::string> bad = {"{\"soundState\": tr", "[1, 2]", "\x01\x02garbage", ""};
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    errors_.clear();
    fs::remove(file() + ".corrupt");
    writeFile(file(), text);
    FileKeyValueStore store(dir_);
    EXPECT_FALSE(store.hasKey("soundState"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(file()), std::string::npos) << errors_[0];
    EXPECT_EQ(readFile(file() + ".corrupt"), text);
    // The store works on: the next write gives a sound file again.
    store.setIntegerForKey("load", 3);
    EXPECT_EQ(FileKeyValueStore(dir_).getIntegerForKey("load"), 3);
    fs::remove(file());
  }
  // A directory where the file should be is unreadable, not a crash.
  errors_.clear();
  fs::create_directory(file());
  FileKeyValueStore store(dir_);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(file()), std::string::npos);
}

TEST_F(StoreTest, UnsupportedValuesAreSkippedWithAnErrorAndTheRestLoads) {
  writeFile(file(), R"({"a": 1.5, "b": [1], "c": true, "d": 99999999999})");
  FileKeyValueStore store(dir_);
  EXPECT_TRUE(store.getBoolForKey("c"));
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_FALSE(store.hasKey("b"));
  EXPECT_FALSE(store.hasKey("d"));
  EXPECT_EQ(errors_.size(), 3u);
}

// A writer killed at any moment leaves a file that parses and holds one whole value.
TEST_F(StoreTest, KilledWriterLeavesAConsistentFile) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::setLogToStderr(false);
    FileKeyValueStore store(dir_);
    for (int i = 1;; ++i) {
      store.setIntegerForKey("n", i);
      store.setStringForKey("block", std::string(4096, char('a' + i % 26)));
    }
  }
  // Let the child write a while (bounded), then kill it mid-stride.
  for (int tries = 0; tries < 1000; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    json_t* root = json_load_file(file().c_str(), 0, nullptr);
    json_int_t n = root ? json_integer_value(json_object_get(root, "n")) : 0;
    json_decref(root);
    if (n >= 30) break;
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  json_error_t error;
  json_t* root = json_load_file(file().c_str(), 0, &error);
  ASSERT_NE(root, nullptr) << error.text;
  json_decref(root);
  FileKeyValueStore store(dir_);
  EXPECT_TRUE(errors_.empty());
  int n = store.getIntegerForKey("n");
  EXPECT_GE(n, 30);
  std::string block = store.getStringForKey("block");
  ASSERT_EQ(block.size(), 4096u);
  EXPECT_EQ(block.find_first_not_of(block[0]), std::string::npos);
  // The block is written right after n: it belongs to n or to the write before it.
  char expected = char('a' + n % 26), previous = char('a' + (n + 25) % 26);
  EXPECT_TRUE(block[0] == expected || block[0] == previous) << n << " " << block[0];
}

TEST_F(StoreTest, WritesEmitStoreTraceEventsWithTypedValues) {
  engine::Trace trace;
  std::vector<std::string> lines;
  trace.addListener([&](std::string_view kind, const std::string& line) { lines.push_back(line); });
  engine::Context context;
  context.trace = &trace;
  engine::ScopedContext scoped(context);
  engine::MemoryKeyValueStore store;
  store.setBoolForKey("scaleY", false);
  store.setIntegerForKey("adData", 100);
  store.setStringForKey("exitImagePath", "NULL");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"t":0.0000,"ev":"store","key":"scaleY","value":false})");
  EXPECT_EQ(lines[1], R"({"t":0.0000,"ev":"store","key":"adData","value":100})");
  EXPECT_EQ(lines[2], R"({"t":0.0000,"ev":"store","key":"exitImagePath","value":"NULL"})");
}

}  // namespace
