#pragma once
// Level 6, make-up: free play. Four categories (lipstick, blush, eye lenses, mascara) of
// twelve items, three pages of four; a chosen item flies onto the girl's face. The player
// may photograph the result and leaves with next (level 7) or home.
#include "game/levels/FreePlayLevel.h"

namespace engine {
class Scene;
}

namespace game {

class GamePlaySceneMakeUp : public FreePlayLevel {
 public:
  enum Category { kLips = 0, kBlush = 1, kLenses = 2, kMascara = 3 };

  static engine::Scene* createScene();
  static GamePlaySceneMakeUp* create();

  GamePlaySceneMakeUp();

 protected:
  void startIdle() override;
  void itemChosen(int category, int number) override;
  void itemArrived(int category) override;
};

}  // namespace game
