// Mouse and keys of the desktop window become the single touch, back and quit.
#include <SDL.h>
#include <gtest/gtest.h>

#include "hosts/desktop/InputMapping.h"

namespace rendertest {
namespace {

using desktop::InputEvent;
using Kind = desktop::InputEvent::Kind;

// SDL_Event is a union and type says which member is valid, so these helpers set type together
// with the matching member and leave the rest zero.
SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

// For a size change a and b carry the new width and height; events without data leave them at 0.
SDL_Event window(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

TEST(InputMappingTest, LeftButtonIsTheSingleTouchAndMovesCountOnlyWhileHeld) {
  desktop::InputMapping input;
  // All steps go through one mapping and their order matters: each result depends on whether the
  // left button is held after the steps before it. Focus loss ends a held touch as a cancel, so
  // the motion after it yields nothing.
  struct Step {
    SDL_Event event;
    Kind expected;
  } steps[] = {
      {motion(5, 5), Kind::None},  // hovering is no touch
      {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), Kind::None},
      {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), Kind::TouchDown},
      {motion(30, 40), Kind::TouchMove},
      {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1), Kind::None},
      {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 60), Kind::TouchUp},
      {motion(70, 80), Kind::None},
      {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 60), Kind::None},  // no second up
      {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2), Kind::TouchDown},
      {window(SDL_WINDOWEVENT_FOCUS_LOST), Kind::TouchCancel},
      {motion(3, 3), Kind::None},
  };
  int i = 0;
  for (const Step& s : steps) EXPECT_EQ(input.map(s.event).kind, s.expected) << "step " << i++;
}

TEST(InputMappingTest, TouchPointsAreFramePixelsFromTheTopLeft) {
  desktop::InputMapping input;
  // Two frame pixels per window point, so the press at (10, 20) must arrive as (20, 40), with y
  // still counted downwards.
  input.setPixelsPerPoint(2, 2);
  InputEvent down = input.map(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  EXPECT_FLOAT_EQ(down.x, 20);
  EXPECT_FLOAT_EQ(down.y, 40);
  // Window sizes pass through the same factors: 480x320 points become 960x640 pixels.
  InputEvent resized = input.map(window(SDL_WINDOWEVENT_SIZE_CHANGED, 480, 320));
  EXPECT_EQ(resized.kind, Kind::Resized);
  EXPECT_EQ(resized.width, 960);
  EXPECT_EQ(resized.height, 640);
}

TEST(InputMappingTest, EscapeAndBackspaceAreBackOnReleaseAndClosingQuits) {
  desktop::InputMapping input;
  // The press gives nothing, so one keystroke yields a single Back, on release, however often
  // key-down repeats while the key is held.
  EXPECT_EQ(input.map(key(SDL_KEYDOWN, SDLK_ESCAPE)).kind, Kind::None);
  EXPECT_EQ(input.map(key(SDL_KEYUP, SDLK_ESCAPE)).kind, Kind::Back);
  EXPECT_EQ(input.map(key(SDL_KEYUP, SDLK_BACKSPACE)).kind, Kind::Back);
  EXPECT_EQ(input.map(key(SDL_KEYUP, SDLK_a)).kind, Kind::None);
  EXPECT_EQ(input.map(window(SDL_WINDOWEVENT_CLOSE)).kind, Kind::Quit);
  // Quit has two sources, the window's close event above and SDL's application-wide quit event,
  // and both must map alike.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(input.map(quit).kind, Kind::Quit);
}

}  // namespace
}  // namespace rendertest
