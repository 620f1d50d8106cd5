#pragma once
// Level 7, dress-up: free play, the twin of make-up. Four categories (hair clips,
// earrings, dresses, shoes) of twelve items, four pages of three; a chosen item flies onto
// the girl. A new dress makes her jump. The player may photograph the result and leaves
// with next (level 8) or home.
#include "game/levels/FreePlayLevel.h"

namespace engine {
class Scene;
}

namespace game {

class GamePlaySceneDressUp : public FreePlayLevel {
 public:
  enum Category { kClip = 0, kEarrings = 1, kDress = 2, kShoes = 3 };
  static constexpr const char* kIdleKey = "customerStatusCheckerAgentKey";

  static engine::Scene* createScene();
  static GamePlaySceneDressUp* create();

  GamePlaySceneDressUp();

  // The girl's idle sequence once; scheduled every 7.33 s under kIdleKey.
  void stopTimelineAction(float delta);

 protected:
  void startIdle() override;
  void itemChosen(int category, int number) override;
  void itemArrived(int category) override;

 private:
  void scheduleIdle();
};

}  // namespace game
