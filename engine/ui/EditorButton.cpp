/*
 * Turns touches on a sprite into button events. onEnter() installs the handlers and onExit()
 * removes them, so the button reacts only while it is in a running scene. The handlers test the
 * position with hit(), switch the image through setHighlighted() and then notify the owner through
 * report(). A release inside reports Ended first and runs the click callback after it.
 */
#include "engine/ui/EditorButton.h"

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

namespace engine {

EditorButton::~EditorButton() = default;

EditorButton* EditorButton::create(const std::string& normalImage, const std::string& pressedImage,
                                   const std::string& disabledImage) {
  auto* button = new EditorButton();
  if (!button->initButton(normalImage, pressedImage, disabledImage)) {
    button->release();
    return nullptr;
  }
  button->autorelease();
  return button;
}

bool EditorButton::initButton(const std::string& normalImage, const std::string& pressedImage,
                              const std::string& disabledImage) {
  // With no normal image the button starts as a plain sprite, still sized and touchable through
  // its content size.
  if (!(normalImage.empty() ? Sprite::init() : initWithFile(normalImage))) return false;
  normalImage_ = normalImage;
  pressedImage_ = pressedImage;
  disabledImage_ = disabledImage;
  return true;
}

void EditorButton::onEnter() {
  Sprite::onEnter();
  EventListenerTouchOneByOne* listener = touches_.listen(this);
  if (!listener) return;
  listener->onTouchBegan = [this](Touch* touch, Event*) {
    // Returning false leaves the touch unclaimed, so the other handlers here do not run for it.
    if (!enabled_ || !touchEnabled_ || !isDisplayed() || !hit(touch->getLocation())) return false;
    beganAt_ = touch->getLocation();
    setHighlighted(true);
    report(TouchEventType::Began);
    return true;
  };
  listener->onTouchMoved = [this](Touch* touch, Event*) {
    // Sliding off the button drops the highlight and sliding back restores it; the touch stays
    // claimed throughout.
    setHighlighted(hit(touch->getLocation()));
    report(TouchEventType::Moved);
  };
  listener->onTouchEnded = [this](Touch* touch, Event*) {
    bool inside = hit(touch->getLocation());
    setHighlighted(false);
    if (!inside) {
      report(TouchEventType::Canceled);
      return;
    }
    RefPtr<EditorButton> keep(this);  // a callback may remove the button
    report(TouchEventType::Ended);
    // enabled_ is read again because the Ended callback just above may have disabled the button.
    if (clickCallback_ && enabled_) clickCallback_(this);
  };
  listener->onTouchCancelled = [this](Touch*, Event*) {
    setHighlighted(false);
    report(TouchEventType::Canceled);
  };
}

void EditorButton::onExit() {
  touches_.stop();
  highlighted_ = false;
  Sprite::onExit();
}

bool EditorButton::hit(Vec2 worldPoint) const {
  Vec2 local = convertToNodeSpace(worldPoint);
  Size size = getContentSize();
  // Tested in the button's own space, where its area starts at (0, 0): for a 100 by 40 button,
  // local (120, 10) is a miss.
  return Rect(0, 0, size.width, size.height).containsPoint(local);
}

void EditorButton::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) highlighted_ = false;
  if (!disabledImage_.empty()) setTexture(enabled ? normalImage_ : disabledImage_);
}

void EditorButton::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  if (pressedImage_.empty() || pressedImage_ == normalImage_) return;
  // Show the pressed image while held; the normal image is the one shown before.
  if (highlighted) {
    // Taken from the sprite rather than from creation, so a texture set since then comes back on
    // release.
    normalImage_ = getTextureName();
    setTexture(pressedImage_);
  } else {
    setTexture(normalImage_);
  }
}

void EditorButton::report(TouchEventType type) {
  if (!touchCallback_) return;
  RefPtr<EditorButton> keep(this);
  // Calling a copy lets the callback install another listener without destroying the function that
  // is running.
  auto callback = touchCallback_;
  callback(this, type);
}

}  // namespace engine
