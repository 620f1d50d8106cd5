/*
 * Runs a level as a chain of steps, held in two tables that the constructor fills. The task table
 * says what a touch down does while a task is armed; the draggables say what follows when a
 * carried item reaches its target or is let go too early. A touch sets a drag flag, dragTo() moves
 * the item and fires its drop, and the drop arms the next task after a delay. Two steps use a
 * colour grid instead, left through its "tick". gameEnd() closes the story, and capture()
 * photographs the screen and leads to the photo scene.
 */
#include "game/levels/GamePlaySceneTenth.h"

#include <string>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/ads/exitMenu.h"
#include "game/levels/GamePlaySceneSnapShot.h"

namespace game {
namespace {

using Task = GamePlaySceneTenth::Task;
using Drag = GamePlaySceneTenth::Drag;

engine::Context& context() { return engine::Context::current(); }

LevelFrameValues frameValues() {
  LevelFrameValues v;
  v.className = "GamePlaySceneTenth";
  v.number = 10;
  v.currScene = 0;  // so the selection's hint points at level 1 again
  v.sceneFile = "gamePlayScene10.csb";
  v.startLine = "sounds/beach-scene/speaking/start.mp3";
  v.hasNext = false;
  v.hasCapture = false;  // this level's capture button is its own: shown, and it leaves the level
  return v;              // home and sound button at the frame's usual places
}

constexpr engine::Vec2 kCaptureAt{839, 37};
constexpr int kZCapture = 1;
constexpr int kZPhotoFrame = 1;
constexpr int kZSoundButton = 2;
constexpr int kZExitMenu = 100;
constexpr float kShakeX = 0, kShakeY = 7, kShakeTime = 0.3f;
constexpr const char* kGirlHead = "girl/mainBone/headBone/";
constexpr const char* kMusic = "sounds/bg.mp3";
constexpr int kCandleButtonFrame = 880;  // ends the candle button's hint

// Home positions: flowers in "windowFlower", pieces in "window2", the others in the layer.
constexpr engine::Vec2 kFlowerHome[5] = {
    {104.89f, -114.81f}, {181.21f, -113.12f}, {266.25f, -115.24f}, {373.09f, -114.72f}, {449.54f, -111.89f}};
// Indexed like the pieces: entry i is where "btn" plus i flies back to after an early release.
constexpr engine::Vec2 kPieceHome[5] = {
    {73.3f, -115.41f}, {150.76f, -113.08f}, {255.25f, -107.53f}, {363.59f, -108.99f}, {464.01f, -106.34f}};
constexpr engine::Vec2 kDiggerHome{68.5f, 450.31f};
constexpr engine::Vec2 kShellHome[2] = {{291.65f, 158.65f}, {324.92f, 132.46f}};
constexpr engine::Vec2 kCandleHome[4] = {
    {47.85f, 138.83f}, {48.05f, 136.33f}, {58.08f, 129.46f}, {63.07f, 128.84f}};

// A relative step, used forwards and backwards, whereas the merry grid below moves between two
// fixed points.
constexpr engine::Vec2 kColourGridStep{300, 0};
constexpr engine::Vec2 kMerryGridIn{890.36f, 299.33f};
constexpr engine::Vec2 kMerryGridOut{1063.96f, 293.45f};
constexpr engine::Vec2 kEndHome{388.03f, 75.76f};
constexpr engine::Vec2 kEndSoundButton{454.4f, 74.49f};
constexpr engine::Vec2 kEndCapture{520.31f, 77.67f};

// Walks through numbered enumerators, so nth(Task::Flower0, 3) is three places after Flower0. The
// enumerators of one series must therefore stay consecutive and in order.
template <class E>
E nth(E first, int n) {
  return E(int(first) + n);
}
std::string digit(int i) { return std::to_string(i); }

}  // namespace

engine::Scene* GamePlaySceneTenth::createScene() { return createLevelSceneOf<GamePlaySceneTenth>(); }

GamePlaySceneTenth* GamePlaySceneTenth::create(engine::PhysicsWorld* world) {
  return createWithBuildStep<GamePlaySceneTenth>(world);
}

// draggables_ is not added to after this point. dragTo() and releaseAt() rely on that, since they
// call the callbacks while looping over it by reference.
GamePlaySceneTenth::GamePlaySceneTenth() : LevelFrame(frameValues()) {
  addDraggables();
  addTasks();
}

// Build and entry

bool GamePlaySceneTenth::buildLevel() {
  beachCapture_ = engine::Sprite::create("capture.png");
  beachCapture_->setName("capture");  // for scripts and probes
  beachCapture_->setPosition(kCaptureAt);
  addChild(beachCapture_, kZCapture);
  photoFrame_ = engine::Sprite::create("frame.png");
  photoFrame_->setName("frame");
  // Built now but kept invisible; capture() shows it just for the photo.
  photoFrame_->setPosition(480, 320);
  photoFrame_->setVisible(false);
  addChild(photoFrame_, kZPhotoFrame);

  // One full turn takes 7 seconds and repeats without end.
  if (engine::Node* sun = node("sun"))
    sun->runAction(engine::RepeatForever::create(engine::RotateBy::create(7, 360)));
  // The two trees get different periods, 0.55 and 0.65, so they do not sway in step.
  shake("tree1", 3, 0, 0.55f);
  shake("tree2", 3, 0, 0.65f);
  for (int i = 1; i <= 4; ++i) shake("shell" + digit(i), 2, 0, 0.55f);
  runTimeline("girl", "girlSkeleton.csb");
  play("girl", "penAnim", true);
  runTimeline("boy", "boySkeleton.csb");
  play("boy", "breath", true);
  runTimeline("popup", "popUp.csb");
  hide("popup/text3");
  show("popup/text10");
  return true;
}

void GamePlaySceneTenth::enterLevel() {}

void GamePlaySceneTenth::introduce() {
  after(2, [this] { arm(Task::FlowerButton, "btn0Anim"); });
}

// The music step may have switched the background track off for its 5.5 seconds. Stopping and
// starting it here leaves the track running whichever state the level was in.
void GamePlaySceneTenth::onHomePressed() {
  stopbackGroundMusic();
  playbackGroundMusic(kMusic);
}

// Helpers

void GamePlaySceneTenth::arm(Task task, const char* hint) {
  tasks_.arm(task);
  playScene(hint, true);
}

// Counterpart of arm() for items that hint by shaking themselves, with no scene animation
// involved.
void GamePlaySceneTenth::armAndShake(Task task, const std::string& path) {
  tasks_.arm(task);
  shake(path, kShakeX, kShakeY, kShakeTime);
}

void GamePlaySceneTenth::explosionCue() {
  effect("sounds/explosion.mp3");
  getBurst()->resetSystem();
}

// The offset is relative, so repeated calls add up and callers must balance them.
void GamePlaySceneTenth::moveBy(const std::string& path, float seconds, engine::Vec2 by) {
  if (engine::Node* n = node(path)) n->runAction(engine::MoveBy::create(seconds, by));
}

// With panel "windowFlower" and child "b0" this gives "windowFlower/b0"; items without a panel
// keep their bare name.
std::string GamePlaySceneTenth::path(const Draggable& d, const std::string& child) const {
  return d.panel.empty() ? child : d.panel + "/" + child;
}

// A drop needs the two rectangles to touch, not the finger to be on the target. Inside a panel
// both rectangles come from childRectOf(), so they are compared in the same terms. The cast is
// there because that helper is called on a non-const object; nothing is changed.
bool GamePlaySceneTenth::onTarget(const Draggable& d) const {
  if (d.panel.empty()) return overlaps(d.item, d.target);
  auto* self = const_cast<GamePlaySceneTenth*>(this);
  return self->childRectOf(d.panel, d.item).intersectsRect(self->childRectOf(d.panel, d.target));
}

// The steps with a drag: what the drop and the release do.

void GamePlaySceneTenth::addDraggables() {
  // In each entry the task and drag flag say when it is live, and the item is carried to the
  // target. One callback runs on reaching the target, the other when the finger lifts before that,
  // with the home position as the place to return to.
  addFlowers();
  addDigging();
  addNecklace();
  addCandles();
}

// Flower "b0" belongs in slot "0", and so on up to 4. Dropping one arms the next after half a
// second, and the fifth goes to bouquetDone() instead.
void GamePlaySceneTenth::addFlowers() {
  for (int i = 0; i < 5; ++i) {
    Draggable d{nth(Task::Flower0, i),
                nth(Drag::Flower0, i),
                "windowFlower",
                "b" + digit(i),
                digit(i),
                kFlowerHome[i],
                nullptr,
                nullptr};
    std::string flower = path(d, d.item), slot = path(d, d.target);
    // The strings are captured by value because the loop's locals are gone long before a drop
    // happens.
    d.dropped = [this, i, flower, slot] {
      effect("sounds/beach-scene/flowers-making.mp3");
      hide(flower);
      setOpacityOf(slot, 255);
      if (i == 4) return bouquetDone();
      after(0.5f, [this, i] {
        explosionCue();
        armAndShake(nth(Task::Flower0, i + 1), "windowFlower/b" + digit(i + 1));
      });
    };
    // Takes back the slot's preview. The shake waits half a second because releaseAt() is flying
    // the flower home for that long.
    d.released = [this, flower, slot] {
      setOpacityOf(slot, 0);
      after(0.5f, [this, flower] { shake(flower, kShakeX, kShakeY, kShakeTime); });
    };
    draggables_.push_back(std::move(d));
  }
}

// Reveals the two remaining parts, "5" and "6", which have no draggable. The digger button is
// armed after 0.5 + 2.5 + 2 + 3.33 = 8.33 seconds.
void GamePlaySceneTenth::bouquetDone() {
  setOpacityOf("windowFlower/5", 255);
  setOpacityOf("windowFlower/6", 255);
  after(0.5f, [this] { explosionCue(); })
      .then(2.5f, [this] { playScene("flowerOut", false); })
      .then(2,
            [this] {
              // The closed-eye picture is transparent only while the boy comes in, and is restored
              // 3.33 seconds later.
              setOpacityOf(std::string(kGirlHead) + "eyeClose", 0);
              playScene("boyCome", false);
              effect("sounds/beach-scene/boy-have-flower.mp3");
            })
      .then(3.33f, [this] {
        setOpacityOf(std::string(kGirlHead) + "eyeClose", 255);
        arm(Task::DiggerButton, "btn1Anim");
      });
}

void GamePlaySceneTenth::addDigging() {
  // The task is named after the button, but the item carried is "diggerW", which the touch on
  // "btn1" brings out.
  Draggable digger{Task::DiggerButton, Drag::Digger, "", "diggerW", "digger", kDiggerHome, nullptr, nullptr};
  digger.dropped = [this] {
    hide("handP");
    hide("diggerW");
    playScene("digging", false);
    playEffect("sounds/beach-scene/mud-digging.mp3", true);
    after(2, [this] { restartParticle("shellParticle"); })
        .then(1,
              [this] {
                stopAllEffect();  // ends the digging loop
                explosionCue();
              })
        .then(1, [this] { armAndShake(Task::Shell1, "shellonEarth1"); });
  };
  digger.released = [this] {
    hide("handP");
    after(0.5f, [this] {
      // Button and tool change places only after the half-second flight. The button must return,
      // since its box is what picks the digger up again.
      show("btn1");
      hide("diggerW");
    });
  };
  draggables_.push_back(std::move(digger));

  // Both shells go to the same basket and share the release. Only the drop differs: the first arms
  // the second shell, the second leads to the necklace button.
  for (int n = 1; n <= 2; ++n) {
    std::string shell = "shellonEarth" + digit(n);
    Draggable d{nth(Task::Shell1, n - 1),
                nth(Drag::Shell1, n - 1),
                "",
                shell,
                "basket",
                kShellHome[n - 1],
                nullptr,
                nullptr};
    if (n == 1) {
      d.dropped = [this] {
        playScene("putInBasket1", false);
        effect("sounds/beach-scene/join-necklas-pieces.mp3");
        restartParticle("shellParticle");
        after(1, [this] { explosionCue(); }).then(1, [this] { armAndShake(Task::Shell2, "shellonEarth2"); });
      };
    } else {
      d.dropped = [this] {
        playScene("putInBasket2", false);
        restartParticle("shellParticle");
        effect("sounds/beach-scene/join-necklas-pieces.mp3");
        after(1.75f, [this] { explosionCue(); }).then(1, [this] {
          arm(Task::NecklaceButton, "btn2Anim");
          effect("sounds/beach-scene/speaking/necklas-making.mp3");
        });
      };
    }
    d.released = [this, shell] {
      after(0.5f, [this, shell] { shake(shell, kShakeX, kShakeY, kShakeTime); });
    };
    draggables_.push_back(std::move(d));
  }
}

// Works like the flowers: piece i goes from "btn" plus i to "place" plus i, and the last one calls
// necklaceDone().
void GamePlaySceneTenth::addNecklace() {
  for (int i = 0; i < 5; ++i) {
    Draggable d{nth(Task::Piece0, i), nth(Drag::Piece0, i), "window2", "btn" + digit(i),
                "place" + digit(i),   kPieceHome[i],        nullptr,   nullptr};
    std::string piece = path(d, d.item), place = path(d, d.target);
    d.dropped = [this, i, piece, place] {
      effect("sounds/beach-scene/join-necklas-pieces.mp3");
      hide(piece);
      setOpacityOf(place, 255);
      if (i == 4) return necklaceDone();
      after(0.5f, [this, i] {
        explosionCue();
        armAndShake(nth(Task::Piece0, i + 1), "window2/btn" + digit(i + 1));
      });
    };
    d.released = [this, piece, place] {
      setOpacityOf(place, 0);
      after(0.5f, [this, piece] { shake(piece, kShakeX, kShakeY, kShakeTime); });
    };
    draggables_.push_back(std::move(d));
  }
}

// The grid is moved 300 to the right, then shown and moved 300 back, so it slides in and ends
// exactly where it started.
void GamePlaySceneTenth::necklaceDone() {
  setOpacityOf("window2/place5", 255);
  after(0.5f, [this] {
    explosionCue();
    moveBy("necklaceColorGrid", 0.5f, kColourGridStep);
  }).then(0.5f, [this] {
    moveBy("necklaceColorGrid", 0.5f, engine::Vec2(-kColourGridStep.x, -kColourGridStep.y));
    show("necklaceColorGrid");
    tasks_.arm(Task::ColourGrid);
  });
}

// The four candles all come from the one button "btn4". The carried node is "candle0D" and the
// spot it lights up is "candle0", and likewise for the rest.
void GamePlaySceneTenth::addCandles() {
  for (int k = 0; k < 4; ++k) {
    std::string candle = "candle" + digit(k) + "D", spot = "candle" + digit(k);
    Draggable d{
        nth(Task::Candle0, k), nth(Drag::Candle0, k), "", candle, spot, kCandleHome[k], nullptr, nullptr};
    d.dropped = [this, k, candle, spot] {
      effect("sounds/beach-scene/candles.mp3");
      effect("sounds/beach-scene/join-necklas-pieces.mp3");
      hide(candle);
      setOpacityOf(spot, 255);
      StepSequence steps = after(0.5f, [this, k] {
        show("btn4");
        explosionCue();
        // After the fourth candle the button shows again but has no candle task armed, so touching
        // it does nothing.
        if (k < 3) arm(nth(Task::Candle0, k + 1), "btn4Anim");
      });
      // Appends to the sequence already started, so the light grid is armed 0.5 + 1 + 2 = 3.5
      // seconds after the last drop.
      if (k == 3) steps.then(1, [this] { playScene("lightCome", false); }).then(2, [this] { lightsDone(); });
    };
    // Once the candle is back, it is hidden and the button returns with its hint looping, ready
    // for another try.
    d.released = [this, candle, spot] {
      setOpacityOf(spot, 0);
      after(0.5f, [this, candle] {
        hide(candle);
        show("btn4");
        playScene("btn4Anim", true);
      });
    };
    draggables_.push_back(std::move(d));
  }
}

void GamePlaySceneTenth::lightsDone() {
  tasks_.arm(Task::LightGrid);
  moveTo("merryGrid", 1, kMerryGridIn);
}

// The touch-down tests, in the order of the level's steps.

void GamePlaySceneTenth::addTasks() {
  tasks_.add(Task::FlowerButton, box("btn0"), [this](engine::Vec2) {
    tasks_.clear(Task::FlowerButton);
    playScene("flowerCome", false);
    effect("sounds/beach-scene/boy-have-flower.mp3");
    effect("sounds/beach-scene/join-necklas-pieces.mp3");
    after(2, [this] { armAndShake(Task::Flower0, "windowFlower/b0"); });
  });

  for (int i = 0; i < 5; ++i) {
    // Picking up leaves the task armed, unlike the one-tap buttons. dragTo() requires it, and
    // after an early release the flower can be taken again.
    tasks_.add(nth(Task::Flower0, i), childRect("windowFlower", "b" + digit(i)), [this, i](engine::Vec2) {
      stopActions("windowFlower/b" + digit(i));
      // Opacity 200 previews the slot during the drag; a drop raises it to 255 and a release puts
      // it back to 0.
      setOpacityOf("windowFlower/" + digit(i), 200);
      drags_.set(nth(Drag::Flower0, i));
      effect("sounds/selection.mp3");
    });
  }

  tasks_.add(Task::DiggerButton, box("btn1"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    drags_.set(Drag::Digger);
    hide("btn1");
    show("diggerW");
    show("handP");
    effect("sounds/beach-scene/diging-time.mp3");
  });

  tasks_.add(Task::Shell1, box("shellonEarth1"), [this](engine::Vec2) {
    stopActions("shellonEarth1");
    drags_.set(Drag::Shell1);
    effect("sounds/beach-scene/shells-find.mp3");
  });

  tasks_.add(Task::Shell2, box("shellonEarth2"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    stopActions("shellonEarth2");
    drags_.set(Drag::Shell2);
    effect("sounds/beach-scene/shells-find.mp3");
  });

  tasks_.add(Task::NecklaceButton, box("btn2"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    tasks_.clear(Task::NecklaceButton);
    playScene("necklaceCome", false);
    after(1, [this] { effect("sounds/show-scene/walk-done.mp3"); }).then(1, [this] {
      armAndShake(Task::Piece0, "window2/btn0");
    });
  });

  for (int i = 0; i < 5; ++i) {
    tasks_.add(nth(Task::Piece0, i), childRect("window2", "btn" + digit(i)), [this, i](engine::Vec2) {
      effect("sounds/selection.mp3");
      stopActions("window2/btn" + digit(i));
      setOpacityOf("window2/place" + digit(i), 200);
      drags_.set(nth(Drag::Piece0, i));
    });
  }

  // The test accepts any point, because the grid's cells and its tick are told apart in
  // chooseNecklaceColour().
  tasks_.add(
      Task::ColourGrid, [](engine::Vec2) { return true; },
      [this](engine::Vec2 point) { chooseNecklaceColour(point); });

  tasks_.add(Task::MusicButton, box("btn3"), [this](engine::Vec2) {
    tasks_.clear(Task::MusicButton);
    playScene("musicCome", false);
    // The background track is stopped so that the looped music is heard alone. The step below
    // reverses this after 5.5 seconds.
    stopbackGroundMusic();
    playEffect("sounds/beach-scene/music-sound.mp3", true);
    after(5.5f, [this] {
      stopAllEffect();
      playScene("musicOut", false);
      playbackGroundMusic(kMusic);
    }).then(1, [this] { arm(Task::Candle0, "btn4Anim"); });
  });

  for (int k = 0; k < 4; ++k) {
    // All four tasks test the same button, so the armed one alone decides which candle comes out.
    tasks_.add(nth(Task::Candle0, k), box("btn4"), [this, k](engine::Vec2) {
      pauseSceneAt(kCandleButtonFrame);
      hide("btn4");
      show("candle" + digit(k) + "D");
      setOpacityOf("candle" + digit(k), 180);
      drags_.set(nth(Drag::Candle0, k));
      effect("sounds/selection.mp3");
    });
  }

  tasks_.add(
      Task::LightGrid, [](engine::Vec2) { return true; },
      [this](engine::Vec2 point) { chooseLightColour(point); });
}

// A colour cell changes the colour (the last one touched wins); "tick" moves on, with or
// without a colour.
void GamePlaySceneTenth::chooseNecklaceColour(engine::Vec2 point) {
  for (int i = 0; i < 6; ++i) {
    if (!childRectOf("necklaceColorGrid", digit(i)).containsPoint(point)) continue;
    effect("sounds/beach-scene/baloon-selection.mp3");
    // The five strung pieces and the extra part give way to a single picture that can be
    // recoloured. The girl's own necklace gets the same image.
    for (int p = 0; p <= 5; ++p) hide("window2/place" + digit(p));
    show("window2/dummyNecklace");
    std::string image = "necklaceColor/" + digit(i) + ".png";
    setTexture("window2/dummyNecklace", image);
    setTexture(std::string(kGirlHead) + "necklace", image);
  }
  if (!childRectOf("necklaceColorGrid", "tick").containsPoint(point)) return;
  // Cleared before the slide, since a second tick would push the grid another 300 to the right.
  tasks_.clear(Task::ColourGrid);
  moveBy("necklaceColorGrid", 0.5f, kColourGridStep);
  after(1, [this] { playScene("necklaceOut", false); }).then(1, [this] {
    arm(Task::MusicButton, "btn3Anim");
  });
}

// Same scheme with five cells. The tick moves the grid away and starts the ending without waiting
// for the slide.
void GamePlaySceneTenth::chooseLightColour(engine::Vec2 point) {
  for (int i = 0; i < 5; ++i) {
    if (!childRectOf("merryGrid", digit(i)).containsPoint(point)) continue;
    effect("sounds/beach-scene/baloon-selection.mp3");
    hide("light");
    show("dummyMarry");
    setTexture("dummyMarry", "merry/" + digit(i) + ".png");
  }
  if (!childRectOf("merryGrid", "tick").containsPoint(point)) return;
  tasks_.clear(Task::LightGrid);
  moveTo("merryGrid", 0.5f, kMerryGridOut);
  gameEnd();
}

// The end of the story: the final bubble, the closing animation, and the buttons gathered
// in the middle with the capture button bobbing.
void GamePlaySceneTenth::gameEnd() {
  // The bubble comes 3 seconds after the tick and goes at 6; the closing animation and the moved
  // buttons follow at 7, and the capture button starts bobbing at 9.75. No task is armed any more.
  after(2, [this] { completionCue(); })
      .then(1,
            [this] {
              playScene("lastPopUpCome", false);
              effect("sounds/popups/beach-scene/completion-popup.mp3");
              play("popup", "anim", true);
            })
      .then(3, [this] { playScene("lastPopUpBack", false); })
      .then(1,
            [this] {
              show("finalParticle");
              effect("sounds/when-finalized.mp3");
              playScene("gameDone", false);
              // The old sound button is hidden first, because the next lines add one at the new
              // place.
              hideSoundBtn();
              getHomeButton()->setPosition(kEndHome);
              addSoundButton(kEndSoundButton, this);
              beachCapture_->setPosition(kEndCapture);
            })
      .then(2.75f, [this] {
        hide("finalParticle");
        shakeNode(beachCapture_, 0, 7, 0.3f);
      });
}

// Touch

void GamePlaySceneTenth::testTasks(engine::Vec2 point) {
  // The capture button is no task, so it answers at any stage of the level.
  if (beachCapture_->getBoundingBox().containsPoint(point)) capture();
  tasks_.touch(point);
}

void GamePlaySceneTenth::dragTo(engine::Vec2 point) {
  for (const Draggable& d : draggables_) {
    // Both conditions must hold. They are cleared before dropped() runs, so one drop cannot fire
    // twice, and lifting the finger afterwards finds no flag in releaseAt().
    if (!drags_.isSet(d.drag) || !tasks_.isArmed(d.task)) continue;
    putAt(path(d, d.item), point);
    if (!onTarget(d)) continue;
    drags_.clear(d.drag);
    tasks_.clear(d.task);
    d.dropped();
  }
}

void GamePlaySceneTenth::releaseAt(engine::Vec2) {
  for (const Draggable& d : draggables_) {
    if (!drags_.isSet(d.drag)) continue;
    stopAllEffect();
    stopAllActions();  // this also ends the expression loop for the rest of the scene
    drags_.clear(d.drag);
    // The half second here is what the release callbacks wait for before they shake or swap the
    // item.
    moveTo(path(d, d.item), 0.5f, d.home);
    d.released();
  }
}

// Capture: the frame round the screen, the buttons hidden, the photo, then the photo
// result scene.

void GamePlaySceneTenth::capture() {
  disableSceneTouch();
  stopAllEffect();
  // Listeners go before the picture is taken, so no touch can alter the level meanwhile. A failed
  // capture therefore has to register them again.
  context().events->removeAllEventListeners();
  photoFrame_->setVisible(true);
  getHomeButton()->setVisible(false);
  beachCapture_->setVisible(false);
  hideSoundBtn();
  hide("gameDone");
  effect("sounds/camera.mp3");
  stopbackGroundMusic();
  playbackGroundMusic(kMusic);
  CaptureFlow::captureLevel(this, [this](bool ok, const std::string& path) { onScreenShot(ok, path); });
}

// Ends the capture either way: success opens the photo scene, while failure logs the path, or the
// default file name if it is empty, and restores the level.
void GamePlaySceneTenth::onScreenShot(bool succeeded, const std::string& path) {
  if (!succeeded) {
    engine::logError("GamePlaySceneTenth: the photo '%s' could not be taken; the beach stays playable",
                     path.empty() ? kPhotoFile : path.c_str());
    giveBackAfterFailedCapture();
    return;
  }
  context().events->removeAllEventListeners();
  runWithInterScene(GamePlaySceneSnapShot::createScene());
}

// The capture removed every listener and hid the controls: put them back, so the player
// can go on (or try the photo again) instead of facing a frozen screen.
void GamePlaySceneTenth::giveBackAfterFailedCapture() {
  photoFrame_->setVisible(false);
  getHomeButton()->setVisible(true);
  beachCapture_->setVisible(true);
  showSoundBtn();
  show("gameDone");
  setSceneScale(this);

  addTouchListener();
  enableSceneTouch();

  // The sound button's menu registers its touches when it enters the stage: enter it again.
  if (engine::Menu* sound = getSoundMenu()) {
    // Removing the menu drops its parent's reference, and this one keeps it alive until addChild()
    // takes it back.
    engine::RefPtr<engine::Menu> keep(sound);
    sound->removeFromParentAndCleanup(false);
    addChild(sound, kZSoundButton);
  }

  // The back key's listener went too: a fresh exit menu brings it back (and, as at entry,
  // holds touches off for its first seconds).
  for (engine::Node* child : getChildren())
    if (dynamic_cast<exitMenu*>(child)) {
      // Removal changes the list being looped over, so the loop has to stop right here.
      child->removeFromParent();
      break;
    }
  if (exitMenu* exit = exitMenu::createExitMenu(nullptr, this)) addChild(exit, kZExitMenu);
}

}  // namespace game
