/*
 * Turns a key code into its lower-case trace word.
 */
#include "engine/events/KeyCode.h"

namespace engine {

std::string keyCodeName(KeyCode code) {
  switch (code) {
    case KeyCode::None:
      return "none";
    case KeyCode::Back:
      return "back";
    case KeyCode::Backspace:
      return "backspace";
    case KeyCode::Escape:
      return "escape";
    case KeyCode::Enter:
      return "enter";
    case KeyCode::Space:
      return "space";
    case KeyCode::Menu:
      return "menu";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "none";
}

}  // namespace engine
