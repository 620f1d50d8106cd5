#pragma once
// AudioEngine without a device: records every call and keeps the state a player would
// have, for headless runs and tests. Emits the same trace events as the SDL2_mixer
// backend: effect (only when the file resolves), effect_stop, effects_stop, music.
// A recorded effect counts as playing until it is stopped (sounds have no length here).
#include <set>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"

namespace engine {

class FileUtils;
class Trace;

struct AudioCall {
  enum class Kind { PlayMusic, StopMusic, MusicVolume, PlayEffect, StopEffect, StopAllEffects };
  Kind kind;
  std::string file;   // as the game named it (music and effects)
  bool loop = false;  // play calls
  unsigned id = 0;    // effect id returned or stopped (0: nothing played)
  float value = 0;    // volume for MusicVolume, gain for PlayEffect
};

class RecordingAudioEngine : public AudioEngine {
 public:
  // files null: every name counts as present. trace may be null.
  RecordingAudioEngine(FileUtils* files, Trace* trace) : files_(files), trace_(trace) {}

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic(bool releaseData = false) override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return volume_; }
  bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;

  const std::vector<AudioCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  const std::string& musicFile() const { return musicName_; }  // last music started
  bool isEffectPlaying(unsigned id) const { return playing_.count(id) != 0; }
  std::size_t playingEffectCount() const { return playing_.size(); }

 private:
  bool resolves(const std::string& file) const;

  FileUtils* files_;
  Trace* trace_;
  std::vector<AudioCall> calls_;
  std::string musicName_;
  bool musicPlaying_ = false;
  float volume_ = 1.0f;
  std::set<unsigned> playing_;
  unsigned nextId_ = 1;
};

}  // namespace engine
