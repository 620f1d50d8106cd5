/*
 * Runs the common life of a level: it builds the buttons, particles and scene file, attaches them
 * on entry, turns touches into calls to the level's own hooks, and leaves for the selection scene
 * or the next level. init creates the parts and ends with buildLevel; onEnter adds them to the
 * layer and calls enterLevel; introduce follows once the transition is over. After that a touch
 * goes through testTasks, dragTo and releaseAt. The helpers name scene nodes by path, and those
 * that act on a missing node log it and do nothing.
 */
#include "game/levels/LevelFrame.h"

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerPhysicsContact.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Platform.h"
#include "game/ads/exitMenu.h"
#include "game/app/LevelUp.h"
#include "game/app/ScreenFlow.h"
#include "game/app/SettingsKeys.h"
#include "game/levels/CaptureFlow.h"
#include "game/levels/FrameParts.h"

namespace game {
namespace {

engine::Context& context() { return engine::Context::current(); }

// The middle of a 960 by 640 layer; the scene root is anchored at its own middle and placed here,
// as are the two particle systems at first.
constexpr engine::Vec2 kCentre{480, 320};

// Layering within the level layer.
constexpr int kZSceneRoot = 0;
constexpr int kZButtons = 1;
constexpr int kZBurst = 5;
constexpr int kZTrail = 6;
// Above the burst and the finger trail, so that neither draws over the popup, and below the exit
// menu.
constexpr int kZPopup = 20;
constexpr int kZExitMenu = 100;

constexpr float kGlideHomeSeconds = 0.5f;

}  // namespace

// Build

bool LevelFrame::init(engine::PhysicsWorld* world) {
  if (!loadAd::init()) return false;
  // This has to come before the sprites below are created: run later, it would drop the images
  // this level has just loaded from the cache.
  if (context().textures) context().textures->removeAllTextures();
  context().store->setIntegerForKey(keys::kCurrScene, values_.currScene);
  expressionIndex_ = 0;
  setPhyWorld(world);

  auto* contact = engine::EventListenerPhysicsContact::create();
  contact->onContactBegin = [](engine::PhysicsContact&) { return false; };
  contact->onContactPreSolve = [](engine::PhysicsContact&) { return false; };
  contact->onContactPostSolve = [](engine::PhysicsContact&) {};
  context().events->addEventListenerWithSceneGraphPriority(contact, this);

  if (context().platform) context().platform->setAccelerometerEnabled(true);
  context().events->addEventListenerWithSceneGraphPriority(
      engine::EventListenerAcceleration::create(
          [this](engine::Acceleration* a, engine::Event* e) { onAcceleration(a, e); }),
      this);

  addTouchListener();

  homeButton_ = engine::Sprite::create("home.png");
  // The parts are created here but get a parent only in onEnter, so heldUntilEntry_ keeps them in
  // the meantime. Anything else created in init and attached later needs an entry too.
  heldUntilEntry_.emplace_back(homeButton_);
  // Without hasNext or hasCapture the matching pointer stays null, which is why later uses of
  // these two buttons test it first.
  if (values_.hasNext) {
    nextButton_ = engine::Sprite::create("next_btn.png");
    heldUntilEntry_.emplace_back(nextButton_);
  }
  if (values_.hasCapture) {
    captureButton_ = engine::Sprite::create("capture.png");
    heldUntilEntry_.emplace_back(captureButton_);
  }
  addSoundButton(values_.soundButton, this);

  burst_ = engine::ParticleSystemQuad::create("particles/explosion.plist");
  fingerTrail_ = engine::ParticleSystemQuad::create("particles/tinyExp.plist");
  heldUntilEntry_.emplace_back(burst_);
  heldUntilEntry_.emplace_back(fingerTrail_);

  LevelSceneFile scene = loadLevelSceneFile(values_.className, values_.sceneFile);
  sceneRoot_ = scene.root;
  sceneTimeline_ = scene.timeline;
  heldUntilEntry_.emplace_back(sceneRoot_);
  if (sceneTimeline_) heldUntilEntry_.emplace_back(sceneTimeline_);

  // Last, because a level's buildLevel may already look up nodes and start timelines on them,
  // which needs sceneRoot_ to be set.
  return buildLevel();
}

void LevelFrame::addTouchListener() { addSwallowingTouchListener(this); }

void LevelFrame::setPhyWorld(engine::PhysicsWorld* world) {
  world_ = world;
  engine::Size visible = context().director->getVisibleSize();
  engine::Node* edge = engine::Node::create();
  edge->setPhysicsBody(engine::PhysicsBody::createEdgeBox(visible, engine::PHYSICSBODY_MATERIAL_DEFAULT, 3));
  // The edge box is centred on its node, so half the visible size makes it frame the screen: 960
  // by 640 puts the node at 480, 320.
  edge->setPosition(visible.width / 2, visible.height / 2);
  addChild(edge);
}

// Entry

void LevelFrame::onEnter() {
  addButtons();
  loadInterAd(this, nullptr);
  startExpressionLoop(this, expressionIndex_);

  burst_->setPosition(kCentre);
  addChild(burst_, kZBurst);
  // Both particle systems are attached in the stopped state; completionCue restarts the burst and
  // a touch restarts the trail.
  burst_->stopSystem();
  fingerTrail_->setPosition(kCentre);
  addChild(fingerTrail_, kZTrail);
  fingerTrail_->stopSystem();

  sceneRoot_->setPosition(kCentre);
  sceneRoot_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(sceneRoot_, kZSceneRoot);
  if (sceneTimeline_) {
    sceneRoot_->runAction(sceneTimeline_);
    sceneTimeline_->gotoFrameAndPause(0);
  }

  // By now the scene root is in place and its timeline rests at frame 0, so a level can adjust
  // nodes here before the curtain and the exit menu are added.
  enterLevel();
  addBlackCurtain(this);
  if (exitMenu* exit = exitMenu::createExitMenu(nullptr, this)) addChild(exit, kZExitMenu);
  // Released only now that the layer and the scene root own the parts; clearing earlier could
  // destroy a part before it is attached.
  heldUntilEntry_.clear();
  loadAd::onEnter();
}

void LevelFrame::addButtons() {
  homeButton_->setPosition(values_.home);
  addChild(homeButton_, kZButtons);
  if (nextButton_) {
    nextButton_->setPosition(values_.next);
    nextButton_->setScale(1);
    addChild(nextButton_, kZButtons);
  }
  if (captureButton_) {
    captureButton_->setPosition(values_.capture);
    captureButton_->setScale(1);
    addChild(captureButton_, kZButtons);
    // Starts hidden; the level reveals it when its photo is due.
    captureButton_->setVisible(false);
  }
}

void LevelFrame::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  effect(values_.startLine);
  introduce();
}

// Touch

bool LevelFrame::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Returning false refuses the whole touch, so no move or end follows for it. A level uses this
  // to block input while an animation runs.
  if (!isSceneTouchEnable()) return false;
  // Layer space is what the button boxes and the hooks expect; dragTo and releaseAt get their
  // points converted in the same way.
  engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  if (homeButton_->getBoundingBox().containsPoint(p)) pressHome();
  if (nextButton_ && nextButton_->getBoundingBox().containsPoint(p)) pressNext();
  if (captureButton_ && captureButton_->getBoundingBox().containsPoint(p)) runCapture();
  fingerTrail_->setPosition(p);
  fingerTrail_->resetSystem();
  testTasks(p);
  return true;
}

void LevelFrame::onTouchMoved(engine::Touch* touch, engine::Event*) {
  engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  fingerTrail_->setPosition(p);
  dragTo(p);
}

void LevelFrame::onTouchEnded(engine::Touch* touch, engine::Event*) {
  fingerTrail_->stopSystem();
  releaseAt(convertToNodeSpace(touch->getLocation()));
}

// A cancelled touch counts as a release, so that an item being dragged goes home instead of
// staying in the dragged state.
void LevelFrame::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

void LevelFrame::onAcceleration(engine::Acceleration*, engine::Event*) {}

void LevelFrame::pressHome() {
  disableSceneTouch();
  stopAllActions();
  // Before the selection sound, which would otherwise be cut off as well. Touch is disabled first
  // so that a second tap cannot start another transition.
  stopAllEffect();
  effect("sounds/selection.mp3");
  context().events->removeAllEventListeners();
  runWithInterScene(createSelectionScene());
  onHomePressed();
}

void LevelFrame::pressNext() {
  disableSceneTouch();
  stopAllEffect();
  if (values_.nextPlaysSelection) effect("sounds/selection.mp3");
  context().events->removeAllEventListeners();
  // The next level is found by number: level 3 asks for 4. A null scene starts no transition.
  if (engine::Scene* next = createLevelScene(values_.number + 1)) runWithInterScene(next);
}

// Capture

void LevelFrame::runCapture() {
  disableSceneTouch();
  stopAllEffect();
  effect("sounds/camera.mp3");
  CaptureFlow::captureLevel(this, [this](bool ok, const std::string& path) { onScreenShot2(ok, path); });
}

void LevelFrame::onScreenShot2(bool succeeded, const std::string&) {
  // The callback brings back the buttons this level has, with the sound button. A null result
  // leaves photo_ as it was, so an earlier photo is not lost.
  engine::Sprite* photo = CaptureFlow::resume(this, succeeded, [this] {
    homeButton_->setVisible(true);
    if (nextButton_) nextButton_->setVisible(true);
    if (captureButton_) captureButton_->setVisible(true);
    showSoundBtn();
  });
  if (photo) photo_ = photo;
}

// Helpers for the levels

engine::Node* LevelFrame::node(const std::string& path) const {
  engine::Node* at = findPath(sceneRoot_, path);
  if (!at) engine::logError("%s: no node '%s' in '%s'", values_.className, path.c_str(), values_.sceneFile);
  return at;
}

void LevelFrame::setShown(const std::string& path, bool visible) {
  if (engine::Node* n = node(path)) n->setVisible(visible);
}

void LevelFrame::moveTo(const std::string& path, float seconds, engine::Vec2 to) {
  if (engine::Node* n = node(path)) n->runAction(engine::MoveTo::create(seconds, to));
}

void LevelFrame::stopActions(const std::string& path) {
  if (engine::Node* n = node(path)) n->stopAllActions();
}

void LevelFrame::shake(const std::string& path, float dx, float dy, float seconds) {
  if (engine::Node* n = node(path)) shakeNode(n, dx, dy, seconds);
}

void LevelFrame::putAt(const std::string& path, engine::Vec2 layerPoint) {
  engine::Node* n = node(path);
  if (!n || !n->getParent()) return;
  // The point goes from layer to world to the parent's space, so an item nested in a panel still
  // lands under the finger, even if the panel is moved or scaled.
  n->setPosition(n->getParent()->convertToNodeSpace(convertToWorldSpace(layerPoint)));
}

void LevelFrame::setOpacityOf(const std::string& path, std::uint8_t opacity) {
  if (engine::Node* n = node(path)) n->setOpacity(opacity);
}

void LevelFrame::fadeTo(const std::string& path, float seconds, std::uint8_t opacity) {
  if (engine::Node* n = node(path)) n->runAction(engine::FadeTo::create(seconds, opacity));
}

void LevelFrame::setTexture(const std::string& path, const std::string& image) {
  // The cast gives null both for a missing node and for one that is not a sprite; either way
  // nothing changes.
  if (auto* sprite = dynamic_cast<engine::Sprite*>(node(path))) changeTexture(sprite, image);
}

void LevelFrame::restartParticle(const std::string& path) {
  if (auto* particle = dynamic_cast<engine::ParticleSystemQuad*>(node(path))) particle->resetSystem();
}

void LevelFrame::glideHome(const std::string& path, engine::Vec2 home, std::function<void()> then,
                           float pause) {
  // The move, the pause and the callback form one sequence on the node: with a pause of 0.2 the
  // callback comes after 0.7 seconds. It does not run if the node is missing or if stopActions is
  // called on the path first, as when the item is picked up again in mid-glide.
  engine::Node* n = node(path);
  if (!n) return;
  std::vector<engine::Action*> steps{engine::MoveTo::create(kGlideHomeSeconds, home)};
  if (pause > 0) steps.push_back(engine::DelayTime::create(pause));
  steps.push_back(engine::CallFunc::create(std::move(then)));
  n->runAction(engine::Sequence::create(steps));
}

engine::Timeline* LevelFrame::runTimeline(const std::string& path, const std::string& file) {
  engine::Node* n = node(path);
  if (!n) return nullptr;
  engine::Timeline* timeline = engine::SceneReader::createTimeline(file);
  if (!timeline) return nullptr;
  n->runAction(timeline);
  // play finds the timeline under exactly this path string, and a second call for the same path
  // replaces the entry. As the timeline runs as an action of the node, stopActions on that path
  // stops it too.
  timelines_[path] = timeline;
  return timeline;
}

void LevelFrame::playScene(const std::string& animation, bool loop) {
  if (sceneTimeline_) sceneTimeline_->play(animation, loop);
}

void LevelFrame::pauseSceneAt(int frame) {
  if (sceneTimeline_) sceneTimeline_->gotoFrameAndPause(frame);
}

void LevelFrame::play(const std::string& path, const std::string& animation, bool loop) {
  auto it = timelines_.find(path);
  if (it == timelines_.end()) {
    engine::logError("%s: no timeline runs on '%s' (for '%s')", values_.className, path.c_str(),
                     animation.c_str());
    return;
  }
  it->second->play(animation, loop);
}

HitTest LevelFrame::box(const std::string& path) const {
  // The node is looked up at each test, so the result follows a node that moves. The box is in the
  // parent's space, which suits direct children of the scene root; items inside a panel need
  // childRect. The test holds this and must not outlive the level.
  return [this, path](engine::Vec2 p) {
    engine::Node* n = node(path);
    return n && n->getBoundingBox().containsPoint(p);
  };
}

HitTest LevelFrame::childRect(const std::string& parent, const std::string& child) const {
  return [this, parent, child](engine::Vec2 p) {
    return const_cast<LevelFrame*>(this)->childRectOf(parent, child).containsPoint(p);
  };
}

engine::Rect LevelFrame::childRectOf(const std::string& parent, const std::string& child) {
  engine::Node* group = node(parent);
  engine::Node* inner = group ? group->getChildByName(child) : nullptr;
  if (!inner) {
    // A missing parent was already logged by node, so only a missing child is reported here.
    if (group)
      engine::logError("%s: no node '%s/%s' in '%s'", values_.className, parent.c_str(), child.c_str(),
                       values_.sceneFile);
    return engine::Rect();
  }
  return getChildRect(group, inner);
}

bool LevelFrame::overlaps(const std::string& a, const std::string& b) const {
  engine::Node* first = node(a);
  engine::Node* second = node(b);
  // Each box is in its own parent's space, so the comparison means something only for nodes whose
  // parents share one space.
  return first && second && first->getBoundingBox().intersectsRect(second->getBoundingBox());
}

bool LevelFrame::dragOver(const std::string& tool, const std::string& target, engine::Vec2 layerPoint) {
  // The tool moves first, so the overlap is judged at the new finger position and not at the
  // previous one.
  putAt(tool, layerPoint);
  return overlaps(tool, target);
}

StepSequence LevelFrame::after(float wait, std::function<void()> step) {
  StepSequence sequence(this);
  sequence.then(wait, std::move(step));
  // Returned so that the caller can chain more steps with then, at once or after a branch, as
  // level 3 does when an item lands.
  return sequence;
}

void LevelFrame::completionCue() {
  effect("sounds/completion.mp3");
  burst_->resetSystem();
}

void LevelFrame::showLevelUp() {
  LevelUp* popup = LevelUp::createLevelUp(nullptr, this, values_.number);
  // Without a popup the level simply stays as it is. showLevel is called only once the popup has
  // been attached.
  if (!popup) return;
  addChild(popup, kZPopup);
  popup->showLevel();
}

}  // namespace game
