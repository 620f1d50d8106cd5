/*
 * Gates background music and effects behind two flags copied from the key-value store at
 * construction. Switching music goes through toggleSound, which updates the store, the member
 * flag, the volume and then the button's images. Taps on the button arrive there through
 * menuSoundCallback. Each instance holds its own copies of the flags, so a toggle made through one
 * object reaches another only when that one is constructed later.
 */
#include "game/toolkit/Music.h"

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/KeyValueStore.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/SettingsKeys.h"

namespace game {
namespace {

engine::AudioEngine* audio() { return engine::Context::current().audio; }

constexpr const char* kSoundOnImage = "soundOn.png";
constexpr const char* kSoundOffImage = "soundOff.png";

}  // namespace

// Needs a current engine context with audio and store already set, since both are used at once. A
// key that was never written reads as false, so both kinds of sound start off.
Music::Music() : store_(engine::Context::current().store) {
  musicOn_ = store_->getBoolForKey(keys::kSoundState, false);
  effectsOn_ = store_->getBoolForKey(keys::kEffectState, false);
  audio()->setBackgroundMusicVolume(musicOn_ ? 1.0f : 0.0f);
}

void Music::playbackGroundMusic(const char* file) {
  if (musicOn_) audio()->playBackgroundMusic(file, true);
}

void Music::stopbackGroundMusic() {
  if (musicOn_) audio()->stopBackgroundMusic(false);
}

void Music::setbackGroundMusicVolume(float volume) { audio()->setBackgroundMusicVolume(volume); }

bool Music::isBackGroundMusicPlaying() { return audio()->isBackgroundMusicPlaying(); }

unsigned Music::playEffect(const char* file, bool loop) {
  if (!effectsOn_) return 0;
  return audio()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopEffect(unsigned id) { audio()->stopEffect(id); }

void Music::stopAllEffect() { audio()->stopAllEffects(); }

// The effects flag is checked when the delay ends, not when the action is queued. The callback
// captures this, so the Music object must outlive the action.
void Music::playEffectWithDelay(const char* file, float delay, engine::Node* layer) {
  layer->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                            engine::CallFunc::create([this, file] { playEffect(file, false); })));
}

void Music::addSoundButton(engine::Vec2 position, engine::Node* layer) {
  const char* image = musicOn_ ? kSoundOnImage : kSoundOffImage;
  soundButton_ = engine::MenuItemImage::create(image, image, [this](engine::Ref* sender) { menuSoundCallback(sender); });
  soundButton_->setPosition(position);
  soundMenu_ = engine::Menu::create({soundButton_});
  // The button's position is relative to its menu; with the menu at the origin it equals a
  // position in the layer.
  soundMenu_->setPosition(engine::Vec2(0, 0));
  layer->addChild(soundMenu_, 2);
}

void Music::showSoundBtn() {
  if (!soundMenu_) return;
  soundMenu_->setVisible(true);
  soundMenu_->setEnabled(true);
}

void Music::hideSoundBtn() {
  if (!soundMenu_) return;
  soundMenu_->setVisible(false);
  soundMenu_->setEnabled(false);
}

void Music::toggleSound() {
  // A missing touch key counts as enabled here.
  if (!store_->getBoolForKey(keys::kTouchState, true)) return;
  const char* image;
  if (musicOn_) {
    store_->setBoolForKey(keys::kSoundState, false);
    musicOn_ = false;
    audio()->setBackgroundMusicVolume(0.0f);
    image = kSoundOffImage;
  } else {
    store_->setBoolForKey(keys::kSoundState, true);
    musicOn_ = true;
    audio()->setBackgroundMusicVolume(1.0f);
    image = kSoundOnImage;
  }
  // The new state is already saved and applied, so without a button only the image swap is
  // skipped.
  if (!soundButton_) return;
  soundButton_->setNormalImage(engine::Sprite::create(image));
  soundButton_->setSelectedImage(engine::Sprite::create(image));
}

void Music::menuSoundCallback(engine::Ref* sender) {
  // The null test matters: before a button exists, a null sender would otherwise equal the null
  // soundButton_ and toggle the music.
  if (sender && sender == soundButton_) toggleSound();
}

}  // namespace game
