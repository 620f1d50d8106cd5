#pragma once
// Turns SDL window events into the game's input: the left mouse button is the single
// touch (down, move while held, up), Escape and Backspace are the back key, closing the
// window quits. Touch points are view coordinates: frame pixels, origin top-left.
union SDL_Event;

namespace engine {
class Director;
}

namespace desktop {

struct InputEvent {
  enum class Kind { None, TouchDown, TouchMove, TouchUp, TouchCancel, Back, Quit, Resized };
  Kind kind = Kind::None;
  float x = 0, y = 0;         // touches: view coordinates
  int width = 0, height = 0;  // Resized: the new frame size in pixels
};

class InputMapping {
 public:
  // Window points to frame pixels (they differ on high-density displays).
  void setPixelsPerPoint(float sx, float sy) {
    pixelsX_ = sx;
    pixelsY_ = sy;
  }
  InputEvent map(const SDL_Event& event);
  bool touching() const { return held_; }

 private:
  bool held_ = false;
  float pixelsX_ = 1, pixelsY_ = 1;
};

// Hands a touch or the back key to the director; false for the other kinds, which the
// host handles itself.
bool deliverToDirector(const InputEvent& in, engine::Director& director);

}  // namespace desktop
