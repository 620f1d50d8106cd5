#pragma once
// The application object the engine creates at launch: configures the view and the
// asset search paths, then runs the invisible Policy scene.
#include "engine/Application.h"

namespace game {

class GameApplication : public engine::Application {
 public:
  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;  // stops the frame loop; sound keeps playing
  void applicationWillEnterForeground() override;
};

}  // namespace game
