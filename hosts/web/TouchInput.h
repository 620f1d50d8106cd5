#pragma once
// The page's input as the game's single touch: the first finger on the canvas is the
// touch (a second finger is ignored while the first is down), the mouse is the touch on
// desktop browsers, Escape is the back key. The mouse events SDL makes up from fingers
// are dropped, so one finger is never two touches. Points: canvas pixels, top-left.
#include <SDL.h>

#include "hosts/desktop/InputMapping.h"

namespace web {

class TouchInput {
 public:
  void setFrameSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void setPixelsPerPoint(float sx, float sy) { mouse_.setPixelsPerPoint(sx, sy); }
  desktop::InputEvent map(const SDL_Event& event);

 private:
  desktop::InputEvent finger(desktop::InputEvent::Kind kind, const SDL_TouchFingerEvent& f) const;

  desktop::InputMapping mouse_;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  int width_ = 960, height_ = 640;
};

}  // namespace web
