#pragma once
// An opacity-measured rub: while a tool is dragged over its target, each touching move
// advances the task by one opacity step of a measure node (and of the nodes faded with
// it), until the measure reaches its limit. A counter shared by the level's drags paces
// the rub sound.
#include <cstdint>
#include <initializer_list>

namespace engine {
class Node;
}

namespace game {

struct OpacityRub {
  enum class Direction { Raise, Lower };
  // Whether the sound is due when the counter is a multiple before or after this move adds 1.
  enum class SoundAt { BeforeCount, AfterCount };

  Direction direction;
  std::uint8_t limit;  // Raise: done once the measure is at limit or above; Lower: at limit or below
  int soundEvery;
  const char* sound;
  SoundAt soundAt;

  struct Result {
    bool done = false;      // the measure had reached its limit: nothing was changed
    bool soundDue = false;  // play `sound` for this move
  };

  // One touching move. A missing measure counts as done, so a broken scene cannot hang the task.
  Result step(int& counter, engine::Node* measure, std::initializer_list<engine::Node*> fadedWith = {}) const;
};

}  // namespace game
