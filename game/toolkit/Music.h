#pragma once
// The sound manager every scene carries: background music and effects gated by the
// persisted "soundState" / "effectState", and the on-screen sound button.
#include "engine/core/Math.h"

namespace engine {
class KeyValueStore;
class Menu;
class MenuItemImage;
class Node;
class Ref;
}  // namespace engine

namespace game {

class Music {
 public:
  Music();  // caches the store, copies both flags, applies the music volume
  virtual ~Music() = default;

  void playbackGroundMusic(const char* file);  // looped; nothing while music is off
  void stopbackGroundMusic();                  // only while music is on
  void setbackGroundMusicVolume(float volume);
  bool isBackGroundMusicPlaying();
  unsigned playEffect(const char* file, bool loop = false);  // 0 while effects are off
  void stopEffect(unsigned id);
  void stopAllEffect();
  // Runs on layer: wait delay, then playEffect(file). Holds the pointer, not a copy:
  // pass string literals. Dropped when the layer's actions stop.
  void playEffectWithDelay(const char* file, float delay, engine::Node* layer);

  void addSoundButton(engine::Vec2 position, engine::Node* layer);  // menu at z-order 2
  void addSoundButton(float x, float y, engine::Node* layer) { addSoundButton(engine::Vec2(x, y), layer); }
  void showSoundBtn();
  void hideSoundBtn();
  void toggleSound();  // dead while "touchState" is false
  void menuSoundCallback(engine::Ref* sender);

  bool isMusicOn() const { return musicOn_; }
  bool isEffectsOn() const { return effectsOn_; }
  engine::MenuItemImage* getSoundButton() const { return soundButton_; }
  engine::Menu* getSoundMenu() const { return soundMenu_; }

 private:
  bool musicOn_ = false;
  bool effectsOn_ = false;
  engine::MenuItemImage* soundButton_ = nullptr;
  engine::Menu* soundMenu_ = nullptr;
  engine::KeyValueStore* store_ = nullptr;
};

}  // namespace game
