#pragma once
// One registration of the host bridge: a callback for one incoming message name.
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace game {

// The callback: a member function of an engine object taking (target, data). data is the
// message's converted parameters as an engine::Ref* (Dictionary, Array or String) or null.
using SEL_CallFuncND = void (engine::Ref::*)(engine::Node*, void*);

// Turns &SomeLayer::method into a bridge selector.
template <class T>
SEL_CallFuncND bridgeSelector(void (T::*method)(engine::Node*, void*)) {
  return static_cast<SEL_CallFuncND>(method);
}

class NDKCallbackNode {
 public:
  NDKCallbackNode(const std::string& group, const std::string& name, SEL_CallFuncND selector,
                  engine::Node* target)
      : selector_(selector), name_(name), group_(group), target_(target) {}

  SEL_CallFuncND getSelector() const { return selector_; }
  std::string getName() const { return name_; }
  std::string getGroup() const { return group_; }
  // The target, or null once it has been destroyed: registrations never keep it alive.
  engine::Node* getTarget() const { return target_.get(); }

 private:
  SEL_CallFuncND selector_;
  std::string name_;
  std::string group_;
  engine::WeakPtr<engine::Node> target_;
};

}  // namespace game
