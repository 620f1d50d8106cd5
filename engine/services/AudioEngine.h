#pragma once
// Background music and sound effects. File names are as the game names them;
// backends resolve them through FileUtils.
#include <string>

namespace engine {

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic(bool releaseData = false) = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;  // 0 to 1
  virtual float getBackgroundMusicVolume() const = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  // Returns an id unique for the run, or 0 when nothing plays (missing file).
  virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
};

}  // namespace engine
