/*
 * Supplies building blocks for level layers: a repeating sound loop, a cover above the design
 * area, and loading and lookup of scene nodes. The functions keep no state between calls; the loop
 * writes its draw into an integer owned by the caller.
 */
#include "game/levels/FrameParts.h"

#include <sstream>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "game/toolkit/loadAd.h"

namespace game {
namespace {

constexpr int kExpressionCount = 13;
constexpr float kFirstExpressionDelay = 2.0f;
constexpr float kExpressionRest = 10.0f;  // so one plays every 12 s
constexpr int kZCurtain = 20;

}  // namespace

// The integer is captured by reference and read again after the 2 s wait, so if other code writes
// to it in between, that number decides which file plays.
void startExpressionLoop(loadAd* layer, int& index) {
  layer->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::CallFunc::create([&index] { index = int(engine::rand48() % kExpressionCount); }),
      engine::DelayTime::create(kFirstExpressionDelay), engine::CallFunc::create([layer, &index] {
        std::string file = "expressions/" + std::to_string(index) + ".mp3";
        layer->playEffect(file.c_str(), false);
      }),
      engine::DelayTime::create(kExpressionRest))));
}

void addBlackCurtain(engine::Node* layer) {
  engine::Sprite* curtain = engine::Sprite::create("black.png");
  curtain->setAnchorPoint(engine::Vec2(0, 0));
  curtain->setScale(9.8f, 10.0f);
  // With the anchor in its lower left corner, the image starts at y = 640 and extends upward from
  // there.
  curtain->setPosition(0, 640);
  layer->addChild(curtain, kZCurtain);
}

LevelSceneFile loadLevelSceneFile(const char* owner, const char* file) {
  LevelSceneFile scene;
  scene.root = engine::SceneReader::createNode(file);
  scene.timeline = engine::SceneReader::createTimeline(file);
  if (!scene.root) {
    engine::logError("%s: the scene file '%s' gave no scene; the level is empty", owner, file);
    scene.root = engine::Node::create();
    scene.root->setContentSize(engine::Layer::kDesignSize);
  }
  return scene;
}

engine::Node* findPath(engine::Node* from, const std::string& path) {
  std::stringstream names(path);
  // Each step replaces the node with its named child: "a/b" looks up a, then b below it. An empty
  // path yields no name and returns the starting node.
  std::string name;
  while (from && std::getline(names, name, '/')) from = from->getChildByName(name);
  return from;
}

}  // namespace game
