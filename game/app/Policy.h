#pragma once
// The invisible first scene: writes the launch values of the persisted settings and
// hands over to the splash screen 0.4 s after it is ready.
#include "game/toolkit/loadAd.h"

namespace engine {
class Scene;
}

namespace game {

class Policy : public loadAd {
 public:
  static engine::Scene* createScene();
  static Policy* create();
  bool init() override;
  void onEnterTransitionDidFinish() override;
};

}  // namespace game
