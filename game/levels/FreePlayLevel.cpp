/*
 * Runs a dress-up level: a category button opens a grid of items, and a tapped item flies to its
 * sprite and changes that sprite's texture. init creates the parts but leaves several nodes and
 * timelines unattached; onEnter attaches and starts them, and touch opens only after the entrance
 * sounds. The scene touch switch is shared by the entrance, the photo and the ways out, so a tap
 * is handled only while it is on. Files, positions and targets come from the values given at
 * construction.
 */
#include "game/levels/FreePlayLevel.h"

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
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
#include "game/app/ScreenFlow.h"
#include "game/app/SettingsKeys.h"
#include "game/levels/CaptureFlow.h"
#include "game/levels/FrameParts.h"

namespace game {
namespace {

engine::Context& context() { return engine::Context::current(); }

constexpr engine::Vec2 kCentre{480, 320};
constexpr engine::Vec2 kHome{50, 565};
constexpr engine::Vec2 kNext{124, 565};
constexpr engine::Vec2 kSoundButton{198, 565};
constexpr float kEdgeBoxShortBy = 200;  // the edge box leaves a strip at the top

// Layering within the level layer.
constexpr int kZSceneRoot = 1;
constexpr int kZButtons = 2;
constexpr int kZGrid = 2;
constexpr int kZParticles = 5;
constexpr int kZFlying = 5;
constexpr int kZFrame = 20;
constexpr int kZExitMenu = 100;

constexpr int kCommentCount = 7;
constexpr float kEyeRange = 5;
constexpr float kFlightSeconds = 0.7f;
constexpr int kCategoryButtons = 4;

const char* const kHairPieces[] = {"hairPiece1", "hairPiece2", "hairPiece3", "hairPiece4", "hairPiece5"};

// A node scaled to nothing (the capture button before the first item) is not touchable.
bool hits(engine::Node* node, engine::Vec2 point) {
  // The point must be in the coordinates of the node's parent, because the bounding box is given
  // in those.
  if (!node) return false;
  engine::Rect box = node->getBoundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(point);
}

}  // namespace

// grid_ reads values_.grid and not the parameter, which has already been moved from. This needs
// values_ to be declared before grid_.
FreePlayLevel::FreePlayLevel(FreePlayValues values) : values_(std::move(values)), grid_(values_.grid) {}

// Build

bool FreePlayLevel::init() {
  if (!loadAd::init()) return false;
  // Done before this level creates its sprites, so the textures they load stay in the cache.
  if (context().textures) context().textures->removeAllTextures();
  context().store->setIntegerForKey(keys::kCurrScene, values_.currScene);
  randomNumber_ = 0;
  startExpressionLoop(this, randomNumber_);

  engine::Size visible = context().director->getVisibleSize();
  engine::Size boxSize(visible.width, visible.height - kEdgeBoxShortBy);
  engine::Node* edge = engine::Node::create();
  edge->setPhysicsBody(engine::PhysicsBody::createEdgeBox(boxSize));
  // The box is placed by its centre, so half its size puts the lower left corner at the origin.
  // With a visible size of 960 by 640, it spans y from 0 to 440.
  edge->setPosition(boxSize.width / 2, boxSize.height / 2);
  addChild(edge);

  if (context().platform) context().platform->setAccelerometerEnabled(true);
  context().events->addEventListenerWithSceneGraphPriority(
      engine::EventListenerAcceleration::create([](engine::Acceleration*, engine::Event*) {}), this);
  addSwallowingTouchListener(this);

  nextButton_ = engine::Sprite::create("next_btn.png");
  nextButton_->setPosition(kNext);
  addChild(nextButton_, kZButtons);
  homeButton_ = engine::Sprite::create("home.png");
  homeButton_->setPosition(kHome);
  addChild(homeButton_, kZButtons);
  captureButton_ = engine::Sprite::create("capture.png");
  captureButton_->setPosition(values_.capture);
  captureButton_->setScale(0);  // until the first item is applied
  addChild(captureButton_, kZButtons);
  buttonsActive_ = true;
  addSoundButton(kSoundButton, this);

  addBlackCurtain(this);

  fingerTrail_ = engine::ParticleSystemQuad::create("tinyExp.plist");
  burst_ = engine::ParticleSystemQuad::create("particles/explosion.plist");
  // These have no parent yet. The list holds references to them until onEnter has attached them
  // and clears it.
  heldUntilEntry_.emplace_back(fingerTrail_);
  heldUntilEntry_.emplace_back(burst_);

  LevelSceneFile scene = loadLevelSceneFile(values_.className, values_.sceneFile);
  sceneRoot_ = scene.root;
  sceneTimeline_ = scene.timeline;
  // With the root's lower left corner at the layer's origin, points in layer coordinates can be
  // tested directly against the boxes of its children.
  sceneRoot_->setPosition(0, 0);
  sceneRoot_->setAnchorPoint(engine::Vec2(0, 0));
  heldUntilEntry_.emplace_back(sceneRoot_);
  if (sceneTimeline_) heldUntilEntry_.emplace_back(sceneTimeline_);
  // Must come after sceneRoot_ is set, since rootChild searches below it, and before
  // makeTransparent, whose paths start at this node.
  girl_ = rootChild("girl");
  girlTimeline_ = engine::SceneReader::createTimeline("girlSkeleton.csb");
  girlTimeline2_ = engine::SceneReader::createTimeline("girlSkeleton.csb");
  if (girlTimeline_) heldUntilEntry_.emplace_back(girlTimeline_);
  if (girlTimeline2_) heldUntilEntry_.emplace_back(girlTimeline2_);

  for (const char* piece : kHairPieces) makeTransparent(std::string("mainBone/headBone/") + piece);

  frame_ = engine::Sprite::create("frame.png");
  heldUntilEntry_.emplace_back(frame_);

  grid_.attach(rootChild("grid"), rootChild("grid/up"), rootChild("grid/down"));

  loadInterAd(this, nullptr);
  if (exitMenu* exit = exitMenu::createExitMenu(nullptr, this)) addChild(exit, kZExitMenu);
  return true;
}

// Entry

void FreePlayLevel::onEnter() {
  addChild(fingerTrail_, kZParticles);
  burst_->setPosition(kCentre);
  addChild(burst_, kZParticles);
  // Keeps the burst quiet on entry; updateTexture restarts it when an item arrives.
  burst_->stopSystem();

  addChild(sceneRoot_, kZSceneRoot);
  if (sceneTimeline_) {
    sceneRoot_->runAction(sceneTimeline_);
    sceneTimeline_->play("animations", true);
  }

  startIdle();

  categoryButtons_.clear();
  // A missing button is kept as null, so that position c in the list still means category c.
  for (int c = 0; c < kCategoryButtons; ++c) categoryButtons_.push_back(rootChild("btn" + std::to_string(c)));

  frame_->setVisible(false);
  frame_->setPosition(0, 0);
  frame_->setAnchorPoint(engine::Vec2(0, 0));
  addChild(frame_, kZFrame);
  if (engine::Node* grid = grid_.getGrid()) {
    grid->setVisible(false);
    grid->setLocalZOrder(kZGrid);
  }
  grid_.fill();

  targets_.clear();
  for (const std::string& path : values_.targets) {
    engine::Node* target = girlNode(path);
    auto* skin = dynamic_cast<engine::Sprite*>(target);
    if (target && !skin) engine::logError("%s: '%s' of 'girl' is no sprite", values_.className, path.c_str());
    // Null is stored for a missing node or one that is no sprite, which keeps the positions equal
    // to the category numbers. updateTexture then reports the gap when such a category is used.
    targets_.push_back(skin);
  }
  lenz_ = girlNode("mainBone/headBone/lenzBone/lenz");
  // Taken before any touch can move the node; resetEyesPosition returns it to this place.
  if (lenz_) lenzRest_ = lenz_->getPosition();

  if (girl_ && girlTimeline_) girl_->runAction(girlTimeline_);
  if (girl_ && girlTimeline2_) girl_->runAction(girlTimeline2_);

  heldUntilEntry_.clear();
  // Called last, so that the nodes added above are already children when the base class enters.
  loadAd::onEnter();
}

void FreePlayLevel::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  // Silences what is still playing before this level's own opening sounds start; in the reverse
  // order they would be cut off.
  stopAllEffect();
  playEffect(values_.startLine, false);
  playEffect("jump_0.mp3", false);
  // Five steps of the buttons' entrance, then touch is live.
  StepSequence steps = after(0.3f, [this] { playEffect("move_sound.mp3", false); });
  for (int i = 0; i < 4; ++i) steps.then(0.16667f, [this] { playEffect("move_sound.mp3", false); });
  // Touch opens about 1.17 s after the transition: 0.3 + 4 x 0.16667 + 0.2.
  steps.then(0.2f, [this] { enableSceneTouch(); });
}

// Touch

bool FreePlayLevel::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isSceneTouchEnable()) return false;
  // Converted to the layer's own space because the banner may have scaled the layer, while its
  // buttons keep their layer coordinates.
  engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  fingerTrail_->setPosition(p);
  fingerTrail_->resetSystem();

  if (buttonsActive_ && hits(homeButton_, p)) pressHome();
  if (buttonsActive_ && hits(nextButton_, p)) pressNext();
  if (buttonsActive_ && hits(captureButton_, p)) capture();

  if (lenz_) iMover(kEyeRange, lenz_, lenzRest_, p);

  // The three button handlers above switch touch off first. If it is still off here, the tap was
  // theirs and must not also reach a category button or the grid.
  if (!isSceneTouchEnable()) {
    playEffect("wrong_tap1.mp3", false);
    return true;
  }

  for (int c = 0; c < int(categoryButtons_.size()); ++c) {
    engine::Node* button = categoryButtons_[std::size_t(c)];
    if (button && button->isVisible() && hits(button, p)) {
      grid_.setCategory(c);
      grid_.setVisible(true);
      gridFun();
      playEffect(values_.categorySound, false);
      fingerTrail_->stopSystem();
      resetEyesPosition();
      // Returning false declines the touch, so no end event follows; that is why the trail and the
      // eyes were reset just above.
      return false;
    }
  }
  // The up arrow is asked first and wins if both arrows contain the point.
  bool up = grid_.upHit(*this, p);
  if (up || grid_.downHit(*this, p)) {
    if (up)
      grid_.pageUp();
    else
      grid_.pageDown();
    gridFun();
    resetEyesPosition();
    fingerTrail_->stopSystem();
    return false;
  }
  if (auto hit = grid_.itemAt(*this, p)) {
    int category = grid_.getCategory();
    playEffect(values_.itemSound, false);
    fingerTrail_->stopSystem();
    resetEyesPosition();
    updateTexture(category, grid_.imagePath(category, hit->number), hit->icon, getTarget(category));
    // Full size also makes the button touchable, since hits refuses a box without area.
    captureButton_->setScale(1);
    itemChosen(category, hit->number);
    gridFunOut();
  }
  // A touch that hit nothing is claimed as well, so the trail and the eyes follow the finger until
  // it is lifted.
  return true;
}

void FreePlayLevel::onTouchMoved(engine::Touch* touch, engine::Event*) {
  engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  fingerTrail_->setPosition(p);
  if (lenz_) iMover(kEyeRange, lenz_, lenzRest_, p);
}

void FreePlayLevel::onTouchEnded(engine::Touch*, engine::Event*) {
  fingerTrail_->stopSystem();
  resetEyesPosition();
}

void FreePlayLevel::pressHome() {
  disableSceneTouch();
  // Ends the expression loop and the other actions on this layer, so they start no further sounds
  // while the scene changes.
  stopAllActions();
  stopAllEffect();
  playEffect("selection.mp3", false);
  // This empties the dispatcher for everyone, not just this layer. It comes before the next scene
  // is created, because otherwise listeners which that scene registers while being built would be
  // lost too.
  context().events->removeAllEventListeners();
  runWithInterScene(createSelectionScene());
}

void FreePlayLevel::pressNext() {
  disableSceneTouch();
  playEffect("selection.mp3", false);
  context().events->removeAllEventListeners();
  if (engine::Scene* next = createLevelScene(values_.nextLevel)) runWithInterScene(next);
}

// The item grid

void FreePlayLevel::gridFun() {
  // Clears the old icons before the slots of the current category and page are shown again.
  // Filling the slots stops all effects, so a caller that wants a sound must play it after this
  // call, as the category branch does.
  grid_.hideAll();
  for (int s = 0; s < grid_.getValues().slots; ++s) {
    stopAllEffect();
    grid_.showSlot(s);
  }
}

void FreePlayLevel::gridFunOut() {
  grid_.hideAll();
  grid_.setVisible(false);
}

void FreePlayLevel::resetEyesPosition() {
  if (lenz_) lenz_->setPosition(lenzRest_);
}

void FreePlayLevel::updateTexture(int category, const std::string& image, engine::Node* from,
                                  engine::Sprite* to) {
  if (!from || !to) {
    engine::logError("%s: category %d has no target to dress", values_.className, category);
    return;
  }
  engine::Vec2 start = from->getParent()->convertToWorldSpace(from->getPosition());
  engine::Vec2 end = to->getParent()->convertToWorldSpace(to->getPosition());
  engine::Sprite* flying = engine::Sprite::create(image);
  flying->setPosition(start);
  flying->setScale(values_.flyFromScale);
  addChild(flying, kZFlying);

  // The target may be destroyed during the 0.7 s flight, so it is held weakly. The flying sprite
  // needs no such check, because the callback runs from that sprite's own action.
  engine::WeakPtr<engine::Sprite> target(to);
  auto arrive = [this, category, image, flying, target] {
    playEffect(("sounds/success_" + std::to_string(engine::rand48() % 3) + ".mp3").c_str(), false);
    playEffect(("sounds/mu_" + std::to_string(engine::rand48() % 4) + ".mp3").c_str(), false);
    playEffect("sounds/completion-2.mp3", false);
    burst_->resetSystem();
    if (engine::Sprite* skin = target.get()) {
      changeTexture(skin, image);
      skin->setVisible(true);
    }
    // The pick goes into the shared number (the next expression may play it), and the
    // comment keeps it: the expression loop may draw again during the 0.2 s wait.
    int picked = randomNumber_ = int(engine::rand48() % kCommentCount);
    after(0.2f, [this, picked] {
      std::string comment = "makeup/speaking/" + std::to_string(picked) + ".mp3";
      playEffect(comment.c_str(), false);
    });
    itemArrived(category);
    // Kept last because removing the sprite may destroy it, so nothing after this line should use
    // it.
    flying->removeFromParent();
  };
  // Moving and scaling run side by side under one easing, so the item arrives after 0.7 s and not
  // after 1.4 s.
  flying->runAction(
      engine::Sequence::create(engine::EaseCubicActionInOut::create(engine::Spawn::create(
                                   engine::MoveTo::create(kFlightSeconds, end),
                                   engine::ScaleTo::create(kFlightSeconds, values_.flyToScale))),
                               engine::CallFunc::create(arrive)));
}

// Capture

void FreePlayLevel::capture() {
  disableSceneTouch();
  buttonsActive_ = false;
  playEffect("sounds/camera.mp3", false);
  playEffect("sounds/completion.mp3", false);
  // The controls and the grid are hidden before the screen is captured so that they stay out of
  // the picture. onScreenShot shows the controls again, but the grid stays hidden until a category
  // is tapped.
  setInterfaceVisible(false);
  grid_.setVisible(false);
  // captureFor drops the result if the layer has been destroyed, so the lambda can hold a plain
  // pointer to it.
  CaptureFlow::captureLevel(this, [this](bool ok, const std::string& path) { onScreenShot(ok, path); });
}

void FreePlayLevel::onScreenShot(bool succeeded, const std::string&) {
  // The controls return whether or not the photo succeeded; a failure only means that there is no
  // thumbnail to keep.
  engine::Sprite* photo = CaptureFlow::resume(this, succeeded, [this] {
    buttonsActive_ = true;
    setInterfaceVisible(true);
  });
  if (!photo) return;
  frame_->setVisible(false);
  photo_ = photo;
}

void FreePlayLevel::setInterfaceVisible(bool visible) {
  homeButton_->setVisible(visible);
  nextButton_->setVisible(visible);
  // Visibility is separate from scale: before the first item the button stays at scale 0 even when
  // it is shown.
  captureButton_->setVisible(visible);
  if (visible)
    showSoundBtn();
  else
    hideSoundBtn();
  fingerTrail_->setVisible(visible);
  for (engine::Node* button : categoryButtons_)
    if (button) button->setVisible(visible);
}

// Helpers for the two levels

engine::Sprite* FreePlayLevel::getTarget(int category) const {
  // A negative number or one past the end gives null, the same answer as for a target that was not
  // found.
  return category >= 0 && category < int(targets_.size()) ? targets_[std::size_t(category)] : nullptr;
}

engine::Action* FreePlayLevel::idleSequence() {
  // One round lasts 7.33 s: "walkAnim" starts at 1 s, "penAnim" at 3 s, and the last two waits let
  // it play out. The action is only built here; the caller has to run it.
  return engine::Sequence::create(
      engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { playGirl("walkAnim"); }),
      engine::DelayTime::create(2.0f), engine::CallFunc::create([this] { playGirl("penAnim"); }),
      engine::DelayTime::create(3.33f), engine::DelayTime::create(1.0f));
}

void FreePlayLevel::playGirl(const std::string& animation) {
  // Plays once without looping, and does nothing when the skeleton file gave no timeline.
  if (girlTimeline_) girlTimeline_->play(animation, false);
}

engine::Node* FreePlayLevel::girlNode(const std::string& path) const {
  // If the "girl" node itself is missing, the search starts from null, so each lookup fails and is
  // logged with its path.
  engine::Node* found = findPath(girl_, path);
  if (!found)
    engine::logError("%s: no node '%s' under 'girl' in '%s'", values_.className, path.c_str(),
                     values_.sceneFile);
  return found;
}

void FreePlayLevel::makeTransparent(const std::string& girlPath) {
  if (engine::Node* n = girlNode(girlPath)) n->setOpacity(0);
}

engine::Node* FreePlayLevel::rootChild(const std::string& path) const {
  engine::Node* found = findPath(sceneRoot_, path);
  if (!found)
    engine::logError("%s: no node '%s' in '%s'", values_.className, path.c_str(), values_.sceneFile);
  return found;
}

StepSequence FreePlayLevel::after(float wait, std::function<void()> step) {
  StepSequence sequence(this);
  // The sequence is returned so that a caller can append steps, as the entrance does with its
  // sounds, or ignore it when one delayed step is enough.
  sequence.then(wait, std::move(step));
  return sequence;
}

}  // namespace game
