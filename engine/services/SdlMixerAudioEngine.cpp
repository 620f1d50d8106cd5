/*
 * Plays music and sound effects on the audio device and traces what was started and stopped. Names
 * are resolved to full paths, and decoded effects are cached by path until destruction, while a
 * single music track is held at a time. Callers hold effect ids instead of channels, because the
 * mixer reuses channels; channelIds_ and idChannels_ map the two ways and must be updated
 * together. An engine comes only from create(), which has opened the device before the constructor
 * runs.
 */
#include "engine/services/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

constexpr int kInitialChannels = 16;

// Maps 0..1 to the mixer's 0..128, clamping first: 0.5 gives 64 and 1.7 gives 128.
int toMixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Sound libraries print a page of their own errors when there is no device (ALSA's "cannot
// find card"); while the device is opened standard error goes nowhere, and a failure is
// reported in one line of ours.
class QuietStderr {
 public:
  QuietStderr() {
    // Flushed first so text already buffered still reaches the real standard error. The
    // redirection works on the descriptor, so it holds for the whole process, other threads
    // included, while this object lives.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    // Redirects only if the old descriptor was saved, as it could not be restored otherwise.
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    // Pushes out anything buffered meanwhile while the descriptor still points to /dev/null.
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create(FileUtils& files, Trace* trace) {
  std::string failure;
  {
    // The inner scope restores standard error before the failure is logged below; the error text
    // is copied out first.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      failure = Mix_GetError();
      // Undoes the successful SDL_InitSubSystem, since no engine will exist to do it in its
      // destructor.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!failure.empty()) {
    log("audio: no sound device (%s); the game plays silently", failure.c_str());
    return nullptr;
  }
  // Missing MP3 support is logged but not fatal: other formats can still play.
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    logError("audio: the mixer cannot decode MP3: %s", Mix_GetError());
  }
  return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine(files, trace));
}

SdlMixerAudioEngine::SdlMixerAudioEngine(FileUtils& files, Trace* trace) : files_(files), trace_(trace) {
  // Sized by the count the mixer really allocated, so that a channel number is a valid index; 0
  // means no effect id on that channel.
  channelIds_.assign(std::size_t(Mix_AllocateChannels(kInitialChannels)), 0);
  Mix_VolumeMusic(toMixVolume(musicVolume_));
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
  // Playback stops before the music and chunks it reads are freed, and the device is closed after
  // that.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  std::string path = files_.fullPathForFilename(file);
  if (path.empty()) {
    logError("audio: music file %s not found", file.c_str());
    return;
  }
  // Replaying the loaded track skips decoding. After a failed load music_ is null and musicPath_
  // empty, so the next call tries again.
  if (!music_ || path != musicPath_) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = Mix_LoadMUS(path.c_str());
    musicPath_ = music_ ? path : std::string();
    if (!music_) {
      logError("audio: cannot decode music %s: %s", file.c_str(), Mix_GetError());
      return;
    }
  }
  musicName_ = file;
  // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel counts repeats after the first
  // play, so 0 means once there. In both, -1 loops without end.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    logError("audio: cannot play music %s: %s", file.c_str(), Mix_GetError());
    return;
  }
  Mix_VolumeMusic(toMixVolume(musicVolume_));
  if (trace_) trace_->emit("music", {{"action", "play"}, {"file", file}, {"value", loop}});
}

void SdlMixerAudioEngine::stopBackgroundMusic(bool releaseData) {
  Mix_HaltMusic();
  if (releaseData && music_) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
  }
  // musicName_ is kept even when the data is released, so the event can name the track.
  if (trace_) trace_->emit("music", {{"action", "stop"}, {"file", musicName_}, {"value", nullptr}});
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  Mix_VolumeMusic(toMixVolume(musicVolume_));
  if (trace_) {
    trace_->emit("music", {{"action", "volume"}, {"file", musicName_}, {"value", double(musicVolume_)}});
  }
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const {
  return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

Mix_Chunk* SdlMixerAudioEngine::loadChunk(const std::string& file) {
  std::string path = files_.fullPathForFilename(file);
  if (path.empty()) {
    logError("audio: sound file %s not found", file.c_str());
    return nullptr;
  }
  // Keyed by full path, so two names that resolve to the same file share one chunk.
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    logError("audio: cannot decode sound %s: %s", file.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_.emplace(path, chunk);
  return chunk;
}

// Returns the channel used, or a negative number if the second attempt fails too. With 16 busy
// channels the pool grows to 32 and the effect is tried again.
int SdlMixerAudioEngine::playOnFreeChannel(Mix_Chunk* chunk, bool loop) {
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel >= 0) return channel;
  // Every channel is busy: double the pool rather than drop the effect.
  int grown = Mix_AllocateChannels(int(channelIds_.size()) * 2);
  // Keeps one entry per mixer channel; the new ones start with no id.
  channelIds_.resize(std::size_t(grown), 0);
  return Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                         float gain) {
  Mix_Chunk* chunk = loadChunk(file);
  if (!chunk) return 0;
  int channel = playOnFreeChannel(chunk, loop);
  if (channel < 0 || std::size_t(channel) >= channelIds_.size()) {
    logError("audio: cannot play sound %s: %s", file.c_str(), Mix_GetError());
    return 0;
  }
  // Volume and panning belong to the channel and would carry over from its previous effect, so
  // both are set on each play.
  Mix_Volume(channel, toMixVolume(gain));
  float p = std::clamp(pan, -1.0f, 1.0f);
  // Only the side away from the pan gets quieter: a pan of 0.5 gives left 128 and right 255, and
  // -1 gives left 255 and right 0.
  auto left = std::uint8_t(std::lround(255 * std::min(1.0f, 1.0f - p)));
  auto right = std::uint8_t(std::lround(255 * std::min(1.0f, 1.0f + p)));
  Mix_SetPanning(channel, left, right);  // (255, 255) removes the panning effect

  unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  // The effect that used this channel before has ended. Dropping its id keeps a late stopEffect()
  // on it from halting the new sound.
  if (unsigned previous = channelIds_[std::size_t(channel)]) idChannels_.erase(previous);
  channelIds_[std::size_t(channel)] = id;
  idChannels_[id] = channel;
  if (trace_) trace_->emit("effect", {{"file", file}, {"loop", loop}, {"id", std::int64_t(id)}});
  return id;
}

bool SdlMixerAudioEngine::isEffectPlaying(unsigned id) const {
  auto it = idChannels_.find(id);
  // An effect that ends by itself keeps its map entry until its channel is reused, so the mixer
  // must be asked as well.
  return it != idChannels_.end() && Mix_Playing(it->second) != 0;
}

void SdlMixerAudioEngine::stopEffect(unsigned id) {
  auto it = idChannels_.find(id);
  if (it != idChannels_.end()) {
    // The channel still belongs to this id (a later effect would have replaced it).
    Mix_HaltChannel(it->second);
    channelIds_[std::size_t(it->second)] = 0;
    idChannels_.erase(it);
  }
  if (trace_) trace_->emit("effect_stop", {{"id", std::int64_t(id)}});
}

void SdlMixerAudioEngine::stopAllEffects() {
  Mix_HaltChannel(-1);
  std::fill(channelIds_.begin(), channelIds_.end(), 0u);
  idChannels_.clear();
  if (trace_) trace_->emit("effects_stop");
}

int SdlMixerAudioEngine::playingEffectCount() const { return Mix_Playing(-1); }

}  // namespace engine
