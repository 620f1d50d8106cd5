/*
 * Calls registered functions at intervals, after advancing the actions, once per update. Entries
 * are identified by target and key, and removing one only marks it; compact() erases marked
 * entries when no update is running. This lets a callback schedule or unschedule anything, itself
 * included, while the list is being walked. Frame numbers keep a new entry from being called in
 * the frame that added it.
 */
#include "engine/actions/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"

namespace engine {

Scheduler::~Scheduler() {
  *alive_ = false;
  ++updating_;  // destroying the last callbacks must not re-enter compact()
  entries_.clear();
}

// Optional before update(). Raising the frame number here makes anything scheduled between the two
// calls wait for the next frame.
void Scheduler::beginFrame() {
  ++frame_;
  frameBegun_ = true;
  if (actions_) actions_->beginFrame();
}

void Scheduler::update(float dt) {
  // Without a beginFrame() the frame is counted here, so entries scheduled before this call are
  // already eligible.
  if (!frameBegun_) ++frame_;
  frameBegun_ = false;
  total_ += dt;
  if (actions_) actions_->update(dt);

  ++updating_;
  // Callbacks may append entries and so reallocate the vector. The count is fixed beforehand and
  // access is by index, while the Entry itself stays put behind its unique_ptr.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    if (e->removed || e->paused || e->addedFrame >= frame_) continue;
    e->elapsed += dt;
    // With a delay of 2 and an interval of 0.5, the first call comes at 2 s and later ones 0.5 s
    // apart. A delay of 0 means the first call waits one interval.
    const float due = e->delayDone ? e->interval : (e->delay > 0 ? e->delay : e->interval);
    if (e->elapsed + Action::kTimeEpsilon < due) continue;
    const float passed = float(e->elapsed);
    e->elapsed -= due;
    // With an interval of 1, an elapsed time of 1.2 carries 0.2 over, but 3.5 leaves 2.5 and is
    // reset to 0, giving one call instead of three.
    if (due <= 0 || e->elapsed > e->interval) e->elapsed = 0;  // fall behind rather than burst
    e->delayDone = true;
    // Retire a finished schedule before its last call, so the call may schedule the key anew.
    if (e->repeat != kRepeatForever) {
      // repeat counts the calls after the first: 0 means one call, 2 means three.
      if (e->repeat == 0)
        e->removed = true;
      else
        --e->repeat;
    }
    e->callback(passed);  // the entry stays allocated until compact(), even if unscheduled
  }
  --updating_;
  compact();
}

void Scheduler::schedule(const void* target, Callback callback, float interval, const std::string& key,
                         unsigned repeat, float delay, bool paused) {
  // A new schedule replaces a live one with the same target and key, and starts with fresh timing.
  for (auto& e : entries_)
    if (!e->removed && e->target == target && e->key == key) e->removed = true;
  auto entry = std::make_unique<Entry>();
  entry->target = target;
  entry->key = key;
  entry->callback = std::move(callback);
  // Negative times become 0; an interval of 0 calls back on each update.
  entry->interval = std::max(0.0f, interval);
  entry->delay = std::max(0.0f, delay);
  entry->repeat = repeat;
  entry->paused = paused;
  entry->addedFrame = frame_;
  entries_.push_back(std::move(entry));
  compact();
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  for (auto& e : entries_)
    if (e->target == target && e->key == key) e->removed = true;
  compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  for (auto& e : entries_)
    if (e->target == target) e->removed = true;
  compact();
}

void Scheduler::unscheduleAll() {
  for (auto& e : entries_) e->removed = true;
  compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return !e->removed && e->target == target && e->key == key; });
}

// Paused entries gather no time and keep what they had, so resuming continues the interval.
// Entries scheduled later follow their own paused argument.
void Scheduler::pauseTarget(const void* target) {
  for (auto& e : entries_)
    if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
  for (auto& e : entries_)
    if (e->target == target) e->paused = false;
}

void Scheduler::compact() {
  if (updating_ > 0) return;
  // Move the dead entries out first: destroying a callback can release a node whose
  // destructor unschedules from here.
  std::vector<std::unique_ptr<Entry>> dead;
  auto keepEnd =
      std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->removed; });
  std::move(keepEnd, entries_.end(), std::back_inserter(dead));
  entries_.erase(keepEnd, entries_.end());
  // Raised so that an unschedule from a destructor only marks entries and does not start a nested
  // compact().
  ++updating_;
  dead.clear();
  --updating_;
  // Collects the entries marked while the dead ones were being destroyed, repeating until none are
  // left.
  if (std::any_of(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; })) compact();
}

}  // namespace engine
