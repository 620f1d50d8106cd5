/*
 * Runs the wake-up level as one chain of touch tasks. introduce() arms the first, and each
 * finished task arms its successor from a delayed step until the last one calls showLevelUp().
 * Brushing, combing and the four pieces are drags: the touch handler sets a drag flag, dragTo()
 * does the work while both drag and task flags are set, and the task flag stays until the work is
 * complete, so a tool let go early can be taken up again. Brush and comb share the node "rect",
 * whose opacity measures the work left, and rubCounter_, which paces their sounds.
 */
#include "game/levels/GamePlaySceneSecond.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

using Task = GamePlaySceneSecond::Task;
using Drag = GamePlaySceneSecond::Drag;

// The level is number 1 while its scene file carries a 2, so neither number can be derived from
// the other.
LevelFrameValues frameValues() {
  LevelFrameValues v;
  v.className = "GamePlaySceneSecond";
  v.number = 1;
  v.currScene = 1;
  v.sceneFile = "gamePlayScene2.csb";
  v.startLine = "sounds/girl-awake-up/speaking/start.mp3";
  return v;  // home, next and sound button at the frame's usual places; no capture
}

constexpr const char* kHead = "girl1/mainBone/headBone/";
// The counter is raised before it is tested, so the sound comes on the 30th, 60th and 90th counted
// move, not on the first.
constexpr int kRubSoundEvery = 30;
// Brushing ends when a move finds "rect" below 21. From opacity 255, 235 moves lower it to 20 and
// the 236th ends the task.
constexpr std::uint8_t kBrushDoneBelow = 21;
// From opacity 255, 250 moves bring "rect" down to 5 and the 251st ends the combing.
constexpr std::uint8_t kCombDoneBelow = 6;
constexpr engine::Vec2 kBrushHome{41.03f, 529.94f};
constexpr engine::Vec2 kCombHomeDone{103.04f, 339.52f};
constexpr engine::Vec2 kCombHomeReleased{103.04f, 309.52f};
// Start positions of the cut pieces in the space of "part2".
constexpr engine::Vec2 kPieceStart[4] = {
    {93.31f, 97.56f}, {56.8f, 90.7f}, {84.39f, 68.89f}, {114.87f, 84.67f}};

// n runs from 1 to 4, and the cast relies on Piece1 to Piece4 being consecutive in the enum:
// pieceTask(3) is Piece1 + 2, which is Piece3. pieceDrag() relies on the same order in Drag.
Task pieceTask(int n) { return Task(int(Task::Piece1) + n - 1); }
Drag pieceDrag(int n) { return Drag(int(Drag::Piece1) + n - 1); }
std::string piece(int n) { return "part2/piece" + std::to_string(n); }
std::string shadow(int n) { return "part2/shadow" + std::to_string(n); }

}  // namespace

engine::Scene* GamePlaySceneSecond::createScene() { return createLevelSceneOf<GamePlaySceneSecond>(); }

GamePlaySceneSecond* GamePlaySceneSecond::create(engine::PhysicsWorld* world) {
  return createWithBuildStep<GamePlaySceneSecond>(world);
}

// The table can be filled before enterLevel() has set up the scene, because the handlers look up
// their nodes by name when they run.
GamePlaySceneSecond::GamePlaySceneSecond() : LevelFrame(frameValues()) { addTasks(); }

// The messy look is put on "girl1" before the Clock task brings her on. comb() fades the hair
// pieces and brushingDone() swaps the teeth.
void GamePlaySceneSecond::enterLevel() {
  runTimeline("girl1", "girlSkeleton.csb");
  // The skeleton comes tidy; this girl wakes up with messy hair and unbrushed teeth.
  for (int i = 1; i <= 5; ++i) show(kHead + std::string("hairPiece") + std::to_string(i));
  show(kHead + std::string("dirtyTeeth"));
  idle();
  runTimeline("part2", "2ndSceneJamAndBread.csb");
  runTimeline("part3", "2ndSceneStump.csb");
  runTimeline("popup", "popUp.csb");
  setOpacityOf("popup/text3", 0);
  show("popup/text1");
}

// Each delay counts from the step before it: the popup slides in at 3 s, animates at 4 s, leaves
// at 7 s, and the clock is armed at 8 s. No task is armed earlier.
void GamePlaySceneSecond::introduce() {
  after(3,
        [this] {
          moveTo("popup", 1, {256.87f, 301.5f});
        })
      .then(1,
            [this] {
              play("popup", "anim", true);
              effect("sounds/1st-level/popup.mp3");
            })
      .then(3,
            [this] {
              effect("sounds/girl-awake-up/while-sleeping.mp3");
              moveTo("popup", 1, {256.87f, 685.94f});
            })
      .then(1, [this] {
        show("handP");
        shake("handP", 7, 0, 0.3f);
        playScene("clockAnim", true);
        tasks_.arm(Task::Clock);
      });
}

// This takes the girl out of her idle loop, so callers start idle() again in a later step.
void GamePlaySceneSecond::completion() {
  completionCue();
  play("girl1", "completionTask", false);
}

void GamePlaySceneSecond::idle() { play("girl1", "penAnim", true); }

// The task table, in the order a touch down tests it.
void GamePlaySceneSecond::addTasks() {
  // Clearing the flag on the touch keeps a second tap from starting the sequence twice. Brush is
  // armed after 2 s: one for the girl's move and scaling, one for her completion animation.
  tasks_.add(Task::Clock, box("watch"), [this](engine::Vec2) {
    stopActions("watch");
    hide("handP");
    effect("sounds/selection.mp3");
    tasks_.clear(Task::Clock);
    pauseSceneAt(0);
    hide("girlSleeping");
    hide("eyeClose");
    show("girl1");
    if (engine::Node* girl = node("girl1"))
      girl->runAction(engine::Spawn::create(engine::MoveTo::create(1, engine::Vec2(490, 299)),
                                            engine::ScaleTo::create(1, 0.28f)));
    after(1, [this] {
      play("girl1", "completionTask", false);
      effect("sounds/popup-come.mp3");
    }).then(1, [this] {
      tasks_.arm(Task::Brush);
      playScene("btn0Anim", true);
      idle();
    });
  });

  // Task::Brush stays armed, since dragTo() requires it and an early release must leave the brush
  // available. brushingDone() clears it.
  tasks_.add(Task::Brush, box("btn0"), [this](engine::Vec2) {
    effect("sounds/girl-awake-up/speaking/teeth-brush.mp3");
    hide("btn0");
    show("brushWorking");
    drags_.set(Drag::Brush);
    play("girl1", "mouthOpen", false);
  });

  // Pausing the scene timeline ends the looped button hint. Comb is armed 5.25 s after the touch:
  // 1.5 s with the tea in hand, 2.75 s of drinking and 1 s for the completion animation.
  tasks_.add(Task::Tea, box("btn1"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    hide("btn1");
    play("girl1", "teaInHand", false);
    pauseSceneAt(100);
    tasks_.clear(Task::Tea);
    after(1.5f, [this] {
      effect("sounds/girl-awake-up/drink.mp3");
      play("girl1", "takingTea", false);
    }).then(2.75f, [this] {
        completion();
      }).then(1, [this] {
      idle();
      effect("sounds/girl-awake-up/speaking/combing.mp3");
      tasks_.arm(Task::Comb);
      playScene("btn2Anim", true);
    });
  });

  // As with the brush, the task flag stays set until combingDone().
  tasks_.add(Task::Comb, box("btn2"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    hide("btn2");
    show("combWorking");
    drags_.set(Drag::Comb);
  });

  tasks_.add(Task::Perfume, box("btn3"), [this](engine::Vec2) {
    playScene("perfumeAnim", false);
    tasks_.clear(Task::Perfume);
    effect("sounds/girl-awake-up/spray-colour.mp3");
    after(3.33f, [this] { completion(); }).then(1, [this] {
      effect("sounds/girl-awake-up/speaking/eating-bread.mp3");
      idle();
      tasks_.arm(Task::Breakfast);
      playScene("btn4Anim", true);
    });
  });

  tasks_.add(Task::Breakfast, box("btn4"), [this](engine::Vec2) {
    playScene("part2Come", false);
    tasks_.clear(Task::Breakfast);
    effect("sounds/girl-awake-up/speaking/eating-bread.mp3");
    after(1, [this] { completion(); }).then(1, [this] {
      idle();
      effect("sounds/contract-scene/speaking/while-going-upstairs.mp3");
      tasks_.arm(Task::Knife);
      play("part2", "knifeAnim", true);
    });
  });

  // Only Piece1 is armed here. Each placed piece arms the next one, so the pieces can be moved
  // only in the order 1 to 4.
  tasks_.add(Task::Knife, childRect("part2", "knife"), [this](engine::Vec2) {
    effect("sounds/girl-awake-up/fruit-cutter-machine.mp3");
    play("part2", "knifeWorking", false);
    tasks_.clear(Task::Knife);
    after(2.33f, [this] { completion(); }).then(1, [this] {
      idle();
      effect("sounds/contract-scene/speaking/while-going-upstairs.mp3");
      tasks_.arm(Task::Piece1);
      play("part2", "plateCome", false);
      shake(piece(1), 0, 10, 0.2f);
    });
  });

  // The shadow marks the target while its piece is held. stopActions() ends the shaking hint,
  // which would otherwise go on moving the piece against the drag. The handler captures n by value
  // because it outlives the loop.
  for (int n = 1; n <= 4; ++n) {
    tasks_.add(pieceTask(n), childRect("part2", "piece" + std::to_string(n)), [this, n](engine::Vec2) {
      effect("sounds/selection.mp3");
      show(shadow(n));
      drags_.set(pieceDrag(n));
      stopActions(piece(n));
    });
  }

  // The bread glides for 1 s, then shrinks to nothing during the next second while still moving.
  // The second move waits for the first because both act on the same node. The plate leaves at 2 s
  // and Card is armed at 3 s.
  tasks_.add(Task::Bread, childRect("plate", "bread"), [this](engine::Vec2) {
    effect("sounds/girl-awake-up/speaking/eating-bread.mp3");
    pauseSceneAt(530);
    tasks_.clear(Task::Bread);
    moveTo("plate/bread", 1, {-158.75f, 365.18f});
    after(1,
          [this] {
            if (engine::Node* bread = node("plate/bread"))
              bread->runAction(engine::Spawn::create(
                  engine::ScaleTo::create(1, 0), engine::MoveTo::create(1, engine::Vec2(-141.98f, 393.12f))));
          })
        .then(1,
              [this] {
                moveTo("plate", 1, {1060, 200});
                completion();
              })
        .then(1, [this] {
          idle();
          tasks_.arm(Task::Card);
          playScene("btn5Anim", true);
        });
  });

  tasks_.add(Task::Card, box("btn5"), [this](engine::Vec2) {
    effect("sounds/girl-awake-up/speaking/sign-on-card.mp3");
    tasks_.clear(Task::Card);
    playScene("part3Come", false);
    after(1, [this] {
      play("part3", "stumpAnim", true);
      tasks_.arm(Task::Stamp);
    });
  });

  // The girl's animation is played directly and not through completion(), so completionCue() is
  // not called here. The level-complete popup comes 5.15 s after the touch: 2.15 + 1 + 2.
  tasks_.add(Task::Stamp, childRect("part3", "stump"), [this](engine::Vec2) {
    effect("sounds/contract-scene/prince-go-upstairs.mp3");
    tasks_.clear(Task::Stamp);
    play("part3", "stump", false);
    effect("sounds/girl-awake-up/stamp-apply.mp3");
    after(2.15f, [this] { play("girl1", "completionTask", false); })
        .then(1,
              [this] {
                idle();
                playScene("part3Back", false);
              })
        .then(2, [this] {
          effect("sounds/congratulation2.mp3");
          showLevelUp();
        });
  });
}

// Drags: the brush and the comb rub over "rect"; the pieces go to their places.

void GamePlaySceneSecond::dragTo(engine::Vec2 point) {
  // The drag flag tells what is held, the task flag that its work is still open. A placed piece
  // arms its successor only in a delayed step, so a single move cannot place two pieces.
  if (drags_.isSet(Drag::Brush) && tasks_.isArmed(Task::Brush)) brush(point);
  if (drags_.isSet(Drag::Comb) && tasks_.isArmed(Task::Comb)) comb(point);
  for (int n = 1; n <= 4; ++n)
    if (drags_.isSet(pieceDrag(n)) && tasks_.isArmed(pieceTask(n))) placePiece(n, point);
}

// Moves for which dragOver() returns false change neither the counter nor the opacity, so only
// rubbing in the right place counts.
void GamePlaySceneSecond::brush(engine::Vec2 point) {
  if (!dragOver("brushWorking", "rect", point)) return;
  if (++rubCounter_ % kRubSoundEvery == 0) effect("sounds/girl-awake-up/teeth-brush.mp3");
  engine::Node* rect = node("rect");
  if (!rect) return;
  if (rect->getOpacity() < kBrushDoneBelow)
    brushingDone();
  else
    rect->setOpacity(std::uint8_t(rect->getOpacity() - 1));
}

void GamePlaySceneSecond::comb(engine::Vec2 point) {
  if (!dragOver("combWorking", "rect", point)) return;
  if (++rubCounter_ % kRubSoundEvery == 0) effect("sounds/girl-awake-up/combing.mp3");
  engine::Node* rect = node("rect");
  if (!rect) return;
  if (rect->getOpacity() < kCombDoneBelow) {
    combingDone();
    return;
  }
  rect->setOpacity(std::uint8_t(rect->getOpacity() - 1));
  // The hair fades in step with "rect". The test above zero keeps the unsigned opacity from
  // wrapping from 0 to 255, which would bring a faded piece back at full strength.
  for (int i = 1; i <= 5; ++i)
    if (engine::Node* hair = node(kHead + std::string("hairPiece") + std::to_string(i)))
      if (hair->getOpacity() > 0) hair->setOpacity(std::uint8_t(hair->getOpacity() - 1));
}

void GamePlaySceneSecond::brushingDone() {
  rubCounter_ = 0;
  hide(kHead + std::string("dirtyTeeth"));
  show(kHead + std::string("cleanTeeth"));
  // With both flags cleared, further moves of the same touch cannot finish the task again, and
  // lifting the finger does not run the early-release branch of releaseAt().
  tasks_.clear(Task::Brush);
  drags_.clear(Drag::Brush);
  // The glide takes 1 s, and the brush is swapped for its button after 0.5 + 0.5 s, just as it
  // arrives.
  moveTo("brushWorking", 1, kBrushHome);
  after(0.5f, [this] { completion(); })
      .then(0.5f,
            [this] {
              hide("brushWorking");
              show("btn0");
            })
      .then(0.5f, [this] { play("girl1", "mouthBack", false); })
      .then(0.5f, [this] {
        hide(kHead + std::string("cleanTeeth"));
        playScene("btn1Anim", true);
        tasks_.arm(Task::Tea);
        idle();
        // comb() counts down on the same node. Left at 20 by the brushing, it would let the comb
        // finish on its 16th move instead of its 251st.
        setOpacityOf("rect", 255);
        effect("sounds/girl-awake-up/speaking/tea-taking.mp3");
      });
}

// The comb starts home at 0.25 s, is swapped for its button at 1.25 s when the glide ends, and
// Perfume is armed at 1.75 s.
void GamePlaySceneSecond::combingDone() {
  tasks_.clear(Task::Comb);
  drags_.clear(Drag::Comb);
  after(0.25f,
        [this] {
          completion();
          moveTo("combWorking", 1, kCombHomeDone);
        })
      .then(1,
            [this] {
              hide("combWorking");
              show("btn2");
            })
      .then(0.5f, [this] {
        effect("sounds/girl-awake-up/speaking/while-spray.mp3");
        playScene("btn3Anim", true);
        tasks_.arm(Task::Perfume);
        idle();
      });
}

// No release is needed: the first move on which the two rectangles meet places the piece. Both are
// taken as children of "part2", so they are compared in the same space.
void GamePlaySceneSecond::placePiece(int n, engine::Vec2 point) {
  putAt(piece(n), point);
  std::string name = "piece" + std::to_string(n);
  std::string place = "shadow" + std::to_string(n);
  if (childRectOf("part2", name).intersectsRect(childRectOf("part2", place))) piecePlaced(n);
}

// The piece vanishes and its shadow, now turning once, remains as the placed piece. Pieces 1 to 3
// arm their successor after 1.5 s; the fourth sends "part2" away and arms Bread after 3.5 s.
void GamePlaySceneSecond::piecePlaced(int n) {
  tasks_.clear(pieceTask(n));
  drags_.clear(pieceDrag(n));
  hide(piece(n));
  if (engine::Node* place = node(shadow(n))) place->runAction(engine::RotateBy::create(0.5f, 360));
  StepSequence steps = after(0.5f, [this] { completion(); });
  if (n < 4) {
    steps.then(1, [this, n] {
      idle();
      effect("sounds/contract-scene/speaking/while-going-upstairs.mp3");
      tasks_.arm(pieceTask(n + 1));
      shake(piece(n + 1), 0, 10, 0.2f);
    });
    return;
  }
  steps
      .then(1,
            [this] {
              idle();
              effect("sounds/contract-scene/speaking/while-going-upstairs.mp3");
            })
      .then(1, [this] { playScene("part2Back", false); })
      .then(1, [this] {
        tasks_.arm(Task::Bread);
        playScene("eatAnim", true);
      });
}

// Releases: a tool goes back to its button, a piece not yet placed flies back and shakes.

void GamePlaySceneSecond::releaseAt(engine::Vec2) {
  // An early release keeps the task armed and the opacity of "rect" as it is, so the next pick-up
  // continues the work. The button returns when the 0.5 s glide ends.
  if (drags_.isSet(Drag::Brush)) {
    drags_.clear(Drag::Brush);
    moveTo("brushWorking", 0.5f, kBrushHome);
    play("girl1", "mouthBack", false);
    after(0.5f, [this] {
      hide("brushWorking");
      show("btn0");
    });
  }
  // This glide lasts 1 s, so the swap back to the button waits as long.
  if (drags_.isSet(Drag::Comb)) {
    drags_.clear(Drag::Comb);
    moveTo("combWorking", 1, kCombHomeReleased);
    after(1, [this] {
      hide("combWorking");
      show("btn2");
    });
  }
  for (int n = 1; n <= 4; ++n)
    if (drags_.isSet(pieceDrag(n))) releasePiece(n);
}

// The piece's task stays armed, so it can be picked up again. n starts at 1 and kPieceStart at 0,
// hence the n - 1.
void GamePlaySceneSecond::releasePiece(int n) {
  hide(shadow(n));
  drags_.clear(pieceDrag(n));
  glideHome(piece(n), kPieceStart[n - 1], [this, n] { shake(piece(n), 0, 10, 0.2f); });
}

}  // namespace game
