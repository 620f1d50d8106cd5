// SDL2_mixer on the dummy driver: MP3 effects and music really play and stop.
#include <SDL_mixer.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SdlMixerAudioEngine.h"
#include "tests/render/Mp3Fixture.h"
#include "tests/render/TempDir.h"

namespace rendertest {
namespace {

using ::testing::HasSubstr;

// Writes short MP3 tones into a temp directory and plays them through the real mixer. Trace lines
// are collected so that tests can compare what was reported with what is playing.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before create(), which needs the driver choice. The final 0 keeps a driver already
    // set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::create_directories(dir.file("sounds"));
    ASSERT_TRUE(writeToneMp3(dir.file("sounds/beep.mp3"), 0.3f, 880));
    ASSERT_TRUE(writeToneMp3(dir.file("sounds/music.mp3"), 1.0f, 440));
    // Attached before the engine is created, so the tests can rely on lines[0] being the first
    // traced event.
    trace.addListener([this](std::string_view, const std::string& line) { lines.push_back(line); });
    audio = engine::SdlMixerAudioEngine::create(files, &trace);
    ASSERT_TRUE(audio);
  }

  // Declaration order matters: files is built from dir, and audio, which is given files and trace,
  // is declared last and so destroyed first.
  TempDir dir;
  engine::FileUtils files{dir.path(), dir.path() + "/writable"};
  engine::Trace trace;
  std::vector<std::string> lines;
  std::unique_ptr<engine::SdlMixerAudioEngine> audio;
};

TEST_F(AudioTest, BusyLevelGetsEveryEffectWithUniqueIdsAndStopAllSilencesThem) {
  const int count = 3 * audio->channelCount();  // more than the initial pool holds
  std::set<unsigned> ids;
  for (int i = 0; i < count; ++i) {
    // The effects loop, so none can end by itself before the counts are checked. The fourth
    // argument cycles through -1, 0 and 1.
    unsigned id = audio->playEffect("sounds/beep.mp3", true, 1.0f, (i % 3) - 1.0f, 0.5f);
    ASSERT_NE(id, 0u) << "effect " << i << " was dropped";
    ids.insert(id);
  }
  // A set drops duplicates, so a repeated id would make it smaller than count.
  EXPECT_EQ(int(ids.size()), count);
  EXPECT_EQ(audio->playingEffectCount(), count);
  EXPECT_GE(audio->channelCount(), count);

  audio->stopAllEffects();
  EXPECT_EQ(audio->playingEffectCount(), 0);
  // Asks SDL_mixer directly for the number of active channels, independently of the engine's own
  // bookkeeping.
  EXPECT_EQ(Mix_Playing(-1), 0);
  for (unsigned id : ids) EXPECT_FALSE(audio->isEffectPlaying(id));
  // One line per effect plus a single line for the stop, however many effects it ended.
  ASSERT_EQ(int(lines.size()), count + 1);
  EXPECT_THAT(lines[0], HasSubstr("\"ev\":\"effect\",\"file\":\"sounds/beep.mp3\",\"loop\":true,\"id\":"));
  EXPECT_THAT(lines.back(), HasSubstr("\"ev\":\"effects_stop\""));
}

TEST_F(AudioTest, StopEffectStopsOnlyItsOwnSoundEvenAfterTheChannelIsReused) {
  unsigned a = audio->playEffect("sounds/beep.mp3", true, 1, 0, 1);
  unsigned b = audio->playEffect("sounds/beep.mp3", true, 1, 0, 1);
  audio->stopEffect(a);
  EXPECT_FALSE(audio->isEffectPlaying(a));
  EXPECT_TRUE(audio->isEffectPlaying(b));
  unsigned c = audio->playEffect("sounds/beep.mp3", true, 1, 0, 1);  // takes a's channel
  EXPECT_NE(c, a);
  audio->stopEffect(a);  // stale id: must not silence c
  EXPECT_TRUE(audio->isEffectPlaying(c));
  // b and c are left, both looping.
  EXPECT_EQ(audio->playingEffectCount(), 2);
  // The stop with the stale id is traced too; otherwise the last line would be the start of c.
  EXPECT_THAT(lines.back(), HasSubstr("\"ev\":\"effect_stop\",\"id\":" + std::to_string(a)));
}

TEST_F(AudioTest, MusicLoopsStopsAndKeepsItsVolume) {
  audio->playBackgroundMusic("sounds/music.mp3", true);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->setBackgroundMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
  // Passing -1 only queries the volume. MIX_MAX_VOLUME is 128, so a level of 0.5 becomes 64.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  audio->setBackgroundMusicVolume(3.0f);  // out of range clamps
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);

  audio->stopAllEffects();  // effects only
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->playBackgroundMusic("sounds/music.mp3", false);  // kept data plays again
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->stopBackgroundMusic(true);
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());

  EXPECT_THAT(lines.front(), HasSubstr("\"ev\":\"music\",\"action\":\"play\",\"file\":\"sounds/music.mp3\""));
  // The volume change is the second event, directly after the play line, and it names the current
  // music file.
  EXPECT_THAT(lines[1], HasSubstr("\"action\":\"volume\",\"file\":\"sounds/music.mp3\",\"value\":0.5"));
}

TEST_F(AudioTest, MissingOrBrokenFilesLogAnErrorAndPlayNothing) {
  std::ofstream(dir.file("sounds/broken.mp3")) << "this is not audio";
  std::vector<std::string> errors;
  // The sink refers to the local vector, so it is removed below, before errors goes out of scope.
  int sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
    if (level == engine::LogLevel::Error) errors.push_back(text);
  });
  for (const char* name : {"sounds/missing.mp3", "sounds/broken.mp3"}) {
    errors.clear();
    EXPECT_EQ(audio->playEffect(name, false, 1, 0, 1), 0u) << name;
    audio->playBackgroundMusic(name, true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << name;
    // One error from the effect and one from the music, in that order. The ASSERT also protects
    // the two index accesses that follow.
    ASSERT_EQ(errors.size(), 2u) << name;
    EXPECT_THAT(errors[0], HasSubstr(name));
    EXPECT_THAT(errors[1], HasSubstr(name));
  }
  engine::removeLogSink(sink);
  EXPECT_EQ(audio->playingEffectCount(), 0);
  // A failed start must not be traced as an effect, or the trace would report a sound that never
  // played.
  for (const auto& line : lines) EXPECT_THAT(line, ::testing::Not(HasSubstr("\"ev\":\"effect\"")));
}

}  // namespace
}  // namespace rendertest
