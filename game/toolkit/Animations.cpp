/*
 * Toolkit of ready-made node effects, hit tests and small scene helpers used by the game's layers.
 * Most effects build an action and leave it running on the node, so they return at once and end
 * when the node's actions are stopped. The sparkle loops restart themselves from a callback that
 * holds this object, which must therefore outlive them. The scene touch switch is kept in the
 * shared key-value store, not in the object, so all instances see the same value.
 */
#include "game/toolkit/Animations.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/KeyValueStore.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/PixelCollision.h"

namespace game {
namespace {

engine::KeyValueStore* store() { return engine::Context::current().store; }
engine::Director* director() { return engine::Context::current().director; }

// Bounds the redraws of randomPoint on a sprite with little or nothing opaque.
constexpr int kRandomPointTries = 1000;

}  // namespace

// Creating an instance switches scene touch back on for everyone, since the flag is shared. The
// store must already exist in the current context.
Animations::Animations() {
  store()->setBoolForKey(keys::kTouchState, true);
  pixelCollision_ = PixelCollision::getInstance();
}

void Animations::enableSceneTouch() { store()->setBoolForKey(keys::kTouchState, true); }

void Animations::disableSceneTouch() { store()->setBoolForKey(keys::kTouchState, false); }

// Touch counts as enabled when the key has not been written yet.
bool Animations::isSceneTouchEnable() { return store()->getBoolForKey(keys::kTouchState, true); }

void Animations::runScene(engine::Scene* scene) { director()->replaceScene(scene); }

void Animations::runWithInterScene(engine::Scene* scene) { runScene(scene); }

void Animations::changeTexture(engine::Sprite* sprite, std::string name) { sprite->setTexture(name); }

// The second move undoes the first, so the endless loop does not drift. Stopping it halfway leaves
// the node displaced; callers that need the exact place must set it again.
void Animations::shakeNode(engine::Node* node, float dx, float dy, float d) {
  node->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(d, engine::Vec2(dx, dy)), engine::MoveBy::create(d, engine::Vec2(-dx, -dy)))));
}

// The rhythm is fixed: with d = 0.1 the node shakes for 0.2 s, then rests for 3 s.
void Animations::shakeNodeRandom(engine::Node* node, float dx, float dy, float d) {
  node->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(d, engine::Vec2(dx, dy)), engine::MoveBy::create(d, engine::Vec2(-dx, -dy)),
      engine::DelayTime::create(3.0f))));
}

// The easing spans the whole there-and-back pair, not each move, so the motion is slow at the
// start and end of a cycle and fastest around the turning point.
void Animations::shakeNodeEase(engine::Node* node, float dx, float dy, float d) {
  node->runAction(engine::RepeatForever::create(engine::EaseExponentialInOut::create(engine::Sequence::create(
      engine::MoveBy::create(d, engine::Vec2(dx, dy)), engine::MoveBy::create(d, engine::Vec2(-dx, -dy))))));
}

// One cycle lasts 4 * d, and the bounce easing bends the time of the entire cycle, its pauses
// included.
void Animations::scaleUpDown(engine::Node* node, float d, float a, float b) {
  node->runAction(engine::RepeatForever::create(engine::EaseBounceInOut::create(
      engine::Sequence::create(engine::DelayTime::create(d), engine::ScaleTo::create(d, a),
                               engine::DelayTime::create(d), engine::ScaleTo::create(d, b)))));
}

// Lifts the child's box origin out of the parent's space into the space the parent itself is
// placed in. The size is carried over unchanged, which fits a parent without scale or rotation.
engine::Rect Animations::getChildRect(engine::Node* parent, engine::Node* child) {
  engine::Rect box = child->getBoundingBox();
  return engine::Rect(parent->getNodeToParentTransform().apply(box.origin), box.size);
}

// Shifts the eye from its rest position in proportion to the target's distance, reaching range at
// the right or top edge of a 960 x 640 picture. With w at (480, 320), range 8 and target (960,
// 640), each axis moves by 8 / 480 * 480 or 8 / 320 * 320, so 8. The quadrant is just logged.
void Animations::iMover(float range, engine::Node* eye, engine::Vec2 rest, engine::Vec2 target) {
  eye->stopAllActions();
  engine::Vec2 w = eye->convertToWorldSpace(eye->getPosition());
  engine::log("eye position  = %f,%f", w.x, w.y);
  int q = getQuardent(w, target);
  // The same offset for every quadrant, including a target that shares an axis with the
  // eye (quadrant 0): the formula is continuous there, so the pupil never jumps away.
  eye->setPosition(rest.x + range / (960 - w.x) * (target.x - w.x),
                   rest.y + range / (640 - w.y) * (target.y - w.y));
  engine::log("%d", q);
}

// Actions are stopped first, or a running tint or scale would overwrite the reset values.
// Position, rotation and opacity stay as they are.
void Animations::reSetNode(engine::Node* node) {
  node->stopAllActions();
  node->setColor(engine::Color3B{255, 255, 255});
  node->setScale(1.0f);
}

// The node is visible for t seconds and then hidden for 5; with t = 0.2 a cycle takes 5.3 s.
void Animations::eyeBlink(engine::Node* node, float t) {
  node->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::FadeIn::create(0.05f), engine::DelayTime::create(t),
                               engine::FadeOut::create(0.05f), engine::DelayTime::create(5.0f))));
}

// The node stays in the scene tree: after sliding 500 to the right and fading out, it is parked at
// (-1000, 960) with opacity 0. Reusing it means restoring both.
void Animations::removeNodeFromScreen(engine::Node* node, float t) {
  node->stopAllActions();
  node->runAction(engine::Sequence::create(
      engine::DelayTime::create(t),
      engine::Spawn::create(engine::MoveBy::create(0.5f, engine::Vec2(500, 0)), engine::FadeOut::create(0.5f)),
      engine::MoveTo::create(0, engine::Vec2(-1000, 960))));
}

// Each box is in its sprite's parent space, so the answer is meaningful for sprites whose parents
// share one coordinate space.
bool Animations::checkCollosion(engine::Sprite* a, engine::Sprite* b) {
  return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

// Tells in which quadrant q lies as seen from p: 1 for larger x and y, then on through 2, 3 and 4
// counter-clockwise. Equal x or equal y gives 0.
int Animations::getQuardent(engine::Vec2 p, engine::Vec2 q) {
  if (p.x < q.x && p.y < q.y) return 1;
  if (p.x > q.x && p.y < q.y) return 2;
  if (p.x > q.x && p.y > q.y) return 3;
  if (p.x < q.x && p.y > q.y) return 4;
  return 0;
}

// The angle is built from the slope's absolute value plus 90, then adjusted by the side of the
// window centre. In a 960 x 640 window, (580, 420) has slope 1, so 45 + 90 + 180 = 315, while
// (580, 220) gives -135. Results are not folded into 0 to 360: (380, 420) gives 405. Points level
// with the centre on either axis return 0.
float Animations::getAngle(engine::Vec2 p) {
  engine::Size win = director()->getWinSize();
  engine::Vec2 c(float(int(win.width / 2)), float(int(win.height / 2)));
  float ratio = (p.y - c.y) / (p.x - c.x);
  float a = float(std::fabs(std::atan(double(ratio))) * 57.29577957855229) + 90;
  if (p.x > c.x && p.y > c.y) return a + 180;
  if (p.x < c.x && p.y > c.y) return (360 - a) + 180;
  if (p.x < c.x && p.y < c.y) return a;
  if (p.x > c.x && p.y < c.y) return -a;
  return 0;
}

// Each round takes 0.6 s and then starts the next at a new place, until the sprite's actions are
// stopped. In a 960 x 640 window x falls in 50 to 909 and y in 75 to 614. The window must be more
// than 100 in both directions, or the remainder has no valid divisor.
void Animations::randomSparkle(engine::Sprite* sprite) {
  engine::Size win = director()->getWinSize();
  float x = float(engine::rand48() % (int(win.width) - 100) + 50);
  float y = float(engine::rand48() % (int(win.height) - 100) + 75);
  sprite->setPosition(x, y);
  sprite->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::ScaleTo::create(0.2f, 1.1f), engine::RotateBy::create(0.2f, 180)),
      engine::ScaleTo::create(0.2f, 0), engine::DelayTime::create(0.2f),
      engine::CallFunc::create([this, sprite] { randomSparkle(sprite); })));
}

// One call gives one chance: after 0 or 1 s, a sound from ex_0 to ex_3 plays about one time in
// three. Repeating it is up to the caller.
void Animations::playRandomExpression(engine::Node* layer) {
  float wait = float(engine::rand48() % 2);
  layer->runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create([this] {
    std::string name = "sounds/ex_" + std::to_string(engine::rand48() % 4) + ".mp3";
    if (engine::rand48() % 3 == 0) sounds_.playEffect(name.c_str(), false);
  })));
}

void Animations::playAnimation(engine::Node* node, int count, const char* prefix, float delay, unsigned times,
                               bool reversed) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[256];
    // File numbers start at 0. With count 4 the order is 0, 1, 2, 3, or 3, 2, 1, 0 when reversed.
    std::snprintf(name, sizeof name, "%s%d.png", prefix, reversed ? count - 1 - i : i);
    names.emplace_back(name);
  }
  engine::Animation* animation = engine::Animation::createWithImageNames(names, delay, 1);
  node->runAction(engine::Repeat::create(engine::Animate::create(animation), times));
}

void Animations::initGLProgram(engine::Node* node) {
  engine::log("initGLProgram: blur shaders are not available in this renderer; nothing changes");
}

void Animations::makeNodeBlur(engine::Node* node, float radius) { initGLProgram(node); }

bool Animations::isPixelTransparentAtLocation(engine::Vec2 point, engine::Sprite* sprite) {
  return !pixelCollision_->collidesWithPoint(sprite, point);
}

// Draws points inside the sprite's box until one hits an opaque pixel, keeping 3 units off the
// edges: a width of 50 gives offsets 3 to 47. Sides of 5 or less skip the loop, as the remainder
// would divide by zero, and the box centre is returned instead.
engine::Vec2 Animations::randomPoint(engine::Sprite* sprite) {
  int w = int(sprite->getContentSize().width), h = int(sprite->getContentSize().height);
  engine::Rect box = sprite->getBoundingBox();
  for (int attempt = 0; attempt < kRandomPointTries && w > 5 && h > 5; ++attempt) {
    float x = box.origin.x + 3 + float(engine::rand48() % (w - 5));
    float y = box.origin.y + 3 + float(engine::rand48() % (h - 5));
    if (!isPixelTransparentAtLocation(engine::Vec2(x, y), sprite)) return engine::Vec2(x, y);
  }
  engine::log("randomPoint: no opaque pixel found on '%s', using its centre", sprite->getName().c_str());
  return engine::Vec2(box.getMidX(), box.getMidY());
}

// The point comes in the host's parent space, so both sprites should share a parent. The host must
// stay alive as long as the sparkle keeps running, because every round reads it again.
void Animations::randomSparkleOnSprite(engine::Sprite* sparkle, engine::Sprite* host) {
  sparkle->setPosition(randomPoint(host));
  sparkle->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::ScaleTo::create(0.2f, 1.1f), engine::RotateBy::create(0.2f, 180)),
      engine::ScaleTo::create(0.2f, 0), engine::DelayTime::create(0.2f),
      engine::CallFunc::create([this, sparkle, host] { randomSparkleOnSprite(sparkle, host); })));
}

}  // namespace game
