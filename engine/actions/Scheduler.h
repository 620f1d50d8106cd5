#pragma once
// Keyed timed callbacks per target, and the frame's advance of all actions.
//
// Frame contract: the director calls beginFrame() at the start of each frame (before
// delivering input) and update(dt) once in it. update first advances the action
// manager, then runs the schedules that are due. Actions and schedules added during a
// frame (input, callbacks, scene entry) first advance in the next frame; so a wait of 0 s
// means the next frame. Without beginFrame calls, update itself marks the frame start.
//
// Callbacks may schedule, unschedule and destroy their own targets while they run.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ActionManager;

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;
  static constexpr unsigned kRepeatForever = UINT_MAX;

  explicit Scheduler(ActionManager* actions = nullptr) : actions_(actions) {}
  ~Scheduler();
  // Turns false when the scheduler is destroyed, so late node destructors can skip it.
  std::shared_ptr<const bool> aliveToken() const { return alive_; }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  void setActionManager(ActionManager* actions) { actions_ = actions; }

  void beginFrame();
  void update(float dt);
  double getTotalTime() const { return total_; }  // sum of every dt given to update

  // callback(dt) after delay seconds, then every interval seconds (0 = every frame);
  // dt is the time since the previous call. repeat = further calls after the first
  // (0 = once). The same key on the same target replaces the earlier schedule.
  void schedule(const void* target, Callback callback, float interval, const std::string& key,
                unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
  void unschedule(const std::string& key, const void* target);
  void unscheduleAllForTarget(const void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, const void* target) const;

  void pauseTarget(const void* target);
  void resumeTarget(const void* target);

 private:
  struct Entry {
    const void* target;
    std::string key;
    Callback callback;
    float interval;
    float delay;
    unsigned repeat;
    bool paused;
    bool removed = false;
    bool delayDone = false;
    double elapsed = 0;
    unsigned long addedFrame = 0;
  };
  void compact();

  ActionManager* actions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<std::unique_ptr<Entry>> entries_;
  unsigned long frame_ = 0;
  bool frameBegun_ = false;
  int updating_ = 0;
  double total_ = 0;
};

}  // namespace engine
