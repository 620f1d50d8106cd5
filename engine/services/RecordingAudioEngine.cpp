/*
 * Writes each audio call to a list and updates a small model of the player: current music, volume
 * and the set of sounding effect ids. Calls go into the list even when the file is missing, while
 * the model and the trace change only for files that resolve. Stop calls are recorded and traced
 * whether or not something was playing.
 */
#include "engine/services/RecordingAudioEngine.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/FileUtils.h"

namespace engine {

bool RecordingAudioEngine::resolves(const std::string& file) const {
  return !files_ || !files_->fullPathForFilename(file).empty();
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  calls_.push_back({AudioCall::Kind::PlayMusic, file, loop, 0, 0});
  if (!resolves(file)) {
    logError("audio: music file %s not found", file.c_str());
    return;
  }
  musicName_ = file;
  musicPlaying_ = true;
  if (trace_) trace_->emit("music", {{"action", "play"}, {"file", file}, {"value", loop}});
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
  // The name outlives the stop, so a second stop still reports the last music started.
  calls_.push_back({AudioCall::Kind::StopMusic, musicName_, false, 0, 0});
  musicPlaying_ = false;
  if (trace_) trace_->emit("music", {{"action", "stop"}, {"file", musicName_}, {"value", nullptr}});
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
  // Clamped before it is recorded: a request for 1.5 appears in calls() as 1, whereas an effect's
  // gain is recorded as passed.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  calls_.push_back({AudioCall::Kind::MusicVolume, musicName_, false, 0, volume_});
  if (trace_) trace_->emit("music", {{"action", "volume"}, {"file", musicName_}, {"value", double(volume_)}});
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
  if (!resolves(file)) {
    logError("audio: sound file %s not found", file.c_str());
    // Id 0 in the record marks an effect that did not start.
    calls_.push_back({AudioCall::Kind::PlayEffect, file, loop, 0, gain});
    return 0;
  }
  unsigned id = nextId_++;
  // When the counter wraps, 0 is skipped because it means "nothing played".
  if (nextId_ == 0) nextId_ = 1;
  playing_.insert(id);
  calls_.push_back({AudioCall::Kind::PlayEffect, file, loop, id, gain});
  if (trace_) trace_->emit("effect", {{"file", file}, {"loop", loop}, {"id", std::int64_t(id)}});
  return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
  playing_.erase(id);
  calls_.push_back({AudioCall::Kind::StopEffect, "", false, id, 0});
  if (trace_) trace_->emit("effect_stop", {{"id", std::int64_t(id)}});
}

void RecordingAudioEngine::stopAllEffects() {
  playing_.clear();
  calls_.push_back({AudioCall::Kind::StopAllEffects, "", false, 0, 0});
  if (trace_) trace_->emit("effects_stop");
}

}  // namespace engine
