/*
 * Forwards each call to the createScene() of one screen class, keeping those classes' headers out
 * of the callers.
 */
#include "game/app/ScreenFlow.h"

#include "game/app/GamePlaySceneSelection.h"
#include "game/app/MainMenu.h"
#include "game/app/Splash.h"

namespace game {

engine::Scene* createSplashScene() { return Splash::createScene(); }

engine::Scene* createMainMenuScene() { return MainMenu::createScene(); }

engine::Scene* createSelectionScene() { return GamePlaySceneSelection::createScene(); }

}  // namespace game
