/*
 * Lets one touch at a time pick among the menu's items. touchBegan() selects the item under the
 * finger, touchMoved() moves the selection along with it, and touchEnded() activates the item if
 * the finger is still on it. tracking_ tells whether a touch is in progress, while selectedItem_
 * may be empty during one.
 */
#include "engine/ui/Menu.h"

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* menu = new Menu();
  if (!menu->init()) {
    menu->release();
    return nullptr;
  }
  int z = 0;
  // Null entries are skipped without using up a z value: {a, null, b} gives a 0 and b 1.
  for (MenuItem* item : items)
    if (item) menu->addChild(item, z++);
  menu->autorelease();
  return menu;
}

Menu::~Menu() = default;

bool Menu::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  setContentSize(Layer::kDesignSize);
  return true;
}

void Menu::onEnter() {
  Node::onEnter();
  EventListenerTouchOneByOne* listener = touches_.listen(this);
  if (!listener) return;
  listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
  listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
  listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
  listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
}

void Menu::onExit() {
  touches_.stop();
  // Leaving the scene in the middle of a touch must not leave an item looking selected.
  if (tracking_) touchCancelled();
  Node::onExit();
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
  const auto& children = getChildren();
  // Goes from the last child to the first, so the later of two overlapping items wins.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    Vec2 local = item->convertToNodeSpace(touch->getLocation());
    Size size = item->getContentSize();
    if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
  // A second finger is refused while the first is tracked.
  if (tracking_ || !enabled_ || !isDisplayed()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  selectedItem_ = WeakPtr<MenuItem>(item);
  tracking_ = true;
  item->selected();
  return true;
}

void Menu::touchMoved(Touch* touch) {
  if (!tracking_) return;
  MenuItem* item = itemForTouch(touch);
  MenuItem* current = selectedItem_.get();
  if (item == current) return;
  if (current) current->unselected();
  // Off every item this becomes empty but tracking goes on, so sliding onto another item selects
  // that one.
  selectedItem_ = WeakPtr<MenuItem>(item);
  if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
  if (!tracking_) return;
  // Cleared before the callback, so an onExit() it causes does not cancel a touch that has already
  // ended.
  tracking_ = false;
  RefPtr<Menu> keep(this);  // the item's callback may remove the menu
  RefPtr<MenuItem> item(selectedItem_.get());
  selectedItem_ = WeakPtr<MenuItem>();
  if (!item) return;
  item->unselected();
  // The lookup skips hidden and disabled items, so one that became so during the touch is not
  // activated.
  if (enabled_ && itemForTouch(touch) == item.get()) item->activate();
}

void Menu::touchCancelled() {
  tracking_ = false;
  if (MenuItem* item = selectedItem_.get()) item->unselected();
  selectedItem_ = WeakPtr<MenuItem>();
}

}  // namespace engine
