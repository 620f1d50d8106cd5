#pragma once
// Holds menu items and routes touches to them: a touch that begins on an enabled,
// visible item is claimed and swallowed; the item is selected while the finger rests on
// it and activated when the finger is lifted on it. Touches elsewhere pass through.
// Origin at its position, anchor ignored; default position (0, 0) is the screen's
// bottom-left, so item positions are screen positions.
#include <initializer_list>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/events/NodeTouchListener.h"
#include "engine/scene/Node.h"

namespace engine {

class MenuItem;
class Touch;

class Menu : public Node {
 public:
  static Menu* create();                                        // autoreleased
  static Menu* create(std::initializer_list<MenuItem*> items);  // null entries are skipped
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  bool init() override;

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  MenuItem* getSelectedItem() const { return selectedItem_.get(); }

  void onEnter() override;
  void onExit() override;
  ~Menu() override;

 protected:
  Menu() = default;

 private:
  MenuItem* itemForTouch(Touch* touch) const;
  bool touchBegan(Touch* touch);
  void touchMoved(Touch* touch);
  void touchEnded(Touch* touch);
  void touchCancelled();

  NodeTouchListener touches_;
  WeakPtr<MenuItem> selectedItem_;
  bool enabled_ = true;
  bool tracking_ = false;
};

}  // namespace engine
