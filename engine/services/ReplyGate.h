#pragma once
// Main-thread bookkeeping of asynchronous replies: which requests are still pending and
// whether a reply may still be delivered. A reply issued before cancelAll() or before the
// gate was destroyed is dropped for good. Main thread only (worker threads just carry
// tickets around).
#include <cstdint>
#include <memory>

namespace engine {

class ReplyGate {
  struct State {
    bool alive = true;
    std::uint64_t generation = 0;
    int pending = 0;
  };

 public:
  class Ticket {
   public:
    // True when the reply may still be delivered; the ticket is then used up.
    bool redeem() {
      if (!state_ || !state_->alive || state_->generation != generation_) return false;
      --state_->pending;
      state_.reset();
      return true;
    }

    // True while the reply may still be delivered (for progress reports); uses nothing up.
    bool valid() const { return state_ && state_->alive && state_->generation == generation_; }

   private:
    friend class ReplyGate;
    Ticket(std::shared_ptr<State> s, std::uint64_t g) : state_(std::move(s)), generation_(g) {}
    std::shared_ptr<State> state_;
    std::uint64_t generation_;
  };

  ReplyGate() : state_(std::make_shared<State>()) {}
  ~ReplyGate() { state_->alive = false; }
  ReplyGate(const ReplyGate&) = delete;
  ReplyGate& operator=(const ReplyGate&) = delete;

  Ticket issue() {
    ++state_->pending;
    return Ticket(state_, state_->generation);
  }
  void cancelAll() {
    ++state_->generation;
    state_->pending = 0;
  }
  bool busy() const { return state_->pending > 0; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
