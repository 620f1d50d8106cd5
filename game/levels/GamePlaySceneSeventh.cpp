/*
 * Runs the hair-style level as a chain of touch tasks, each arming the next from a delayed step
 * until the rotator calls showLevelUp(). Four of them are drags: a touch sets the drag flag,
 * dragTo() moves the tool and makes one OpacityRub step per overlapping move, and toolDone()
 * closes the task. The drags share stepCounter_, and towel, comb and dryer also share the opacity
 * of the node "drops", so each stage must leave that opacity where the next one starts. Releasing
 * a tool early sends it home with its task still armed.
 */
#include "game/levels/GamePlaySceneSeventh.h"

#include <string>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/KeyValueStore.h"
#include "game/app/SettingsKeys.h"
#include "game/levels/OpacityRub.h"

namespace game {
namespace {

using Task = GamePlaySceneSeventh::Task;
using Drag = GamePlaySceneSeventh::Drag;

// The level is number 5 while its scene file carries a 7, so neither number can be derived from
// the other.
LevelFrameValues frameValues() {
  LevelFrameValues v;
  v.className = "GamePlaySceneSeventh";
  v.number = 5;
  v.currScene = 5;
  v.sceneFile = "gamePlayScene7.csb";
  v.startLine = "sounds/hair-style/speaking/start.mp3";
  v.hasCapture = true;
  return v;  // home, next, capture and sound button at the frame's usual places
}

constexpr const char* kHead = "girl/mainBone/headBone/";
constexpr int kBubbles = 11;
constexpr engine::Vec2 kToolGone{1200, 480};
constexpr engine::Vec2 kHandHome{464.27f, 414.53f};
constexpr engine::Vec2 kTowelHome{251.02f, 319.89f};
constexpr engine::Vec2 kCombHome{698.66f, 367.42f};
constexpr engine::Vec2 kDryerHome{164.28f, 220.39f};
constexpr float kWaitAgain = 0.5f;  // at home, before the hint comes back
constexpr const char* kStylingLine1 = "sounds/hair-style/speaking/randomly-apply-on-styling-hars (1).mp3";
constexpr const char* kStylingLine2 = "sounds/hair-style/speaking/randomly-apply-on-styling-hars (2).mp3";
constexpr const char* kStylingLine3 = "sounds/hair-style/speaking/randomly-apply-on-styling-hars (3).mp3";

// Each drag counts a step before its sound check, so the first sound comes on the 30th
// (the dryer's on the 100th) counting move since the counter was last reset.
constexpr OpacityRub kLather{OpacityRub::Direction::Raise, 250, 30, "sounds/hair-style/bubbles.mp3",
                             OpacityRub::SoundAt::AfterCount};
constexpr OpacityRub kTowel{OpacityRub::Direction::Lower, 5, 30, "sounds/hair-style/towel.mp3",
                            OpacityRub::SoundAt::AfterCount};
constexpr OpacityRub kComb{OpacityRub::Direction::Raise, 250, 30, "sounds/hair-style/rubbing.mp3",
                           OpacityRub::SoundAt::AfterCount};
constexpr OpacityRub kDryer{OpacityRub::Direction::Raise, 250, 100, "sounds/hair-style/dryer.mp3",
                            OpacityRub::SoundAt::AfterCount};

std::string head(const char* name) { return kHead + std::string(name); }
std::string bubble(int n) { return "Particle_" + std::to_string(n); }
std::string shampoo(int n) { return "shampooDrops" + std::to_string(n); }

}  // namespace

engine::Scene* GamePlaySceneSeventh::createScene() { return createLevelSceneOf<GamePlaySceneSeventh>(); }

GamePlaySceneSeventh* GamePlaySceneSeventh::create(engine::PhysicsWorld* world) {
  return createWithBuildStep<GamePlaySceneSeventh>(world);
}

GamePlaySceneSeventh::GamePlaySceneSeventh() : LevelFrame(frameValues()) { addTasks(); }

// The style value 2 is stored as soon as the level is built, not when it is completed. The idle
// loop below takes 4 s a round and runs on the scene itself, so its captured this stays valid
// while it runs.
bool GamePlaySceneSeventh::buildLevel() {
  engine::Context::current().store->setIntegerForKey(keys::kStyleVal, 2);
  runTimeline("girl", "girlSkeleton7.csb");
  // The girl's idle, for the life of the scene.
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(2), engine::CallFunc::create([this] { play("girl", "walkAnim", false); }),
      engine::DelayTime::create(2), engine::CallFunc::create([this] { play("girl", "breath", false); }))));
  return true;
}

// The bottle becomes touchable 4 s after the introduction starts, 1 s after the bird's entrance
// begins.
void GamePlaySceneSeventh::introduce() {
  after(3, [this] { playScene("birdCome", false); }).then(1, [this] { arm(Task::Bottle, "bottleAnim"); });
}

// For hints that are animations of the scene timeline. The hand is armed without this method
// because its hint is a shake of the node itself.
void GamePlaySceneSeventh::arm(Task task, const char* hint) {
  tasks_.arm(task);
  playScene(hint, true);
}

// The task table, in the order a touch down tests it.
void GamePlaySceneSeventh::addTasks() {
  // The drop sound is looped and would not end by itself, so the step at 8.83 s stops it before
  // the hand is offered.
  tasks_.add(Task::Bottle, box("bottleLower"), [this](engine::Vec2) {
    tasks_.clear(Task::Bottle);
    effect("sounds/selection.mp3");
    playScene("bottleW", false);
    playEffect("sounds/hair-style/drop.mp3", true);
    after(8.83f, [this] {
      stopAllEffect();
      show("hand");
      shake("hand", 7, 0, 0.35f);
      tasks_.arm(Task::Hand);
    });
  });

  // The drag tasks keep their flag until the drag completes: see the drags below.
  tasks_.add(Task::Hand, box("hand"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    drags_.set(Drag::Hand);
    // Ending the shake is enough here. No scene timeline hint is running for the hand, so grab()
    // with its pause frame is not needed.
    stopActions("hand");
    effect("sounds/hair-style/speaking/msk-apply.mp3");
  });

  // The shampoo fades out while "drops" fades in, both over the 4.67 s that the looped shower
  // sound lasts. This leaves "drops" at 255, the value from which the towel works downwards. Towel
  // is armed 6.67 s after the touch.
  tasks_.add(Task::Shower, box("shower"), [this](engine::Vec2) {
    tasks_.clear(Task::Shower);
    effect("sounds/selection.mp3");
    playScene("showerW", false);
    for (int n = 1; n <= 3; ++n) fadeTo(shampoo(n), 4.67f, 0);
    fadeTo("drops", 4.67f, 255);
    playEffect("sounds/hair-style/shower.mp3", true);
    after(4.67f, [this] {
      stopAllEffect();
      playScene("towelCome", false);
    }).then(2, [this] { arm(Task::Towel, "towelAnim"); });
  });

  tasks_.add(Task::Towel, box("towel"), [this](engine::Vec2) {
    grab(Drag::Towel, "towel", 825, "sounds/hair-style/speaking/towel-use.mp3");
  });

  tasks_.add(Task::Comb, box("comb"), [this](engine::Vec2) { grab(Drag::Comb, "comb", 960, kStylingLine1); });

  tasks_.add(Task::Scissors, box("scissor1"), [this](engine::Vec2) {
    tasks_.clear(Task::Scissors);
    effect("sounds/selection.mp3");
    playScene("scissorW", false);
    effect(kStylingLine2);
    playEffect("sounds/hair-style/scissor-loop.mp3", true);
    after(7.33f, [this] {
      stopAllEffect();
      playScene("dryerCome", false);
    }).then(1, [this] {
      // combHair() left "drops" at 255. The dryer's rub raises the same opacity, so without this
      // reset it would start with nothing left to raise.
      setOpacityOf("drops", 0);
      arm(Task::Dryer, "dryerAnim");
    });
  });

  tasks_.add(Task::Dryer, box("dryer"), [this](engine::Vec2) {
    grab(Drag::Dryer, "dryer", 1530, "sounds/hair-style/speaking/dry-hairs.mp3");
  });

  // After 4 s the three old hair nodes are hidden and "newHair" is shown in the same step, so the
  // head is not left bare between them. The rotator is armed 1 s later.
  tasks_.add(Task::Straightener, box("upperStraightner"), [this](engine::Vec2) {
    tasks_.clear(Task::Straightener);
    effect("sounds/selection.mp3");
    playScene("straightnerW", false);
    effect(kStylingLine3);
    effect("sounds/hair-style/dryer.mp3");
    after(4, [this] {
      hide(head("leftHairBone"));
      hide(head("rightHairBone"));
      hide(head("upperHair"));
      show(head("newHair"));
      playScene("rotatorCome", false);
    }).then(1, [this] { arm(Task::Rotator, "rotatorAnim"); });
  });

  // The curled look is only a new texture on the "newHair" node that the straightener step made
  // visible. It is set at 5.66 s, and the popup follows at 7.16 s.
  tasks_.add(Task::Rotator, box("roller"), [this](engine::Vec2) {
    tasks_.clear(Task::Rotator);
    effect("sounds/selection.mp3");
    playScene("rotatorWorking", false);
    effect("sounds/hair-style/dryer.mp3");
    effect(kStylingLine1);
    after(5.66f, [this] { setTexture(head("newHair"), "newHair.png"); }).then(1.5f, [this] {
      effect("sounds/completion-2.mp3");
      effect("sounds/congratulation2.mp3");
      showLevelUp();
    });
  });
}

// Taking up the towel, the comb or the dryer ends its hint on a fixed frame of the scene
// timeline. A tool still flying back from a release is taken where it is.
void GamePlaySceneSeventh::grab(Drag drag, const char* tool, int pauseFrame, const char* line) {
  effect("sounds/selection.mp3");
  drags_.set(drag);
  stopActions(tool);
  pauseSceneAt(pauseFrame);
  effect(line);
}

// Drags, each on its own while its flag is set, in this order.

void GamePlaySceneSeventh::dragTo(engine::Vec2 point) {
  // The drag flag alone is tested, since toolDone() clears it together with the task flag.
  if (drags_.isSet(Drag::Hand)) lather(point);
  if (drags_.isSet(Drag::Towel)) dryWithTowel(point);
  if (drags_.isSet(Drag::Comb)) combHair(point);
  if (drags_.isSet(Drag::Dryer)) blowDry(point);
}

// The hand follows the finger everywhere, but a move counts only when it overlaps one of the three
// shampoo patches. All three go into one step, so touching several at once does not speed up the
// work.
void GamePlaySceneSeventh::lather(engine::Vec2 point) {
  putAt("hand", point);
  if (!overlaps("hand", shampoo(1)) && !overlaps("hand", shampoo(2)) && !overlaps("hand", shampoo(3))) return;
  popBubbles();
  OpacityRub::Result r = kLather.step(stepCounter_, node(shampoo(1)), {node(shampoo(2)), node(shampoo(3))});
  if (r.soundDue) effect(kLather.sound);
  if (!r.done) return;
  // The end value is set outright, so the shower's fade starts from 255 on each patch wherever the
  // rub stopped.
  for (int n = 1; n <= 3; ++n) setOpacityOf(shampoo(n), 255);
  toolDone(Task::Hand, Drag::Hand, "hand");
  after(1.5f, [this] { playScene("showerCome", false); }).then(1.33f, [this] {
    arm(Task::Shower, "showerAnim");
  });
}

// The first bubble pops alone when the hand is on it; otherwise every bubble under the hand.
// A pop restarts on a bubble still popping, so the foam swells under a hand that stays.
void GamePlaySceneSeventh::popBubbles() {
  auto pop = [this](int n) {
    engine::Node* b = node(bubble(n));
    if (!b) return;
    // Without this, the old sequence and the new one would both drive the bubble's scale. The new
    // one starts from the current scale, grows to 1 in 0.5 s and shrinks to 0 in another 0.5 s.
    b->stopAllActions();
    b->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1), engine::ScaleTo::create(0.5f, 0)));
  };
  if (overlaps("hand", bubble(1))) {
    pop(1);
    return;
  }
  for (int n = 1; n <= kBubbles; ++n)
    if (overlaps("hand", bubble(n))) pop(n);
}

// The towel works downwards on the opacity the shower raised, so the water fades as she is dried.
// Comb is armed 3.5 s after the last step.
void GamePlaySceneSeventh::dryWithTowel(engine::Vec2 point) {
  putAt("towel", point);
  if (!overlaps("towel", "drops")) return;
  OpacityRub::Result r = kTowel.step(stepCounter_, node("drops"));
  if (r.soundDue) effect(kTowel.sound);
  if (!r.done) return;
  // Exactly 0 is needed here, because the comb raises the same opacity from this value.
  setOpacityOf("drops", 0);
  toolDone(Task::Towel, Drag::Towel, "towel");
  after(1.5f, [this] { playScene("combCome", false); }).then(2, [this] { arm(Task::Comb, "combAnim"); });
}

// From here on "drops" is hidden: its opacity only measures the comb's and the dryer's work.
void GamePlaySceneSeventh::combHair(engine::Vec2 point) {
  putAt("comb", point);
  if (!overlaps("comb", "drops")) return;
  // Hidden before the step raises its opacity, or the water would reappear on the hair while it is
  // combed. Overlap tests against the hidden node still decide which moves count.
  hide("drops");
  OpacityRub::Result r = kComb.step(stepCounter_, node("drops"));
  if (r.soundDue) effect(kComb.sound);
  if (!r.done) return;
  // Sounds are stopped before toolDone(), so anything completionCue() starts is not cut off.
  stopAllEffect();
  setOpacityOf("drops", 255);
  toolDone(Task::Comb, Drag::Comb, "comb");
  // The comb's flight lasts 1 s, so it is hidden on arrival. Scissors is armed at 2.5 s.
  after(1, [this] {
    hide("comb");
    playScene("scissorCome", false);
  }).then(1.5f, [this] { arm(Task::Scissors, "scissorAnim"); });
}

void GamePlaySceneSeventh::blowDry(engine::Vec2 point) {
  putAt("dryer", point);
  if (!overlaps("dryer", "drops")) return;
  // The particles appear once the dryer first reaches the "drops" area and stay on if it moves off
  // again. An early release hides them.
  show("dryer/Particle");
  hide("drops");
  OpacityRub::Result r = kDryer.step(stepCounter_, node("drops"));
  if (r.soundDue) effect(kDryer.sound);
  if (!r.done) return;
  stopAllEffect();
  setOpacityOf("drops", 255);
  toolDone(Task::Dryer, Drag::Dryer, "dryer");
  after(1.5f, [this] {
    setOpacityOf("dryer", 0);
    playScene("rotatorAndStraightnerCome", false);
  }).then(2, [this] { arm(Task::Straightener, "togeteherAnim"); });
}

// Resetting the counter gives the next tool its full wait before the first sound. With both flags
// cleared, the rest of the touch has no effect and lifting the finger does not send the tool home
// against its flight off screen.
void GamePlaySceneSeventh::toolDone(Task task, Drag drag, const char* tool) {
  stepCounter_ = 0;
  moveTo(tool, 1, kToolGone);
  completionCue();
  tasks_.clear(task);
  drags_.clear(drag);
}

// Releases: the tool flies home and, 0.5 s later, waits again with its hint. The counter
// keeps its value.

void GamePlaySceneSeventh::releaseAt(engine::Vec2) {
  // The task flag and the rubbed opacity stay as they are, so the work resumes at the next touch.
  // A hand let go after 20 counted moves sounds again after 10 more.
  if (drags_.isSet(Drag::Hand)) {
    drags_.clear(Drag::Hand);
    stopAllEffect();
    // The shake starts only after the flight and the wait, so the two do not move the hand at the
    // same time.
    glideHome(
        "hand", kHandHome, [this] { shake("hand", 7, 0, 0.3f); }, kWaitAgain);
  }
  if (drags_.isSet(Drag::Towel)) {
    drags_.clear(Drag::Towel);
    stopAllEffect();
    glideHome(
        "towel", kTowelHome, [this] { playScene("towelAnim", true); }, kWaitAgain);
  }
  if (drags_.isSet(Drag::Comb)) {
    drags_.clear(Drag::Comb);
    stopAllEffect();
    glideHome(
        "comb", kCombHome, [this] { playScene("combAnim", true); }, kWaitAgain);
  }
  if (drags_.isSet(Drag::Dryer)) {
    drags_.clear(Drag::Dryer);
    stopAllEffect();
    // The particles belong to blowing, so they go out at once and do not accompany the dryer on
    // its way home.
    hide("dryer/Particle");
    glideHome(
        "dryer", kDryerHome, [this] { playScene("dryerAnim", true); }, kWaitAgain);
  }
}

}  // namespace game
