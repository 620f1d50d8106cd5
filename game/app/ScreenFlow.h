#pragma once
// Builders of the screens one screen leads to, so screens need not include each other.
namespace engine {
class Scene;
}

namespace game {

engine::Scene* createSplashScene();
engine::Scene* createMainMenuScene();
engine::Scene* createSelectionScene();
// The level at position n (1 to 10) of the level order; null for any other n.
engine::Scene* createLevelScene(int n);

}  // namespace game
