#include <gtest/gtest.h>
#include <jansson.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/FileKeyValueStore.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "tests/engine/ScratchDirTest.h"

namespace fs = std::filesystem;
using engine::FileKeyValueStore;

namespace {

class StoreTest : public enginetest::ScratchDirTest {
 protected:
  std::string file() const { return dir_ + "/settings.json"; }
};

TEST_F(StoreTest, ValuesKeepTheirTypeAcrossARestart) {
  {
    FileKeyValueStore store(dir_);
    store.setBoolForKey("soundState", false);
    store.setIntegerForKey("useCase", -7);
    store.setStringForKey("rulesMetaResponce", "a|b=on|\"quoted\"\n");
    store.setStringForKey("raw", std::string("\xff\xfe\0x", 4));  // not UTF-8, embedded NUL
    store.setStringForKey("nul", std::string("\xdf\x8e\0x", 4));  // UTF-8 with an embedded NUL
    store.setBoolForKey("soundState", true);                      // overwrite
  }
  FileKeyValueStore store(dir_);
  EXPECT_TRUE(store.getBoolForKey("soundState"));
  EXPECT_EQ(store.getIntegerForKey("useCase"), -7);
  EXPECT_EQ(store.getStringForKey("rulesMetaResponce"), "a|b=on|\"quoted\"\n");
  EXPECT_EQ(store.getStringForKey("raw"), std::string("\xff\xfe\0x", 4));
  EXPECT_EQ(store.getStringForKey("nul"), std::string("\xdf\x8e\0x", 4));
  EXPECT_FALSE(store.hasKey("missing"));
  EXPECT_EQ(store.getStringForKey("missing", "NULL"), "NULL");
  EXPECT_EQ(store.getIntegerForKey("missing", 5), 5);
  // Cross-type reads: bool and int convert, a string read as a number gives the default.
  EXPECT_EQ(store.getIntegerForKey("soundState"), 1);
  EXPECT_EQ(store.getIntegerForKey("rulesMetaResponce", 9), 9);
  EXPECT_EQ(store.getStringForKey("useCase", "d"), "d");
  EXPECT_TRUE(errors_.empty());
}

// Each corrupt file is kept under the next number (the oldest goes when all are taken),
// named corrupt in the error line, and the store starts empty and works on.
TEST_F(StoreTest, CorruptFilesAreLoggedKeptAsideNumberedAndTheStoreStartsEmpty) {
  const std::vector<std::string> bad = {"{\"soundState\": tr", "[1, 2]",       "\x01\x02garbage", "",
                                        "{\"a\": 1} trailing", "{\"load\": 1,"};
  ASSERT_GT(bad.size(), std::size_t(FileKeyValueStore::kKeptCopies));
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    errors_.clear();
    writeFile(file(), text);
    FileKeyValueStore store(dir_);
    EXPECT_FALSE(store.hasKey("soundState"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(file() + " is corrupt"), std::string::npos) << errors_[0];
    // The store works on: the next write gives a sound file again.
    store.setIntegerForKey("load", 3);
    EXPECT_EQ(FileKeyValueStore(dir_).getIntegerForKey("load"), 3);
    fs::remove(file());
  }
  // The last five kept, oldest first.
  const int kept = FileKeyValueStore::kKeptCopies;
  for (int n = 1; n <= kept; ++n) {
    EXPECT_EQ(readFile(file() + ".corrupt." + std::to_string(n)), bad[bad.size() - kept + n - 1]) << n;
  }
  EXPECT_FALSE(fs::exists(file() + ".corrupt." + std::to_string(kept + 1)));
}

TEST_F(StoreTest, AnUnreadableFileIsReportedAsUnreadableAndKeptAside) {
  // A directory where the file should be cannot be read.
  fs::create_directory(file());
  std::ofstream(file() + "/inside") << "kept";
  FileKeyValueStore store(dir_);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(file() + " is unreadable"), std::string::npos) << errors_[0];
  EXPECT_EQ(errors_[0].find("corrupt"), std::string::npos) << errors_[0];
  EXPECT_EQ(readFile(file() + ".unreadable.1/inside"), "kept");
  store.setBoolForKey("soundState", false);
  EXPECT_FALSE(FileKeyValueStore(dir_).getBoolForKey("soundState", true));
  // A FIFO in the file's place neither blocks the start nor counts as corrupt.
  fs::remove(file());
  ASSERT_EQ(mkfifo(file().c_str(), 0644), 0);
  errors_.clear();
  FileKeyValueStore afterFifo(dir_);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(file() + " is unreadable"), std::string::npos) << errors_[0];
}

// A settings file far over any legitimate size is not loaded (nor rewritten at each
// write): it is corrupt, kept aside, and the store starts empty.
TEST_F(StoreTest, AHugeFileIsRefusedAsCorrupt) {
  std::string huge =
      "{\"soundState\": false, \"pad\": \"" + std::string(FileKeyValueStore::kMaxFileBytes, 'x') + "\"}";
  writeFile(file(), huge);
  FileKeyValueStore store(dir_);
  EXPECT_FALSE(store.hasKey("soundState"));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(file() + " is corrupt"), std::string::npos) << errors_[0];
  EXPECT_EQ(fs::file_size(file() + ".corrupt.1"), huge.size());
  store.setIntegerForKey("load", 5);
  EXPECT_LT(fs::file_size(file()), 100u);
  // Just under the bound still loads.
  std::string large = "{\"pad\": \"" + std::string(FileKeyValueStore::kMaxFileBytes - 20, 'y') + "\"}";
  writeFile(file(), large);
  errors_.clear();
  EXPECT_EQ(FileKeyValueStore(dir_).getStringForKey("pad").size(), FileKeyValueStore::kMaxFileBytes - 20);
  EXPECT_TRUE(errors_.empty());
}

// The temporary file never writes through a link nor into an entry that was there: a
// planted symbolic or hard link to a file outside leaves that file untouched.
TEST_F(StoreTest, TheWriterNeverWritesThroughALinkLeftAtTheTemporaryName) {
  const std::string outside = dir_ + "-outside";
  struct Plant {
    const char* name;
    std::function<void()> make;
  };
  const std::string tmp = file() + ".tmp";
  const Plant plants[] = {
      {"symbolic link", [&] { fs::create_symlink(outside, tmp); }},
      {"dangling symbolic link", [&] { fs::create_symlink(outside + "-none", tmp); }},
      {"hard link", [&] { fs::create_hard_link(outside, tmp); }},
      {"stale file", [&] { writeFile(tmp, "half a write"); }},
  };
  FileKeyValueStore store(dir_);
  int value = 0;
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.name);
    writeFile(outside, "precious");
    p.make();
    store.setIntegerForKey("n", ++value);
    EXPECT_EQ(readFile(outside), "precious");
    EXPECT_FALSE(fs::exists(outside + "-none"));
    EXPECT_EQ(FileKeyValueStore(dir_).getIntegerForKey("n"), value);
    EXPECT_FALSE(fs::is_symlink(file()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  fs::remove(outside);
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
