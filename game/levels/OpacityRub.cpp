/*
 * Moves a rub task forward by one opacity unit per call and tells the caller whether the task was
 * finished and whether the sound is due. The measure node decides when the task ends; the nodes
 * faded with it just follow. The caller owns the counter and plays the sound itself.
 */
#include "game/levels/OpacityRub.h"

#include "engine/scene/Node.h"

namespace game {
namespace {

// The bounds keep the 8-bit opacity from wrapping: 255 + 1 would become 0 and make a finished node
// vanish. Null nodes are skipped.
void stepOpacity(engine::Node* node, OpacityRub::Direction direction) {
  if (!node) return;
  std::uint8_t o = node->getOpacity();
  if (direction == OpacityRub::Direction::Raise && o < 255) node->setOpacity(std::uint8_t(o + 1));
  if (direction == OpacityRub::Direction::Lower && o > 0) node->setOpacity(std::uint8_t(o - 1));
}

}  // namespace

OpacityRub::Result OpacityRub::step(int& counter, engine::Node* measure,
                                    std::initializer_list<engine::Node*> fadedWith) const {
  Result result;
  if (!measure) {
    result.done = true;
    return result;
  }
  std::uint8_t o = measure->getOpacity();
  // Tested before the change, so the move that reaches the limit still reports not done. Raising
  // from 253 with limit 255, two moves change the node and the third returns done, leaving the
  // counter alone.
  result.done = direction == Direction::Raise ? o >= limit : o <= limit;
  if (result.done) return result;

  // With soundEvery 10 and a counter starting at 0, BeforeCount is due on moves 1 and 11,
  // AfterCount on moves 10 and 20. soundEvery must not be 0.
  if (soundAt == SoundAt::BeforeCount) result.soundDue = counter % soundEvery == 0;
  ++counter;
  if (soundAt == SoundAt::AfterCount) result.soundDue = counter % soundEvery == 0;
  stepOpacity(measure, direction);
  for (engine::Node* node : fadedWith) stepOpacity(node, direction);
  return result;
}

}  // namespace game
