/*
 * Sets up a free-play make-up level through one value struct and adds special handling for the
 * lips. An item choice changes one target on the girl's head, but lips involve three more nodes:
 * itemChosen sets the gloss, and itemArrived later makes two lip layers transparent.
 */
#include "game/levels/GamePlaySceneMakeUp.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/toolkit/Creation.h"

namespace game {
namespace {

constexpr const char* kHead = "mainBone/headBone/";
constexpr int kLipGlossFolder = 4;  // the extra target "1" of the lips

FreePlayValues makeUpValues() {
  FreePlayValues v;
  v.className = "GamePlaySceneMakeUp";
  v.currScene = 6;
  v.nextLevel = 7;
  v.sceneFile = "gamePlayScene4.csb";
  v.grid.categories = 4;
  v.grid.pages = 3;
  v.grid.slots = 4;
  // One position per slot, so this list must grow or shrink with slots.
  v.grid.slotPositions = {{70.68f, 265.57f}, {75, 200.51f}, {74.04f, 129.85f}, {71.8f, 59.19f}};
  v.grid.folderPrefix = "makeUp/item";
  v.flyFromScale = 0.52f;
  v.flyToScale = 1;
  v.categorySound = "sounds/makeup/decoration-apply.mp3";
  v.itemSound = "sounds/makeup/decoration-apply.mp3";
  v.startLine = "sounds/makeup/speaking/start.mp3";
  v.capture = {124, 465};
  // Listed in Category order: lips, blush, lenses, mascara. Reordering one without the other would
  // put items on the wrong part.
  v.targets = {std::string(kHead) + "0", std::string(kHead) + "blush",
               std::string(kHead) + "lenzBone/lenzMakeUp", std::string(kHead) + "maskara"};
  return v;
}

}  // namespace

engine::Scene* GamePlaySceneMakeUp::createScene() { return createFreePlaySceneOf<GamePlaySceneMakeUp>(); }

GamePlaySceneMakeUp* GamePlaySceneMakeUp::create() { return createWithBuildStep<GamePlaySceneMakeUp>(); }

GamePlaySceneMakeUp::GamePlaySceneMakeUp() : FreePlayLevel(makeUpValues()) {}

void GamePlaySceneMakeUp::startIdle() {
  if (engine::Node* girl = getGirl()) girl->runAction(engine::RepeatForever::create(idleSequence()));
}

void GamePlaySceneMakeUp::itemChosen(int category, int number) {
  if (category != kLips) return;
  // The gloss goes on at once; the lipstick itself when it arrives.
  auto* gloss = dynamic_cast<engine::Sprite*>(girlNode(std::string(kHead) + "1"));
  // Folder 4 comes after the category folders 0 to 3. The cast gives null for a missing node or
  // one that is not a sprite, and the gloss is then skipped.
  if (gloss) changeTexture(gloss, getItemGrid().imagePath(kLipGlossFolder, number));
}

void GamePlaySceneMakeUp::itemArrived(int category) {
  if (category != kLips) return;
  // Done on arrival rather than on choice, so these layers stay visible while the lipstick is
  // still flying.
  makeTransparent(std::string(kHead) + "lip1");
  makeTransparent(std::string(kHead) + "lip2");
}

}  // namespace game
