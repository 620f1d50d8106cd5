/*
 * Declares an action that owns a group of children and forwards start, stop and progress to them.
 * The create overloads end in the vector one.
 */
#pragma once
// Runs actions together; lasts as long as the longest one.
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Spawn : public Action {
 public:
  static Spawn* create(const std::vector<Action*>& actions);  // null entries are skipped
  static Spawn* create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
  }
  template <class... More>
  requires(std::is_convertible_v<More, Action*>&&...) static Spawn* create(Action* first, More... more) {
    // The cast gives each argument the type Action*, so a literal nullptr can be passed and is
    // then skipped.
    return create(std::vector<Action*>{first, static_cast<Action*>(more)...});
  }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;

 private:
  explicit Spawn(std::vector<RefPtr<Action>> actions);
  std::vector<RefPtr<Action>> actions_;
};

}  // namespace engine
