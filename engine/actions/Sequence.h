#pragma once
// Runs actions one after the other. Time that one action leaves over goes to the next,
// and instant actions run as soon as the sequence reaches them within the same step.
// Null entries are skipped (so a trailing nullptr, as some code writes, is harmless).
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Sequence : public Action {
 public:
  static Sequence* create(const std::vector<Action*>& actions);
  static Sequence* create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
  }
  template <class... More>
  requires(std::is_convertible_v<More, Action*>&&...) static Sequence* create(Action* first, More... more) {
    return create(std::vector<Action*>{first, static_cast<Action*>(more)...});
  }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;

 private:
  explicit Sequence(std::vector<RefPtr<Action>> actions);

  std::vector<RefPtr<Action>> actions_;
  std::vector<float> ends_;  // cumulative end time of each action
  int current_ = -1;         // index of the action that last received an update
};

}  // namespace engine
