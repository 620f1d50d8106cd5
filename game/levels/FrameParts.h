#pragma once
// The parts that both level frames (the story levels' LevelFrame and the free-play levels'
// FreePlayLevel) are built from: the swallowing touch listener, the expression sounds, the
// black curtain, the level's scene file and named-node paths.
#include <string>

#include "engine/Context.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

namespace game {

class loadAd;

// Registers a single-touch listener on `layer` that swallows its touches and hands them to
// the layer's onTouchBegan / onTouchMoved / onTouchEnded; a cancelled touch is a release.
template <class Layer>
void addSwallowingTouchListener(Layer* layer) {
  auto* touch = engine::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [layer](engine::Touch* t, engine::Event* e) { return layer->onTouchBegan(t, e); };
  touch->onTouchMoved = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchMoved(t, e); };
  touch->onTouchEnded = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchEnded(t, e); };
  touch->onTouchCancelled = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchEnded(t, e); };
  engine::Context::current().events->addEventListenerWithSceneGraphPriority(touch, layer);
}

// Repeated for as long as the layer's actions run: draw `index` (0 to 12), wait 2 s, play
// "expressions/" + index + ".mp3", wait 10 s. `index` must live as long as the layer.
void startExpressionLoop(loadAd* layer, int& index);

// "black.png" above the design area (z-order 20): it covers the strip of screen left above
// the level when the banner shrinks the layer.
void addBlackCurtain(engine::Node* layer);

// A level's scene file as root and timeline. A file that gives no root is logged (naming
// `owner`) and an empty root of the design size stands in; the timeline may be null.
struct LevelSceneFile {
  engine::Node* root = nullptr;
  engine::Timeline* timeline = nullptr;
};
LevelSceneFile loadLevelSceneFile(const char* owner, const char* file);

// The node at `path` below `from`: "part2/knife" walks child names. Null when a name is
// missing (or `from` is null).
engine::Node* findPath(engine::Node* from, const std::string& path);

}  // namespace game
