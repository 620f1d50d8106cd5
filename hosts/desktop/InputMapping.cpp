/*
 * Translates one SDL event at a time into at most one input event, and hands touches and the back
 * key to the director. The mapper remembers between calls whether the left button is held, so it
 * must see the events in the order they happened. The hand-over keeps no state and reports which
 * kinds are left to the caller.
 */
#include "hosts/desktop/InputMapping.h"

#include <SDL.h>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"

namespace desktop {

// An event that means nothing to the game comes back as Kind::None.
InputEvent InputMapping::map(const SDL_Event& event) {
  InputEvent out;
  auto touch = [&](InputEvent::Kind kind, int x, int y) {
    out.kind = kind;
    out.x = float(x) * pixelsX_;
    out.y = float(y) * pixelsY_;
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // A second press while one is held is dropped, so each TouchDown is followed by one TouchUp
      // or TouchCancel before the next.
      if (event.button.button == SDL_BUTTON_LEFT && !held_) {
        held_ = true;
        touch(InputEvent::Kind::TouchDown, event.button.x, event.button.y);
      }
      break;
    case SDL_MOUSEMOTION:
      if (held_) touch(InputEvent::Kind::TouchMove, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && held_) {
        held_ = false;
        touch(InputEvent::Kind::TouchUp, event.button.x, event.button.y);
      }
      break;
    case SDL_KEYUP: {
      SDL_Keycode key = event.key.keysym.sym;
      // Mapped on key-up, since a held key repeats only its key-down events.
      if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK)
        out.kind = InputEvent::Kind::Back;
      break;
    }
    case SDL_QUIT:
      out.kind = InputEvent::Kind::Quit;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        out.kind = InputEvent::Kind::Quit;
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.kind = InputEvent::Kind::Resized;
        // SDL gives the size in window points: 960 points at 2 pixels per point make 1920.
        // Fractions are cut off.
        out.width = int(float(event.window.data1) * pixelsX_);
        out.height = int(float(event.window.data2) * pixelsY_);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && held_) {
        // The button may be released outside the window: end the touch as cancelled.
        held_ = false;
        // Losing focus carries no pointer position, so x and y stay 0.
        out.kind = InputEvent::Kind::TouchCancel;
      }
      break;
    default:
      break;
  }
  return out;
}

bool deliverToDirector(const InputEvent& in, engine::Director& director) {
  using Kind = InputEvent::Kind;
  engine::Vec2 point{in.x, in.y};
  switch (in.kind) {
    case Kind::TouchDown:
      director.handleTouch(engine::TouchPhase::Began, 0, point);
      return true;
    case Kind::TouchMove:
      director.handleTouch(engine::TouchPhase::Moved, 0, point);
      return true;
    case Kind::TouchUp:
      director.handleTouch(engine::TouchPhase::Ended, 0, point);
      return true;
    case Kind::TouchCancel:
      director.handleTouch(engine::TouchPhase::Cancelled, 0, point);
      return true;
    case Kind::Back:
      // Only the key-up is mapped, so press and release are sent together.
      director.handleKeyPressed(engine::KeyCode::Back);
      director.handleKeyReleased(engine::KeyCode::Back);
      return true;
    default:
      return false;
  }
}

}  // namespace desktop
