/*
 * Runs a level as a chain of touch tasks. The constructor fills the task table, buildLevel()
 * starts the skeleton animations, and introduce() shows a popup before arming the first task. From
 * then on a handler plays its animation and sounds in timed steps, and the last step arms the next
 * task, so the player is led through the table in order. The gel hand and the towel work
 * differently: touching them sets a drag flag, dragTo() turns moves into opacity changes, and
 * dragDone() moves the chain on. The final handler ends in showLevelUp() instead of arming
 * anything.
 */
#include "game/levels/GamePlaySceneSixth.h"

#include <string>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/KeyValueStore.h"
#include "game/app/SettingsKeys.h"
#include "game/levels/OpacityRub.h"

namespace game {
namespace {

using Task = GamePlaySceneSixth::Task;
using Drag = GamePlaySceneSixth::Drag;

LevelFrameValues frameValues() {
  LevelFrameValues v;
  v.className = "GamePlaySceneSixth";
  // The level counts as number 4, although the class name says Sixth and the scene file carries a
  // 6; the three are independent.
  v.number = 4;
  v.currScene = 4;
  v.sceneFile = "gamePlayScene6.csb";
  v.startLine = "sounds/spa-scene/speaking/start.mp3";
  v.hasCapture = true;
  return v;  // home, next, capture and sound button at the frame's usual places
}

constexpr const char* kHead = "girl1/mainBone/headBone/";
constexpr const char* kRightMask = "girl1/mainBone/rightLeg1Bone/rightLeg2Bone/rightMask";
constexpr const char* kLeftMask = "girl1/mainBone/leftLeg1Bone/leftLeg2Bone/leftMask";
// Both popup positions share x 235, so it slides straight along y, 436 units each way.
constexpr engine::Vec2 kPopupShown{235, 248};
constexpr engine::Vec2 kPopupGone{235, 684};
constexpr engine::Vec2 kWaterBottleHome{51.1f, 478.69f};
constexpr engine::Vec2 kGelHandHome{518.22f, 418.28f};
constexpr engine::Vec2 kTowelHome{109.13f, 275.3f};
constexpr float kOffRightX = 1250;

// The gel raises the mask to 250, the towel lowers the drops to 5; both sound on the first
// touching move and every 30th after it.
constexpr OpacityRub kGelRub{OpacityRub::Direction::Raise, 250, 30, "sounds/spa-scene/rubbing.mp3",
                             OpacityRub::SoundAt::BeforeCount};
constexpr OpacityRub kTowelRub{OpacityRub::Direction::Lower, 5, 30, "sounds/spa-scene/towel.mp3",
                               OpacityRub::SoundAt::BeforeCount};

// Gives the path of a node under the head bone: head("faceMask") is
// "girl1/mainBone/headBone/faceMask".
std::string head(const char* name) { return kHead + std::string(name); }

}  // namespace

engine::Scene* GamePlaySceneSixth::createScene() { return createLevelSceneOf<GamePlaySceneSixth>(); }

GamePlaySceneSixth* GamePlaySceneSixth::create(engine::PhysicsWorld* world) {
  return createWithBuildStep<GamePlaySceneSixth>(world);
}

// Adding a task does not arm it; arming starts at the end of introduce().
GamePlaySceneSixth::GamePlaySceneSixth() : LevelFrame(frameValues()) { addTasks(); }

bool GamePlaySceneSixth::buildLevel() {
  engine::Context::current().store->setIntegerForKey(keys::kStyleVal, 2);
  // Both skeleton timelines are kept because the leg gel step later rewinds them to frame 0.
  girl1Timeline_ = runTimeline("girl1", "spaSkeleton1.csb");
  play("girl1", "faceAnim", true);
  girl2Timeline_ = runTimeline("girl2", "spaSkeleton2.csb");
  play("girl2", "anim1", true);
  runTimeline("popup", "popUp.csb");
  setOpacityOf("popup/text3", 0);
  show("popup/text6");
  return true;
}

// The waits add up: the popup slides in at 3 s, plays at 4 s, leaves at 7.33 s, and the water
// bottle is armed at 8.58 s. The last wait of 1.25 s outlasts the 1 s slide, so the popup is gone
// before the first task opens.
void GamePlaySceneSixth::introduce() {
  after(3, [this] { moveTo("popup", 1, kPopupShown); })
      .then(1,
            [this] {
              effect("sounds/popups/spa-scene/popup.mp3");
              play("popup", "anim", true);
            })
      .then(3.33f, [this] { moveTo("popup", 1, kPopupGone); })
      .then(1.25f, [this] { arm(Task::WaterBottle, "btn0Anim"); });
}

void GamePlaySceneSixth::arm(Task task, const char* hint) {
  tasks_.arm(task);
  playScene(hint, true);
}

// The task table, in the order a touch down tests it.
void GamePlaySceneSixth::addTasks() {
  tasks_.add(Task::WaterBottle, box("btn0"), [this](engine::Vec2) {
    // Cleared before anything else, so a second tap while the steps below are running cannot start
    // them again. The other one-tap tasks do the same.
    tasks_.clear(Task::WaterBottle);
    playScene("bottleInGirlHand", false);
    effect("sounds/spa-scene/speaking/water-add.mp3");
    after(0.9f,
          [this] {
            effect("sounds/spa-scene/shower.mp3");
            // The four water nodes fade in over 3.33 s, exactly the wait before the bottle is sent
            // home.
            for (int i = 1; i <= 4; ++i) fadeTo("water" + std::to_string(i), 3.33f, 255);
            play("girl2", "waterDrops", false);
          })
        .then(3.33f,
              [this] {
                show("btn0");
                moveTo("btn0", 1, kWaterBottleHome);
                completionCue();
              })
        .then(1, [this] { arm(Task::Roses, "btn1Anim"); });
  });

  tasks_.add(Task::Roses, box("btn1"), [this](engine::Vec2) {
    tasks_.clear(Task::Roses);
    effect("sounds/spa-scene/speaking/flowers-added.mp3");
    playScene("roseInGirlHand", false);
    after(1,
          [this] {
            play("girl2", "roseDrop", false);
            effect("sounds/spa-scene/flowers-add.mp3");
          })
        .then(0.75f,
              [this] {
                for (int i = 1; i <= 6; ++i) show("rose" + std::to_string(i));
                completionCue();
              })
        .then(1, [this] { play("girl1", "legAnim", true); })
        .then(4, [this] {
          // The face loop is started again after legAnim has had its 4 seconds.
          play("girl1", "faceAnim", true);
          arm(Task::LegGel, "btn2Anim");
        });
  });

  tasks_.add(Task::LegGel, box("btn2"), [this](engine::Vec2) {
    tasks_.clear(Task::LegGel);
    effect("sounds/spa-scene/speaking/1st-gel-apply.mp3");
    playScene("legDrops", false);
    fadeTo(kRightMask, 6, 255);
    fadeTo(kLeftMask, 6, 255);
    // This sound loops, so it needs the stopAllEffect() below to end. That comes at 6.66 s, just
    // after the 6 s fades of the two leg masks have finished.
    playEffect("sounds/spa-scene/drop.mp3", true);
    after(6.66f,
          [this] {
            stopAllEffect();
            fadeTo(kRightMask, 1, 0);
            fadeTo(kLeftMask, 1, 0);
          })
        .then(1.75f, [this] { completionCue(); })
        .then(1,
              [this] {
                // Both girls are set to their first frame before girl2Back plays. Girl1 gets her
                // face loop back two seconds later, while girl2 is not played again in this level.
                if (girl1Timeline_) girl1Timeline_->gotoFrameAndPause(0);
                if (girl2Timeline_) girl2Timeline_->gotoFrameAndPause(0);
                playScene("girl2Back", true);
              })
        .then(2, [this] {
          play("girl1", "faceAnim", true);
          arm(Task::FaceMask, "btn3Anim");
        });
  });

  tasks_.add(Task::FaceMask, box("btn3"), [this](engine::Vec2) {
    tasks_.clear(Task::FaceMask);
    effect("sounds/spa-scene/speaking/mask.mp3");
    playScene("faceDrop", false);
    playEffect("sounds/spa-scene/drop.mp3", true);
    after(6.66f, [this] {
      stopAllEffect();
      completionCue();
    }).then(1, [this] {
        playScene("btnsBack", false);
      }).then(1, [this] {
      show("gelHand");
      shake("gelHand", 7, 0, 0.35f);
      // Armed directly instead of through arm(), because the hint here is the hand's own shake and
      // not a scene animation.
      tasks_.arm(Task::GelHand);
    });
  });

  // The flag stays set while the hand is dragged: see rubGel.
  tasks_.add(Task::GelHand, box("gelHand"), [this](engine::Vec2) {
    drags_.set(Drag::Gel);
    // Ends the shake, or a glide home still under way, so that neither pulls the hand away from
    // the finger.
    stopActions("gelHand");
    effect("sounds/selection.mp3");
  });

  tasks_.add(Task::Shower, box("btn4"), [this](engine::Vec2) {
    tasks_.clear(Task::Shower);
    effect("sounds/selection.mp3");
    playScene("showerAnim", false);
    playEffect("sounds/spa-scene/speaking/shower.mp3", true);
    effect("sounds/spa-scene/shower.mp3");
    // Mask and drops cross-fade over the same 4.83 s. The drops must reach 255 here, since drying
    // with the towel works by lowering that opacity again.
    fadeTo(head("faceMask"), 4.83f, 0);
    fadeTo(head("faceDrops"), 4.83f, 255);
    after(4.83f, [this] {
      stopAllEffect();
      completionCue();
    }).then(1, [this] { arm(Task::Towel, "btn5Anim"); });
  });

  // The flag stays set while the towel is dragged: see dryWithTowel. A towel still flying
  // back from a release is taken up again where it is.
  tasks_.add(Task::Towel, box("btn5"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    drags_.set(Drag::Towel);
    effect("sounds/spa-scene/speaking/towel.mp3");
    hide("btn5");
    stopActions("towelWorking");
    show("towelWorking");
  });

  tasks_.add(Task::Cucumber, box("btn6"), [this](engine::Vec2) {
    tasks_.clear(Task::Cucumber);
    effect("sounds/selection.mp3");
    playScene("cucumberCome", false);
    effect("sounds/spa-scene/speaking/cocumber-cut.mp3");
    after(1, [this] { completionCue(); }).then(1, [this] {
      tasks_.arm(Task::Knife);
      shake("window/knife", 0, 10, 0.3f);
    });
  });

  // The knife and both slices are children of "window", so they are hit-tested with childRect()
  // and not box().
  tasks_.add(Task::Knife, childRect("window", "knife"), [this](engine::Vec2) {
    tasks_.clear(Task::Knife);
    effect("sounds/selection.mp3");
    playScene("knifeAnim", false);
    effect("sounds/spa-scene/speaking/knife-cutting.mp3");
    after(2, [this] { completionCue(); }).then(1, [this] { arm(Task::FirstSlice, "cucumber1Anim"); });
  });

  tasks_.add(Task::FirstSlice, childRect("window", "piece1"), [this](engine::Vec2) {
    tasks_.clear(Task::FirstSlice);
    effect("sounds/selection.mp3");
    playScene("cucumber1W", false);
    effect("sounds/spa-scene/cocumber-apply.mp3");
    after(1, [this] {
      effect("sounds/spa-scene/speaking/cocumber-apply.mp3");
      // The slice in the window disappears in the same step as the one on the face appears, so it
      // seems to have been laid there.
      hide("window/piece1");
      show(head("cucumber1"));
      completionCue();
    }).then(1, [this] { arm(Task::SecondSlice, "cucumber2Anim"); });
  });

  // Last link of the chain. The waits of 1, 1, 1, 5, 1 and 3 seconds bring up the level-complete
  // popup 12 seconds after the touch, and no task is armed afterwards.
  tasks_.add(Task::SecondSlice, childRect("window", "piece2"), [this](engine::Vec2) {
    tasks_.clear(Task::SecondSlice);
    effect("sounds/selection.mp3");
    playScene("cucumber2W", false);
    effect("sounds/spa-scene/cocumber-apply.mp3");
    after(1,
          [this] {
            effect("sounds/spa-scene/speaking/cocumber-apply.mp3");
            hide("window/piece2");
            show(head("cucumber2"));
            completionCue();
          })
        .then(1, [this] { playScene("clockCome", false); })
        .then(1,
              [this] {
                playEffect("sounds/clock-sound.mp3", true);
                playScene("clockAnim", false);
              })
        .then(5,
              [this] {
                stopAllEffect();
                show("window/piece1");
                show("window/piece2");
                hide(head("cucumber1"));
                hide(head("cucumber2"));
                playScene("clockBack", false);
              })
        .then(1, [this] { completionCue(); })
        .then(3, [this] {
          effect("sounds/completion-2.mp3");
          effect("sounds/congratulation2.mp3");
          showLevelUp();
        });
  });
}

// Drags: the gel hand spreads the mask, the towel dries the face, both over "dummyRect2".

void GamePlaySceneSixth::dragTo(engine::Vec2 point) {
  if (drags_.isSet(Drag::Gel)) rubGel(point);
  if (drags_.isSet(Drag::Towel)) dryWithTowel(point);
}

// Moves outside "dummyRect2" end at the first line and add no opacity. The sound is tested before
// the done flag, so the finishing move can still be heard.
void GamePlaySceneSixth::rubGel(engine::Vec2 point) {
  if (!dragOver("gelHand", "dummyRect2", point)) return;
  engine::Node* mask = node(head("faceMask"));
  OpacityRub::Result r = kGelRub.step(rubCounter_, mask);
  if (r.soundDue) effect(kGelRub.sound);
  if (!r.done) return;
  // The rub counts as done at 250, so the mask is set to full opacity here.
  if (mask) mask->setOpacity(255);
  dragDone(Task::GelHand, Drag::Gel, "gelHand", Task::Shower, "btn4Anim");
}

void GamePlaySceneSixth::dryWithTowel(engine::Vec2 point) {
  if (!dragOver("towelWorking", "dummyRect2", point)) return;
  engine::Node* drops = node(head("faceDrops"));
  OpacityRub::Result r = kTowelRub.step(rubCounter_, drops);
  if (r.soundDue) effect(kTowelRub.sound);
  if (!r.done) return;
  // Removes the remainder: the rub already finishes when the drops are down to 5.
  if (drops) drops->setOpacity(0);
  dragDone(Task::Towel, Drag::Towel, "towelWorking", Task::Cucumber, "btn6Anim");
}

// Closes a finished rub. The counter is shared by both tools and must return to 0, or the towel's
// sounds would start at the gel's count. Clearing the drag flag also makes the later finger lift a
// no-op in releaseAt(), so the tool leaves to the right at its current height instead of gliding
// home.
void GamePlaySceneSixth::dragDone(Task task, Drag drag, const std::string& tool, Task next,
                                  const char* hint) {
  rubCounter_ = 0;
  tasks_.clear(task);
  drags_.clear(drag);
  completionCue();
  if (engine::Node* n = node(tool)) moveTo(tool, 0.5f, {kOffRightX, n->getPosition().y});
  // Only the pointer to the hint is captured, so callers must pass a string that outlives the half
  // second, as the literals do.
  after(0.5f, [this, next, hint] { arm(next, hint); });
}

// Releases: the hand goes back and shakes again; the towel goes back to its button.

void GamePlaySceneSixth::releaseAt(engine::Vec2) {
  // An early release clears the drag but not the task, so the tool can be picked up again. Opacity
  // and rubCounter_ are left alone, and rubbing continues from where it stopped.
  if (drags_.isSet(Drag::Gel)) {
    drags_.clear(Drag::Gel);
    glideHome("gelHand", kGelHandHome, [this] { shake("gelHand", 7, 0, 0.35f); });
  }
  if (drags_.isSet(Drag::Towel)) {
    drags_.clear(Drag::Towel);
    glideHome("towelWorking", kTowelHome, [this] {
      hide("towelWorking");
      show("btn5");
    });
  }
}

}  // namespace game
