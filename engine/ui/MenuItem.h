#pragma once
// An item of a Menu: a node that is selected while a touch rests on it and activated
// (its callback runs, with the item as sender) when that touch is released on it.
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }

  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  virtual void activate();                        // runs the callback when enabled
  Rect rect() const { return getBoundingBox(); }  // in the menu's space

 protected:
  MenuItem() = default;

 private:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

}  // namespace engine
