#pragma once
// Builders of the screens one screen leads to, so screens need not include each other.
namespace engine {
class Scene;
}

namespace game {

engine::Scene* createSplashScene();
engine::Scene* createMainMenuScene();
engine::Scene* createSelectionScene();

}  // namespace game
