#pragma once
// Music and effects through SDL2_mixer. Effects play on a channel pool that grows when
// every channel is busy, so no effect is dropped for want of a channel. Pitch is not
// supported by the mixer and is ignored. Emits the same trace events as the recording
// backend: effect, effect_stop, effects_stop, music.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class FileUtils;
class Trace;

class SdlMixerAudioEngine : public AudioEngine {
 public:
  // Opens the audio device; null (with an error logged) when there is none.
  static std::unique_ptr<SdlMixerAudioEngine> create(FileUtils& files, Trace* trace);
  ~SdlMixerAudioEngine() override;
  SdlMixerAudioEngine(const SdlMixerAudioEngine&) = delete;
  SdlMixerAudioEngine& operator=(const SdlMixerAudioEngine&) = delete;

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic(bool releaseData = false) override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }
  bool isBackgroundMusicPlaying() const override;
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;

  int playingEffectCount() const;  // channels currently sounding
  int channelCount() const { return int(channelIds_.size()); }
  bool isEffectPlaying(unsigned id) const;

 private:
  SdlMixerAudioEngine(FileUtils& files, Trace* trace);
  Mix_Chunk* loadChunk(const std::string& file);
  int playOnFreeChannel(Mix_Chunk* chunk, bool loop);

  FileUtils& files_;
  Trace* trace_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by full path; freed on destruction
  Mix_Music* music_ = nullptr;
  std::string musicPath_;  // full path of music_
  std::string musicName_;  // as the game named it
  float musicVolume_ = 1.0f;
  std::vector<unsigned> channelIds_;  // effect id last started on each channel
  std::unordered_map<unsigned, int> idChannels_;
  unsigned nextId_ = 1;
};

}  // namespace engine
