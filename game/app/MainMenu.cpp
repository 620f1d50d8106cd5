/*
 * Loads the title scene, stages it on the first entry, plays a timed story and leads to the level
 * selection. init() only creates the nodes, timelines and finger trail; onEnter() attaches and
 * pauses them, and onEnterTransitionDidFinish() starts the opening. Each Part pairs a node of the
 * main scene with its own timeline, and the play() and showPart() helpers skip what failed to
 * load. Touches on the buttons act at once, while touches elsewhere drag the particle trail.
 */
#include "game/app/MainMenu.h"

#include <initializer_list>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Platform.h"
#include "game/ads/AdMessages.h"
#include "game/ads/mainAd.h"
#include "game/app/ScreenFlow.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/Creation.h"

namespace game {
namespace {

constexpr const char* kMainFile = "main.csb";
constexpr const char* kFingerTrail = "particles/tinyExp.plist";
constexpr const char* kMusic = "sounds/bg.mp3";
constexpr const char* kWelcome = "sounds/welcome.mp3";
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kBackdrop = "black.png";
constexpr const char* kMoreGamesUrl = "market://search?q=pub:Vostrel";
// The main timeline is held on this frame at entry and again one second into the opening, until
// "wakingAnim1" plays.
constexpr int kMainPauseFrame = 60;

engine::Context& context() { return engine::Context::current(); }
engine::KeyValueStore* store() { return context().store; }

engine::CallFunc* call(std::function<void()> f) { return engine::CallFunc::create(std::move(f)); }
engine::DelayTime* wait(float seconds) { return engine::DelayTime::create(seconds); }

// A node that failed to load counts as not hit, so callers may use the node after a true result.
bool contains(engine::Node* node, engine::Vec2 point) {
  return node && node->getBoundingBox().containsPoint(point);
}

}  // namespace

// The scene needs a physics world because init() gives the edge node a physics body. If the layer
// cannot be built, the scene is returned empty.
engine::Scene* MainMenu::createScene() {
  engine::Scene* scene = engine::Scene::createWithPhysics();
  if (MainMenu* layer = MainMenu::create()) scene->addChild(layer);
  return scene;
}

MainMenu* MainMenu::create() { return createWithBuildStep<MainMenu>(); }

bool MainMenu::init() {
  if (!loadAd::init()) return false;
  // Has to come before the loads below, or their fresh textures would be dropped from the cache
  // too.
  context().textures->removeAllTextures();
  // Policy writes false here at launch; reaching the main menu turns it to true.
  store()->setBoolForKey(keys::kBannerAllowed, true);

  engine::Size visible = context().director->getVisibleSize();
  edge_ = engine::Node::create();
  // The box is 200 higher than the visible area and centred on it, so it reaches 100 past the top
  // and the bottom: at a visible height of 640 it runs from -100 to 740.
  edge_->setPhysicsBody(engine::PhysicsBody::createEdgeBox(engine::Size(visible.width, visible.height + 200),
                                                           engine::PHYSICSBODY_MATERIAL_DEFAULT, 3));
  edge_->setPosition(visible.width / 2, visible.height / 2);
  addChild(edge_);

  context().platform->setAccelerometerEnabled(true);
  context().events->addEventListenerWithSceneGraphPriority(
      engine::EventListenerAcceleration::create([](engine::Acceleration*, engine::Event*) {}), this);
  auto* touches = engine::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
  touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  touches->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
  context().events->addEventListenerWithSceneGraphPriority(touches, this);

  // The trail gets its parent only in onEnter(), so the RefPtr has to keep it alive until then.
  // The timelines are held for the same reason.
  fingerTrail_ = engine::ParticleSystemQuad::create(kFingerTrail);

  mainNode_ = engine::SceneReader::createNode(kMainFile);
  if (!mainNode_) mainNode_ = engine::Node::create();  // the error is logged; the menu still works
  mainNode_->setPosition(480, 320);
  mainNode_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(mainNode_, 0);
  mainTimeline_ = engine::SceneReader::createTimeline(kMainFile);

  // The first name is a child of the main scene, the second the file its animations come from. The
  // order of these calls does not matter.
  girlWalking_ = loadPart("girlWalking", "girlSkeleton.csb");
  boyWalking_ = loadPart("boyWalking", "mainBoySkeleton.csb");
  couple_ = loadPart("girlBoyLoveAnim", "mainSkeleton.csb");
  boyFront_ = loadPart("boyFront", "boySkeleton.csb");
  title_ = loadPart("title", "title.csb");
  playBtn_ = loadPart("playBtn", "playBtn.csb");
  moreGames_ = loadPart("moreGames", "moreGames.csb");

  addSoundButton(920, 28, this);
  return true;
}

// Returns both members null when the child is missing, so a timeline never exists without its
// node. onEnter() relies on this: it tests only the timeline and then uses the node.
MainMenu::Part MainMenu::loadPart(const char* childName, const char* fileName) {
  Part part;
  part.node = mainNode_->getChildByName(childName);
  if (!part.node) {
    engine::logError("%s: node '%s' not found in '%s'", "MainMenu", childName, kMainFile);
    return part;
  }
  // Only the timeline is read from the part's file, because the node already came with the main
  // scene. A null timeline leaves the part visible but still.
  part.timeline = engine::SceneReader::createTimeline(fileName);
  return part;
}

void MainMenu::onEnter() {
  if (staged_) {  // a second entry keeps what the first one set up
    loadAd::onEnter();
    return;
  }
  // Adding the same trail to the layer twice or creating a second overlay is what this flag
  // prevents.
  staged_ = true;
  playbackGroundMusic(kMusic);

  fingerTrail_->setPosition(480, 320);
  addChild(fingerTrail_.get(), 6);
  fingerTrail_->stopSystem();

  if (mainTimeline_) {
    // A timeline has to run as an action on its node before play() can move it, so it is attached
    // here and then held still.
    mainNode_->runAction(mainTimeline_.get());
    mainTimeline_->gotoFrameAndPause(kMainPauseFrame);
  }
  for (Part* part : {&girlWalking_, &boyWalking_, &couple_, &boyFront_, &title_, &playBtn_, &moreGames_}) {
    if (!part->timeline) continue;
    part->node->runAction(part->timeline.get());
    // Holds each part on its first frame until runOpening() plays it.
    part->timeline->gotoFrameAndPause(0);
  }

  // Fills the strip that opens above the scene when it is squeezed for a banner.
  engine::Sprite* backdrop = engine::Sprite::create(kBackdrop);
  // Anchored at its lower left corner, the sprite starts at y 640 and grows upward from there.
  backdrop->setAnchorPoint(engine::Vec2(0, 0));
  backdrop->setScale(9.8f, 10.0f);
  backdrop->setPosition(0, 640);
  addChild(backdrop, 20);

  store()->setBoolForKey(keys::kBannerAllowed, true);
  overlay_ = mainAd::createmainAd(nullptr, this);  // also handles the back key here
  store()->setBoolForKey(keys::kIsAdShowing, false);
  // Stays true until pressPlay() clears it on the way to the level selection.
  store()->setBoolForKey(keys::kIsOnMain, true);
  ads::sendAdSignal(ads::kHideAd);
  setScaleY(1.0f);
  // Above the backdrop at 20 and the finger trail at 6.
  if (overlay_) addChild(overlay_, 30);
  loadAd::onEnter();
}

// A part without a timeline is skipped, so the opening carries on with the others.
void MainMenu::play(const Part& part, const char* animation, bool loop) {
  if (part.timeline) part.timeline->play(animation, loop);
}

void MainMenu::showPart(const Part& part, bool visible) {
  if (part.node) part.node->setVisible(visible);
}

void MainMenu::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  runOpening();
}

// Times from the end of the entry transition: 1, 2, 4, 6, 7.25, 12.42, 13.42, 14.67 s.
void MainMenu::runOpening() {
  // The waits add up, so changing one shifts every later step: the flower starts at 7.25 s, and
  // 5.17 s more gives 12.42 s for the next animation.
  runAction(engine::Sequence::create(
      wait(1.0f), call([this] {
        playEffect(kWelcome, false);
        if (mainTimeline_) mainTimeline_->gotoFrameAndPause(kMainPauseFrame);
        play(title_, "anim1", true);
        play(playBtn_, "anim1", true);
        play(moreGames_, "anim1", true);
      }),
      wait(1.0f), call([] {}), wait(2.0f), call([this] {
        if (mainTimeline_) mainTimeline_->play("wakingAnim1", false);
        play(girlWalking_, "walkAnim", true);
        play(boyWalking_, "walking", true);
      }),
      wait(2.0f), call([this] {
        if (mainTimeline_) mainTimeline_->play("treeAnim", true);
        // The two walking figures give way to the couple in a single step, so they are not seen
        // together.
        showPart(girlWalking_, false);
        showPart(boyWalking_, false);
        showPart(couple_, true);
      }),
      wait(1.25f), call([this] { play(couple_, "showFlower", false); }), wait(5.17f),
      call([this] { play(couple_, "girlPlayIngWithHairs", true); }), wait(1.0f), call([this] {
        // Hidden in the same step that shows boyFront_, which takes over from here.
        if (couple_.node)
          if (engine::Node* bone = couple_.node->findDescendant("boyMainBone")) bone->setVisible(false);
        showPart(boyFront_, true);
        if (couple_.node)
          couple_.node->runAction(engine::MoveTo::create(1.25f, engine::Vec2(200.92f, 263.61f)));
        if (boyFront_.node)
          boyFront_.node->runAction(engine::MoveTo::create(1.25f, engine::Vec2(814.3f, 288.33f)));
      }),
      wait(1.25f), call([this] {
        if (!boyFront_.node) return;
        // One round takes 3.33 + 3.0 = 6.33 s. The waits set the pace, because play() returns at
        // once.
        boyFront_.node->runAction(engine::RepeatForever::create(
            engine::Sequence::create(call([this] { play(boyFront_, "breath", false); }), wait(3.33f),
                                     call([this] { play(boyFront_, "smell", false); }), wait(3.0f))));
      })));
}

// Returns true only for a touch outside both buttons; claiming it is what brings the later move
// and end calls that steer the trail.
bool MainMenu::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  if (!isSceneTouchEnable()) return false;
  engine::Vec2 point = convertToNodeSpace(touch->getLocation());
  engine::log("touchX %f\n", point.x);
  engine::log("touchX %f\n", point.x);
  bool onButton = false;
  if (contains(moreGames_.node, point)) {
    onButton = true;
    stopAllEffect();
    playEffect(kSelection, false);
    context().platform->openURL(kMoreGamesUrl);
  }
  // The hit test in contains() also proves the node exists, which pressPlay() needs.
  if (contains(playBtn_.node, point)) {
    pressPlay();
    return false;
  }
  if (onButton) return false;
  fingerTrail_->setPosition(point);
  fingerTrail_->resetSystem();
  return true;
}

void MainMenu::pressPlay() {
  stopAllEffect();
  playEffect(kSelection, false);
  // The cast gives null both for a missing child and for one that is no particle system, and the
  // sparkle is then left out.
  if (auto* sparkle = dynamic_cast<engine::ParticleSystem*>(mainNode_->getChildByName("Particle_3"))) {
    sparkle->setVisible(true);
    sparkle->resetSystem();
  }
  // Without this, further taps during the one-second wait could queue a second scene change.
  context().events->removeAllEventListeners();
  disableSceneTouch();
  // The delay leaves the sound and sparkle a second to play. The banner request and the cleared
  // main-menu flag come before the show signal, and the scene change comes last.
  playBtn_.node->runAction(engine::Sequence::create(wait(1.0f), call([this] {
                                                      loadBannerAd(this);
                                                      store()->setBoolForKey(keys::kIsOnMain, false);
                                                      ads::sendAdSignal(ads::kShowAd);
                                                      cleanup();  // every action and timer below the layer
                                                      runScene(createSelectionScene());
                                                    })));
}

void MainMenu::onTouchMoved(engine::Touch* touch, engine::Event* event) {
  // Converted to layer space as in onTouchBegan(), because the trail is a child of the layer.
  fingerTrail_->setPosition(convertToNodeSpace(touch->getLocation()));
}

void MainMenu::onTouchEnded(engine::Touch* touch, engine::Event* event) { fingerTrail_->stopSystem(); }

// A cancelled touch gets no end call, so without this the trail would keep emitting.
void MainMenu::onTouchCancelled(engine::Touch* touch, engine::Event* event) { fingerTrail_->stopSystem(); }

}  // namespace game
