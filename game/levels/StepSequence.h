#pragma once
// A chain of waits and callbacks run as one action sequence on a node, written in the
// order it happens:
//
//   after(1.0f, [this] { ... }).then(0.5f, [this] { ... });
//
// The sequence starts on its node when the builder goes out of scope (at the end of the
// statement). A first wait of 0 s runs its step in the next frame; a later wait of 0 s runs
// its step in the same frame as the step before. The steps die with
// the node's actions, so they never reach a scene that has gone.
#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Action;
class Node;
}  // namespace engine

namespace game {

class StepSequence {
 public:
  explicit StepSequence(engine::Node* target) : target_(target) {}
  StepSequence(StepSequence&& other) noexcept
      : target_(std::exchange(other.target_, nullptr)), steps_(std::move(other.steps_)) {}
  StepSequence(const StepSequence&) = delete;
  StepSequence& operator=(const StepSequence&) = delete;
  StepSequence& operator=(StepSequence&&) = delete;
  ~StepSequence() { run(); }

  StepSequence& then(float wait, std::function<void()> step);  // wait, then step
  StepSequence& wait(float seconds);                           // a wait with no step
  engine::Action* run();  // starts it now (once); the destructor does this otherwise

 private:
  struct Step {
    float wait;
    std::function<void()> call;
  };
  engine::Node* target_;
  std::vector<Step> steps_;
};

}  // namespace game
