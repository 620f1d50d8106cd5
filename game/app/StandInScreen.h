#pragma once
// A named empty screen that stands where a screen is not built yet.
#include <string>

#include "game/toolkit/loadAd.h"

namespace engine {
class Scene;
}

namespace game {

class StandInScreen : public loadAd {
 public:
  static engine::Scene* createScene(const std::string& name);
  bool init() override;
  void onEnterTransitionDidFinish() override;

 private:
  std::string screenName_;
};

}  // namespace game
