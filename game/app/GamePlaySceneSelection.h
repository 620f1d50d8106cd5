#pragma once
// The level map: ten level buttons in an animated scene file (all open), a hint hand
// over the level after the one played last, home, the sound button and the exit menu.
#include "game/toolkit/loadAd.h"

namespace engine {
class EditorButton;
class Menu;
class MenuItemImage;
class Node;
class ParticleSystemQuad;
class Ref;
class Scene;
class Timeline;
}  // namespace engine

namespace game {

class GamePlaySceneSelection : public loadAd {
 public:
  static constexpr int kLevelCount = 10;

  static engine::Scene* createScene();
  static GamePlaySceneSelection* create();
  bool init() override;
  void onEnterTransitionDidFinish() override;  // the opening sequence

  void eventHandler(engine::Ref* sender);  // home and next buttons

  int getSelectedLevel() const { return selectedLevel_; }
  bool isStarted() const { return started_; }
  engine::Node* getSelectionNode() const { return selectionNode_; }
  engine::Menu* getButtonMenu() const { return buttonMenu_; }
  engine::Node* getExitMenu() const { return exitMenu_; }

 private:
  void onLevelButton(int index, engine::EditorButton* button);
  engine::Node* hintHand();  // "bg"/"hand" + ("currScene" + 1), or null

  engine::MenuItemImage* homeButton_ = nullptr;
  engine::MenuItemImage* nextButton_ = nullptr;
  engine::Menu* buttonMenu_ = nullptr;
  engine::Node* selectionNode_ = nullptr;
  engine::Timeline* selectionTimeline_ = nullptr;
  engine::ParticleSystemQuad* touchParticle_ = nullptr;
  int selectedLevel_ = 0;
  bool started_ = false;
  engine::Node* exitMenu_ = nullptr;
};

}  // namespace game
