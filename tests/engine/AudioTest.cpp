/*
 * Checks what RecordingAudioEngine returns, remembers and traces when sounds are played, stopped
 * or missing. The fixture makes a temporary directory with two sound files, collects trace lines
 * through a listener and error messages through a log sink. Each test builds its own engine on
 * that directory and compares its state with the collected lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/FileUtils.h"
#include "engine/services/RecordingAudioEngine.h"

namespace fs = std::filesystem;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the Xs, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/mox-audio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ + "/sounds");
    // One byte is enough, since these tests need the file to be found and not decoded.
    std::ofstream(dir_ + "/sounds/pop.mp3") << "x";
    std::ofstream(dir_ + "/sounds/bg.mp3") << "x";
    trace_.addListener([this](std::string_view, const std::string& line) { lines_.push_back(line); });
    sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) errors_.push_back(text);
    });
  }
  void TearDown() override {
    // The sink's callback holds this fixture's pointer, so it must be gone before the fixture is
    // destroyed.
    engine::removeLogSink(sink_);
    fs::remove_all(dir_);
  }
  std::string dir_;
  engine::Trace trace_;
  std::vector<std::string> lines_, errors_;
  int sink_ = 0;
};

TEST_F(AudioTest, EffectIdsAreUniqueFromOneAndAMissingFileGivesZeroAndNoEffectEvent) {
  engine::FileUtils files(dir_, dir_ + "/w");
  files.addSearchPath("sounds");
  engine::RecordingAudioEngine audio(&files, &trace_);
  std::set<unsigned> ids;
  for (int i = 0; i < 50; ++i) ids.insert(audio.playEffect("pop.mp3", i % 2 == 0, 1, 0, 1));
  EXPECT_EQ(ids.size(), 50u);
  // The set is sorted, so its first element is the lowest id handed out. Id 0 is kept for failure.
  EXPECT_EQ(*ids.begin(), 1u);
  EXPECT_EQ(ids.count(0), 0u);

  // Drops the lines of the first 50 effects, so the indexes below start at the next event.
  lines_.clear();
  EXPECT_EQ(audio.playEffect("nothere.mp3", false, 1, 0, 1), 0u);
  EXPECT_TRUE(lines_.empty());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("nothere.mp3"), std::string::npos);
  // Ids keep counting after a failure; stopping one leaves the others.
  unsigned next = audio.playEffect("pop.mp3", true, 1, 0, 1);
  // The failed call used up no id: 50 effects came before, so this one gets 51.
  EXPECT_EQ(next, 51u);
  audio.stopEffect(next);
  EXPECT_FALSE(audio.isEffectPlaying(next));
  EXPECT_TRUE(audio.isEffectPlaying(1));
  audio.stopAllEffects();
  EXPECT_EQ(audio.playingEffectCount(), 0u);
  ASSERT_GE(lines_.size(), 3u);
  // The missing file left no line, so the first one belongs to effect 51.
  EXPECT_EQ(lines_[0], R"({"t":0.0000,"ev":"effect","file":"pop.mp3","loop":true,"id":51})");
  EXPECT_EQ(lines_[1], R"({"t":0.0000,"ev":"effect_stop","id":51})");
  EXPECT_EQ(lines_[2], R"({"t":0.0000,"ev":"effects_stop"})");
}

TEST_F(AudioTest, MusicStateVolumeAndTraceEvents) {
  engine::FileUtils files(dir_, dir_ + "/w");
  files.addSearchPath("sounds");
  engine::RecordingAudioEngine audio(&files, &trace_);
  // Set before any music is chosen, which is why the first traced line has an empty file name.
  audio.setBackgroundMusicVolume(0.0f);
  audio.playBackgroundMusic("bg.mp3", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());  // plays at volume 0, as the sound button expects
  audio.setBackgroundMusicVolume(3.0f);           // clamped
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.playBackgroundMusic("gone.mp3", true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(errors_.size(), 1u);
  // The clamped volume is traced as 1, not 3. The missing file adds an error but no line, so four
  // lines remain.
  const std::vector<std::string> expected = {
      R"({"t":0.0000,"ev":"music","action":"volume","file":"","value":0})",
      R"({"t":0.0000,"ev":"music","action":"play","file":"bg.mp3","value":true})",
      R"({"t":0.0000,"ev":"music","action":"volume","file":"bg.mp3","value":1})",
      R"({"t":0.0000,"ev":"music","action":"stop","file":"bg.mp3","value":null})"};
  EXPECT_EQ(lines_, expected);
  // The call list also keeps the failed play: two volume changes, two plays and one stop.
  EXPECT_EQ(audio.calls().size(), 5u);
  EXPECT_EQ(audio.calls()[1].kind, engine::AudioCall::Kind::PlayMusic);
  EXPECT_TRUE(audio.calls()[1].loop);
}

}  // namespace
