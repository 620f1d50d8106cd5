#include "game/app/ScreenFlow.h"

#include "game/app/StandInScreen.h"

namespace game {

engine::Scene* createSplashScene() { return StandInScreen::createScene("Splash"); }

}  // namespace game
