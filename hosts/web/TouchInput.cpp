/*
 * Turns SDL finger, mouse and other events into one stream of game input. Whichever of finger or
 * mouse presses first owns the touch until it is released.
 */
#include "hosts/web/TouchInput.h"

namespace web {

using Kind = desktop::InputEvent::Kind;

desktop::InputEvent TouchInput::finger(Kind kind, const SDL_TouchFingerEvent& f) const {
  desktop::InputEvent out;
  out.kind = kind;
  // SDL gives finger positions as fractions of the window, so 0.5 on a 960 pixel wide frame
  // becomes 480.
  out.x = f.x * float(width_);
  out.y = f.y * float(height_);
  return out;
}

desktop::InputEvent TouchInput::map(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN:
      if (fingerDown_ || mouse_.touching()) return {};
      fingerDown_ = true;
      finger_ = event.tfinger.fingerId;
      return finger(Kind::TouchDown, event.tfinger);
    case SDL_FINGERMOTION:
      if (!fingerDown_ || event.tfinger.fingerId != finger_) return {};
      return finger(Kind::TouchMove, event.tfinger);
    case SDL_FINGERUP:
      // Lifting another finger must not end the touch that the first one holds.
      if (!fingerDown_ || event.tfinger.fingerId != finger_) return {};
      fingerDown_ = false;
      return finger(Kind::TouchUp, event.tfinger);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || fingerDown_) return {};
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) return {};
      break;
    default:
      break;
  }
  // Finger events have all returned above; real mouse, key and window events are mapped here.
  return mouse_.map(event);
}

}  // namespace web
