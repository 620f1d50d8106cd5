// The generator on a small source tree: sizes, sound lengths, particle keys, caching and
// deterministic output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The build passes MOX_BUILD_DIR in as a string literal, so adjacent literals join into the path
// of the built tool that these tests run.
const std::string kGenerator = MOX_BUILD_DIR "/tools/mox_assetgen";

// Reads the bytes unchanged, since the tests compare outputs exactly. A file that cannot be opened
// reads as an empty string, which pngSize then reports as {0, 0}.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the parent directories and replaces earlier content. The temporary stream closes at the
// end of the statement, so the text is on disk before the generator starts.
void writeAll(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Width and height from the PNG header.
std::pair<int, int> pngSize(const fs::path& p) {
  std::string s = readAll(p);
  // The height ends at byte 23, after the 8-byte signature, the chunk's length and type, and the
  // width, so 24 bytes must be present before be32 may index them.
  if (s.size() < 24 || s.compare(1, 3, "PNG") != 0) return {0, 0};
  // PNG stores numbers with the high byte first. The casts keep a byte above 127 from turning
  // negative before it is shifted.
  auto be32 = [&](std::size_t at) {
    return int((unsigned char)s[at] << 24 | (unsigned char)s[at + 1] << 16 | (unsigned char)s[at + 2] << 8 |
               (unsigned char)s[at + 3]);
  };
  return {be32(16), be32(20)};
}

class AssetGen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test its own tree, so tests running in parallel
    // processes do not clear each other's files.
    base_ = fs::temp_directory_path() / ("mox_gen_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    // The {1..3} range in one source line stands for three outputs, 1.png to 3.png.
    writeAll(base_ / "src/images.txt",
             "# test images\nmisc/home.png 70x50 3a7bd5 round\nmisc/n/{1..3}.png 40x40 ffcc00 circle\n"
             "particles/spark.png 16x16 ffffff circle -\n");
    writeAll(base_ / "src/sounds.txt",
             "sounds/tap.mp3\nsounds/a/speaking/start.mp3\nsounds/Pencil Sounds.mp3\n");
    writeAll(base_ / "src/particles.txt",
             "particles/p.plist\n  maxParticles 12\n  textureFileName spark.png\n");
    writeAll(base_ / "src/files/scenes/a.csb", "{\"format\": \"moxelund-scene\"}\n");
  }
  void TearDown() override { fs::remove_all(base_); }

  // Runs the generator into out; returns its exit status and fills its output.
  int run(const std::string& out, std::string& log) {
    // The quotes keep paths with spaces whole, and 2>&1 brings error messages into the pipe, which
    // otherwise carries standard output alone.
    std::string cmd = "'" + kGenerator + "' --src '" + (base_ / "src").string() + "' --out '" +
                      (base_ / out).string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    log.clear();
    while (fgets(buf, sizeof buf, p)) log += buf;
    // This is the wait status from pclose, not the bare exit code, so callers compare it only with
    // 0.
    return pclose(p);
  }
  fs::path base_;
};

TEST_F(AssetGen, MakesEveryKindAtItsAuthoredShape) {
  std::string log;
  ASSERT_EQ(run("out", log), 0) << log;
  fs::path out = base_ / "out";
  EXPECT_EQ(pngSize(out / "misc/home.png"), std::make_pair(70, 50));
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(pngSize(out / ("misc/n/" + std::to_string(i) + ".png")), std::make_pair(40, 40));
  // Constant bit rate, so the file size measures the length: a spoken line outlasts an effect.
  auto effect = fs::file_size(out / "sounds/tap.mp3"),
       spoken = fs::file_size(out / "sounds/a/speaking/start.mp3");
  EXPECT_GT(effect, 0u);
  EXPECT_GT(spoken, 2 * effect);
  EXPECT_TRUE(fs::exists(out / "sounds/Pencil Sounds.mp3"));
  std::string plist = readAll(out / "particles/p.plist");
  // The generator picks the plist type by key: 12 becomes an integer and spark.png a string. The
  // duration key checked below is not in the source, so it must be filled in.
  EXPECT_THAT(plist, HasSubstr("<key>maxParticles</key>\n\t<integer>12</integer>"));
  EXPECT_THAT(plist, HasSubstr("<key>textureFileName</key>\n\t<string>spark.png</string>"));
  EXPECT_THAT(plist, HasSubstr("<key>duration</key>"));
  // Files under src/files arrive byte for byte, with the src/files prefix dropped.
  EXPECT_EQ(readAll(out / "scenes/a.csb"), "{\"format\": \"moxelund-scene\"}\n");
}

TEST_F(AssetGen, SecondRunRewritesNothingAndAChangeOnlyItsOutput) {
  std::string log;
  ASSERT_EQ(run("out", log), 0) << log;
  fs::path out = base_ / "out";
  auto homeTime = fs::last_write_time(out / "misc/home.png");
  auto tapTime = fs::last_write_time(out / "sounds/tap.mp3");
  ASSERT_EQ(run("out", log), 0) << log;
  EXPECT_THAT(log, HasSubstr("0 made"));
  EXPECT_EQ(fs::last_write_time(out / "misc/home.png"), homeTime);

  // Changes the width of home.png, drops the misc/n line and keeps the spark line as it was, so
  // exactly one output has to be made again.
  writeAll(base_ / "src/images.txt",
           "misc/home.png 80x50 3a7bd5 round\nparticles/spark.png 16x16 ffffff circle -\n");
  ASSERT_EQ(run("out", log), 0) << log;
  EXPECT_THAT(log, HasSubstr("1 made"));
  EXPECT_EQ(pngSize(out / "misc/home.png"), std::make_pair(80, 50));
  EXPECT_EQ(fs::last_write_time(out / "sounds/tap.mp3"), tapTime);
  EXPECT_FALSE(fs::exists(out / "misc/n/2.png")) << "an output whose source line went away is removed";
}

TEST_F(AssetGen, SameSourcesGiveTheSameBytes) {
  std::string log;
  ASSERT_EQ(run("one", log), 0) << log;
  // A second output directory forces a full build; running into the first one again would find
  // everything already made.
  ASSERT_EQ(run("two", log), 0) << log;
  for (const char* f :
       {"misc/home.png", "sounds/tap.mp3", "sounds/a/speaking/start.mp3", "particles/p.plist"})
    EXPECT_EQ(readAll(base_ / "one" / f), readAll(base_ / "two" / f)) << f;
  // Two sounds with different names must differ, so equal bytes above cannot come from one fixed
  // sound written everywhere.
  EXPECT_NE(readAll(base_ / "one/sounds/tap.mp3"), readAll(base_ / "one/sounds/Pencil Sounds.mp3"));
}

TEST_F(AssetGen, BadSourceLineFailsWithItsPlace) {
  writeAll(base_ / "src/images.txt", "misc/ok.png 10x10 ffffff\nmisc/bad.png 10by10 ffffff\n");
  std::string log;
  EXPECT_NE(run("out", log), 0);
  EXPECT_THAT(log, HasSubstr("images.txt:2: bad size '10by10'"));
  // The image list is made valid again so that the run gets as far as the misspelt particle key.
  writeAll(base_ / "src/images.txt", "misc/ok.png 10x10 ffffff\n");
  writeAll(base_ / "src/particles.txt", "particles/p.plist\n  maxParticle 12\n");
  EXPECT_NE(run("out", log), 0);
  EXPECT_THAT(log, HasSubstr("unknown particle key 'maxParticle'"));
}

}  // namespace
