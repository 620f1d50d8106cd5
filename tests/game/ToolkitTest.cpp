// The scene base chain, its node effects and helpers, and the sound manager.
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/Creation.h"
#include "game/toolkit/loadAd.h"
#include "tests/game/GameWorld.h"

namespace {

using engine::Vec2;

// A bare screen of the chain that exposes the class's own sound manager.
class Probe : public game::loadAd {
 public:
  static Probe* create() { return game::createWithBuildStep<Probe>(); }
  const game::Music& ownSounds() const { return sounds_; }
  // Zero means the transition is still running. The fade test polls for the first change and later
  // requires exactly one, so a repeated notification shows up.
  int readyCount = 0;
  void onEnterTransitionDidFinish() override {
    loadAd::onEnterTransitionDidFinish();
    ++readyCount;
  }
};

class Toolkit : public gametest::GameWorld {
 protected:
  // Puts a new Probe into a new scene and runs one frame, so the director has taken up the scene
  // before the test starts effects or transitions on it.
  Probe* runProbe() {
    engine::Scene* scene = engine::Scene::create();
    Probe* probe = Probe::create();
    scene->addChild(probe);
    world().director().runWithScene(scene);
    frames(1);
    return probe;
  }
  // The node is away from its start after the first 0.3 s move and back exactly at
  // multiples of period.
  void expectPeriod(engine::Node* node, double period) {
    Vec2 start = node->getPosition();
    // Frames last 1/30 s, so 0.6 s gives 18 frames and 3.6 s gives 108. Rounding keeps a product
    // just below a whole number from losing a frame.
    int framesPerPeriod = int(std::lround(period * 30));
    frames(9);
    // Nine frames are 0.3 s. Comparing the distance, not x or y, lets the check hold whichever way
    // the random shake moves first.
    EXPECT_NEAR(node->getPosition().distance(start), 7, 1e-3);
    for (int cycle = 0; cycle < 3; ++cycle) {
      // The first cycle has already used nine frames, so with a period of 18 it runs 9 more and
      // the later cycles run 18. Comparing with the same start each time exposes drift that adds
      // up over cycles.
      frames(framesPerPeriod - (cycle == 0 ? 9 : 0));
      EXPECT_NEAR(node->getPosition().x, start.x, 1e-3) << "cycle " << cycle;
      EXPECT_NEAR(node->getPosition().y, start.y, 1e-3) << "cycle " << cycle;
    }
  }
};

TEST_F(Toolkit, EveryConstructionEnablesTouchAndBothSoundManagersReadTheSettings) {
  // Touch starts as false so that reading true proves construction wrote it. Music and effects get
  // opposite values, so mixing up their keys would fail.
  store().setBoolForKey(game::keys::kTouchState, false);
  store().setBoolForKey(game::keys::kSoundState, false);
  store().setBoolForKey(game::keys::kEffectState, true);
  Probe* probe = Probe::create();
  EXPECT_TRUE(store().getBoolForKey(game::keys::kTouchState, false));
  EXPECT_FALSE(probe->isMusicOn());
  EXPECT_FALSE(probe->ownSounds().isMusicOn());
  EXPECT_TRUE(probe->isEffectsOn());
  EXPECT_TRUE(probe->ownSounds().isEffectsOn());
  // The stored setting must reach the audio backend during construction, before a button is
  // pressed.
  EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
}

// Each check reads through the object that did not make the last change, so a switch kept per
// instance would fail.
TEST_F(Toolkit, TouchSwitchIsSharedAcrossScenesUntilTheNextConstruction) {
  Probe* first = runProbe();
  first->disableSceneTouch();
  Probe* other = Probe::create();  // construction re-enables
  EXPECT_TRUE(first->isSceneTouchEnable());
  other->disableSceneTouch();
  EXPECT_FALSE(first->isSceneTouchEnable());
  first->enableSceneTouch();
  EXPECT_TRUE(other->isSceneTouchEnable());
}

TEST_F(Toolkit, RunSceneAndRunWithInterSceneFadeForHalfASecond) {
  for (bool inter : {false, true}) {
    Probe* from = runProbe();
    engine::Scene* scene = engine::Scene::create();
    Probe* to = Probe::create();
    scene->addChild(to);
    inter ? from->runWithInterScene(scene) : from->runScene(scene);
    double start = now();
    int framesRun = 0;
    // The limit of 60 frames, two seconds, ends the loop if the transition never reports that it
    // finished.
    while (to->readyCount == 0 && framesRun < 60) {
      frames(1);
      ++framesRun;
    }
    // Half a second is 15 frames. The tolerance of one frame accepts 14 to 16, and the 1e-9
    // absorbs rounding at those edges.
    EXPECT_NEAR(now() - start, 0.5, 1.0 / 30 + 1e-9) << (inter ? "runWithInterScene" : "runScene");
    // Another second of frames gives a second notification time to arrive before the count is
    // checked.
    frames(30);
    EXPECT_EQ(to->readyCount, 1);
  }
}

TEST_F(Toolkit, NodeEffectsRepeatWithTheirPeriods) {
  Probe* probe = runProbe();
  engine::Node* shaken = engine::Node::create();
  shaken->setPosition(100, 100);
  probe->addChild(shaken);
  probe->shakeNode(shaken, 7, 0, 0.3f);
  // One move of 0.3 s out and one back make the 0.6 s period.
  expectPeriod(shaken, 0.6);

  engine::Node* random = engine::Node::create();
  random->setPosition(200, 50);
  probe->addChild(random);
  // A separate node is used because the first shake is still running. Here 3.6 s is twelve moves
  // of 0.3 s, after which the node must be back at its start.
  probe->shakeNodeRandom(random, 7, 0, 0.3f);
  expectPeriod(random, 3.6);
}

TEST_F(Toolkit, ScalePulseRepeatsEveryOnePointTwoSeconds) {
  Probe* probe = runProbe();
  engine::Node* node = engine::Node::create();
  probe->addChild(node);
  probe->scaleUpDown(node, 0.3f, 1.1f, 1.0f);
  // One cycle is 36 frames, or 1.2 s. The second cycle is compared with this recording frame by
  // frame, so no formula for the curve is needed.
  std::vector<float> firstCycle;
  for (int i = 0; i < 36; ++i) {
    frames(1);
    firstCycle.push_back(node->getScaleX());
  }
  bool changed = false;
  for (int i = 0; i < 36; ++i) {
    frames(1);
    EXPECT_NEAR(node->getScaleX(), firstCycle[size_t(i)], 1e-4) << "frame " << i;
    // A scale that never moved would also repeat perfectly, so at least one sample must differ
    // from 1.0 by more than 0.01.
    changed = changed || std::fabs(firstCycle[size_t(i)] - 1.0f) > 0.01f;
  }
  EXPECT_TRUE(changed);
}

TEST_F(Toolkit, QuadrantIsZeroOnSharedCoordinates) {
  Probe* probe = Probe::create();
  // The quadrant is that of p seen from q: p smaller in both coordinates gives 1, larger x alone
  // 2, larger in both 3, larger y alone 4. For example (3, 1) against (2, 2) gives 2.
  struct Case {
    Vec2 p, q;
    int quadrant;
  } cases[] = {
      {{1, 1}, {2, 2}, 1}, {{3, 1}, {2, 2}, 2}, {{3, 3}, {2, 2}, 3}, {{1, 3}, {2, 2}, 4},
      {{2, 1}, {2, 2}, 0}, {{1, 2}, {2, 2}, 0}, {{2, 2}, {2, 2}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(probe->getQuardent(c.p, c.q), c.quadrant) << c.p.x << "," << c.p.y;
}

TEST_F(Toolkit, AngleFromTheScreenCentreInEveryQuadrant) {
  Probe* probe = Probe::create();
  // Centre (480, 320); points at 45 degrees from it.
  EXPECT_NEAR(probe->getAngle(Vec2(490, 330)), 45 + 90 + 180, 1e-3);
  // Angles are not reduced to one turn: this point gives 405 and the one at (490, 310) gives -135.
  // A caller must not assume a range of 0 to 360.
  EXPECT_NEAR(probe->getAngle(Vec2(470, 330)), (360 - 135) + 180, 1e-3);
  EXPECT_NEAR(probe->getAngle(Vec2(470, 310)), 135, 1e-3);
  EXPECT_NEAR(probe->getAngle(Vec2(490, 310)), -135, 1e-3);
  // A point that shares x or y with the centre lies in no quadrant and yields exactly 0.
  EXPECT_EQ(probe->getAngle(Vec2(480, 330)), 0);
  EXPECT_EQ(probe->getAngle(Vec2(490, 320)), 0);
}

TEST_F(Toolkit, ChildRectKeepsTheChildSizeUnderAScaledParent) {
  Probe* probe = Probe::create();
  engine::Node* parent = engine::Node::create();
  parent->setContentSize(engine::Size(100, 100));
  // The centred anchor puts the parent's inner point (50, 50) at (480, 320), which is where the 50
  // in the expected origin comes from.
  parent->setAnchorPoint(Vec2(0.5f, 0.5f));
  parent->setPosition(480, 320);
  parent->setScale(2.0f);
  engine::Node* child = engine::Node::create();
  child->setContentSize(engine::Size(20, 10));
  child->setPosition(10, 20);
  parent->addChild(child);
  engine::Rect r = probe->getChildRect(parent, child);
  // Origin (10, 20) through the parent: 480 + (10 - 50) * 2, 320 + (20 - 50) * 2.
  EXPECT_FLOAT_EQ(r.origin.x, 400);
  EXPECT_FLOAT_EQ(r.origin.y, 260);
  // The parent's scale moves the origin but leaves the size alone; a scaled size would be 40 by
  // 20.
  EXPECT_FLOAT_EQ(r.size.width, 20);
  EXPECT_FLOAT_EQ(r.size.height, 10);
}

TEST_F(Toolkit, SoundButtonTogglesTwiceBackAndIsDeadWhileTouchIsOff) {
  store().setBoolForKey(game::keys::kSoundState, true);
  Probe* probe = runProbe();
  probe->addSoundButton(920, 28, probe);
  engine::MenuItemImage* button = probe->getSoundButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getNormalImage()->getTextureName(), "soundOn.png");

  probe->disableSceneTouch();
  // Calling the callback directly tests its own check of the touch switch, without relying on the
  // menu to withhold the tap.
  probe->menuSoundCallback(button);
  EXPECT_TRUE(store().getBoolForKey(game::keys::kSoundState, false));
  EXPECT_EQ(button->getNormalImage()->getTextureName(), "soundOn.png");

  probe->enableSceneTouch();
  probe->menuSoundCallback(button);
  // The default passed is the opposite of the expected value, so a missing key cannot pass for a
  // stored one.
  EXPECT_FALSE(store().getBoolForKey(game::keys::kSoundState, true));
  EXPECT_EQ(button->getNormalImage()->getTextureName(), "soundOff.png");
  EXPECT_EQ(button->getSelectedImage()->getTextureName(), "soundOff.png");
  EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.0f);

  probe->menuSoundCallback(button);
  EXPECT_TRUE(store().getBoolForKey(game::keys::kSoundState, false));
  EXPECT_EQ(button->getNormalImage()->getTextureName(), "soundOn.png");
  EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);

  probe->menuSoundCallback(probe);  // another sender does nothing
  EXPECT_TRUE(store().getBoolForKey(game::keys::kSoundState, false));
}

TEST_F(Toolkit, EffectsOffReturnsZeroAndDelayedEffectDiesWithTheLayersActions) {
  store().setBoolForKey(game::keys::kEffectState, false);
  EXPECT_EQ(Probe::create()->playEffect("sounds/selection.mp3", false), 0u);
  // Testing for an empty list first protects back(). Only the last call is examined, since
  // construction may have logged audio calls of its own.
  EXPECT_TRUE(audio().calls().empty() || audio().calls().back().kind != engine::AudioCall::Kind::PlayEffect);

  store().setBoolForKey(game::keys::kEffectState, true);
  Probe* probe = runProbe();
  EXPECT_NE(probe->playEffect("sounds/selection.mp3", false), 0u);
  audio().clearCalls();
  probe->playEffectWithDelay("sounds/late.mp3", 0.5f, probe);
  // The effect is due after 15 frames. Stopping at 10 catches it still pending, and the next 30
  // frames run well past its due time.
  frames(10);
  probe->stopAllActions();
  frames(30);
  for (const engine::AudioCall& call : audio().calls()) EXPECT_NE(call.file, "sounds/late.mp3");

  // The same request without the stop must play within 16 frames, which proves that the silence
  // above came from stopAllActions.
  probe->playEffectWithDelay("sounds/late.mp3", 0.5f, probe);
  frames(16);
  ASSERT_FALSE(audio().calls().empty());
  EXPECT_EQ(audio().calls().back().file, "sounds/late.mp3");
}

}  // namespace
