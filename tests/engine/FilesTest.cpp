/*
 * Looks files up by name in a temporary directory tree and checks where they are found. The tree
 * is made before a test and deleted after it. In the search test a file's text names the place it
 * was written to, so the content read back shows which directory won.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/FileUtils.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the pattern must be a modifiable array.
    char pattern[] = "/tmp/mox-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    for (const char* d : {"assets/scenes", "assets/misc", "assets/sounds", "other"})
      fs::create_directories(dir_ + "/" + d);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the text can be read back by the
  // next call. The directory must exist already.
  void put(const std::string& rel, const std::string& text) { std::ofstream(dir_ + "/" + rel) << text; }
  std::string dir_;
};

TEST_F(FilesTest, RootFirstThenSearchPathsInTheOrderAppended) {
  put("assets/main.csb", "root");
  put("assets/scenes/main.csb", "scenes");
  put("assets/scenes/both.png", "scenes");
  put("assets/misc/both.png", "misc");
  put("assets/misc/only.png", "misc");
  put("other/abs.txt", "abs");
  engine::FileUtils files(dir_ + "/assets", dir_ + "/writable");
  files.addSearchPath("scenes");
  files.addSearchPath("misc");
  files.addSearchPath(dir_ + "/other");  // absolute search paths stay as they are

  struct Case {
    const char* name;
    const char* content;  // null: not found
  };
  // `both.png` comes from scenes because that path was added first; `scenes` itself is a
  // directory, which does not count as a file.
  const Case cases[] = {{"main.csb", "root"}, {"both.png", "scenes"},   {"only.png", "misc"},
                        {"abs.txt", "abs"},   {"nothing.png", nullptr}, {"scenes", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = files.getStringFromFile(c.name);
    EXPECT_EQ(files.isFileExist(c.name), c.content != nullptr);
    if (c.content) {
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(*text, c.content);
      EXPECT_EQ(files.fullPathForFilename(c.name).front(), '/');
    } else {
      EXPECT_FALSE(text.has_value());
      EXPECT_EQ(files.fullPathForFilename(c.name), "");
    }
  }
  // Absolute names are used as they are; reordering the paths changes the winner.
  EXPECT_EQ(files.getStringFromFile(dir_ + "/assets/misc/both.png").value_or(""), "misc");
  files.setSearchPaths({"misc", "scenes"});
  EXPECT_EQ(files.getStringFromFile("both.png").value_or(""), "misc");
}

TEST_F(FilesTest, WritableDirectoryIsCreatedAndEndsWithSlash) {
  // Several missing levels are created at once, and the put() below depends on that.
  engine::FileUtils files(dir_ + "/assets", dir_ + "/a/b/writable");
  EXPECT_TRUE(fs::is_directory(dir_ + "/a/b/writable"));
  EXPECT_EQ(files.getWritablePath(), dir_ + "/a/b/writable/");
  // Files in the writable directory are found by absolute path (downloaded images).
  put("a/b/writable/adImage.png", "img");
  EXPECT_EQ(files.getStringFromFile(files.getWritablePath() + "adImage.png").value_or(""), "img");
}

}  // namespace
