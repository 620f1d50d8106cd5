#pragma once
// A button widget from a scene file. It shows its normal image (the pressed one while a
// touch rests on it, the disabled one when disabled) and reports the touches it claims
// to a callback with itself as sender: Began on touch down inside it, Moved, then Ended
// when released inside or Canceled when released outside or cancelled. A touch claimed
// by the button is swallowed.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/events/NodeTouchListener.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Touch;

class EditorButton : public Sprite {
 public:
  enum class TouchEventType { Began, Moved, Ended, Canceled };
  using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
  using ClickCallback = std::function<void(Ref* sender)>;

  static EditorButton* create(const std::string& normalImage, const std::string& pressedImage = "",
                              const std::string& disabledImage = "");  // autoreleased

  void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
  void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

  void setEnabled(bool enabled);  // a disabled button claims no touch
  bool isEnabled() const { return enabled_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  bool isHighlighted() const { return highlighted_; }
  Vec2 getTouchBeganPosition() const { return beganAt_; }

  void onEnter() override;
  void onExit() override;
  ~EditorButton() override;

 protected:
  EditorButton() = default;
  bool initButton(const std::string& normalImage, const std::string& pressedImage,
                  const std::string& disabledImage);

 private:
  bool hit(Vec2 worldPoint) const;
  void setHighlighted(bool highlighted);
  void report(TouchEventType type);

  std::string normalImage_, pressedImage_, disabledImage_;
  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
  NodeTouchListener touches_;
  bool enabled_ = true;
  bool touchEnabled_ = true;
  bool highlighted_ = false;
  Vec2 beganAt_;
};

}  // namespace engine
