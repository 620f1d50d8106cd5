// The asset check on the generated set, and on copies of it with one thing broken.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/assetcheck/AssetCheck.h"

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// The build defines both macros as string literals, which the compiler joins with the text after
// them.
const std::string kGenerated = MOX_BUILD_DIR "/assets";
const std::string kManifest = MOX_SOURCE_DIR "/assets/manifest";

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// check reads it.
void writeAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(AssetCheck, GeneratedSetHasEveryNameTheScreensUse) {
  assetcheck::CheckResult r = assetcheck::checkAssets(kGenerated, kManifest);
  EXPECT_TRUE(r.ok()) << joined(r.problems);
  // These lower bounds catch a check that finds no problems because it looked at too little;
  // adding screens or scene files does not break them.
  EXPECT_GE(r.screens, 10);
  EXPECT_GE(r.sceneFiles, 18);
}

// One edit of a copy of the generated set and the line the check must report for it.
struct Breakage {
  // Also becomes the test's name, so it must stay unique once other characters have turned into
  // underscores.
  const char* what;
  const char* file;  // relative to the asset root
  const char* from;  // text replaced in it; empty deletes the file
  const char* to;
  // Part of a problem line, not necessarily the whole of it.
  const char* report;
};

// GoogleTest finds this by argument type and prints the label instead of the struct's raw bytes.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.what; }

// Gives each case its own copy of the generated set, so an edit never reaches the original or
// another case.
class BrokenSet : public ::testing::TestWithParam<Breakage> {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name contains a slash, as in IsReportedWithScreenAndName/node, which
    // would otherwise name a nested folder.
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = fs::temp_directory_path() / ("mox_assets_" + std::to_string(::getpid()) + "_" + name);
    // Clears what an aborted run with the same process id may have left; copying onto existing
    // files would fail.
    fs::remove_all(root_);
    fs::copy(kGenerated, root_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_P(BrokenSet, IsReportedWithScreenAndName) {
  const Breakage& b = GetParam();
  fs::path file = root_ / b.file;
  // Without this stop, a case whose file is no longer generated could pass without testing its own
  // edit.
  ASSERT_TRUE(fs::exists(file)) << file;
  if (std::string(b.from).empty()) {
    fs::remove(file);
  } else {
    std::string text = readAll(file);
    auto at = text.find(b.from);
    // Likewise, text that is no longer in the file must fail here instead of leaving the copy
    // unbroken.
    ASSERT_NE(at, std::string::npos) << b.from << " not in " << b.file;
    // Only the first match is changed. In the node case "watch" becomes "clock" in the scene while
    // the manifest still asks for 'watch', so that node is reported missing.
    text.replace(at, std::strlen(b.from), b.to);
    writeAll(file, text);
  }
  assetcheck::CheckResult r = assetcheck::checkAssets(root_.string(), kManifest);
  EXPECT_FALSE(r.ok());
  // One matching line is enough, as a single edit may cause several problems.
  EXPECT_THAT(r.problems, Contains(HasSubstr(b.report))) << joined(r.problems);
}

// The search texts must match the generated files to the exact space and quote. The edited file
// can differ from the reported one: the bone child is renamed in girlSkeleton.csb, but the report
// names gamePlayScene2.csb, which embeds it.
const Breakage kBreakages[] = {
    {"node", "scenes/gamePlayScene2.csb", "\"name\": \"watch\"", "\"name\": \"clock\"",
     "GamePlaySceneSecond: missing node 'watch' in gamePlayScene2.csb"},
    {"bone child inside an embedded skeleton", "Armatures/girlSkeleton.csb", "\"name\": \"cleanTeeth\"",
     "\"name\": \"teeth\"",
     "GamePlaySceneSecond: missing node 'girl1/mainBone/headBone/cleanTeeth' in gamePlayScene2.csb"},
    {"level button kind", "scenes/selection.csb", "\"kind\": \"button\", \"name\": \"Button_3\"",
     "\"kind\": \"sprite\", \"name\": \"Button_3\"",
     "GamePlaySceneSelection: node 'bg/Button_3' in selection.csb is a sprite, not a button"},
    {"animation", "scenes/selection.csb", "\"name\": \"zoomOut\"", "\"name\": \"zoom\"",
     "GamePlaySceneSelection: missing animation 'zoomOut' in selection.csb"},
    {"character timeline on the wrong skeleton", "scenes/gamePlayScene2.csb",
     "\"file\": \"girlSkeleton.csb\"", "\"file\": \"boySkeleton.csb\"",
     "GamePlaySceneSecond: timeline girlSkeleton.csb animates"},
    {"sound", "sounds/welcome.mp3", "", "", "MainMenu: missing sound 'sounds/welcome.mp3'"},
    {"number image", "starsPop/levelupNumebrs/8.png", "", "",
     "LevelUp: missing image 'levelupNumebrs/8.png'"},
    {"image a scene file uses", "misc/gp2/bed.png", "", "", "\"bed\": missing image 'gp2/bed.png'"},
    {"particle texture", "particles/star.png", "", "",
     "missing image 'star.png' (texture of particles/explosion.plist)"},
    {"malformed embedded scene file", "scenes/title.csb", "\"root\"", "\"root\" [",
     "MainMenu: scene file 'title.csb' is missing or broken"},
    {"particle file", "promotion/Adloading/title.plist", "<dict>", "<dict><key>",
     "loadAd: particle file 'Adloading/title.plist'"},
};

INSTANTIATE_TEST_SUITE_P(AssetCheck, BrokenSet, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so "level
                           // button kind" becomes level_button_kind.
                           for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

TEST(AssetCheck, BadManifestLinesAndRootsAreReported) {
  fs::path dir = fs::temp_directory_path() / ("mox_manifest_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  writeAll(dir / "Odd.txt", "# a screen\nwidget main.csb thing\nnode main.csb\n");
  assetcheck::CheckResult r = assetcheck::checkAssets(kGenerated, dir.string());
  // The folder can go before the expectations, since r already holds the results.
  fs::remove_all(dir);
  EXPECT_THAT(r.problems, Contains(HasSubstr("Odd.txt:2: unknown entry 'widget'")));
  EXPECT_THAT(r.problems, Contains(HasSubstr("Odd.txt:3: 'node' needs 2 arguments")));

  // A missing root must come back as a problem line, not as an exception.
  r = assetcheck::checkAssets("/nonexistent/assets", kManifest);
  EXPECT_THAT(r.problems, Contains(HasSubstr("asset root '/nonexistent/assets' is not a directory")));
}

}  // namespace
