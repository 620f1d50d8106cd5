/*
 * Runs the car repair as one fixed chain of steps: battery, mirror, soaping and shower, petrol,
 * then packing the tool box. A touch on an armed task runs its handler, which either plays the
 * step at once or sets a drag flag. While a flag is set, dragTo moves the tool and finishes the
 * step as soon as it meets its target; releaseAt sends an unfinished tool home. Each step arms the
 * next one from a delayed sequence, after clearing its own task, so the steps cannot overlap or be
 * taken out of order. The last packed item shows the level-up.
 */
#include "game/levels/GamePlaySceneEight.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

using Task = GamePlaySceneEight::Task;
using Drag = GamePlaySceneEight::Drag;

LevelFrameValues frameValues() {
  LevelFrameValues v;
  v.className = "GamePlaySceneEight";
  v.number = 8;
  v.currScene = 8;
  v.sceneFile = "gamePlayScene8.csb";
  v.startLine = "sounds/car-outside/speaking/start.mp3";
  v.home = {929, 114};
  v.next = {929, 37};
  v.hasCapture = true;
  v.capture = {920, 220};
  v.soundButton = {929, 206};
  return v;
}

// Where a released tool glides back to.
constexpr engine::Vec2 kBatteryToolHome{50.74f, 508.71f};
constexpr engine::Vec2 kMirrorToolHome{56.98f, 421.69f};
constexpr engine::Vec2 kSpongeHome{67.13f, 303.79f};
constexpr engine::Vec2 kNozzleHome{56.05f, 200.62f};

// Frames the scene timeline stops at when a tool is picked up (ends its looping hint).
constexpr int kBatteryToolFrame = 0;
constexpr int kMirrorToolFrame = 365;
constexpr int kSpongeFrame = 725;
constexpr int kNozzleFrame = 745;

constexpr engine::Vec2 kPetrolLidOpen{361.03f, 267.43f};
constexpr engine::Vec2 kPetrolLidClosed{429.76f, 255.97f};

// Counted in sponge moves over the foam, not in seconds.
constexpr int kSoapSoundEvery = 20;
constexpr std::uint8_t kFoamFull = 250;  // "bubble1" at this opacity: the car is soaped

// The mirror pieces, children of "window", placed one at a time.
struct MirrorPiece {
  const char* piece;
  engine::Vec2 place;  // in "window"'s space
  const char* recording;
  const char* placed;
};
// Row n belongs to task Piece0 + n, so the row order is the order of play. When a piece has
// arrived it is hidden and its "placed" sibling is shown instead.
constexpr MirrorPiece kPieces[4] = {
    {"0D", {559.26f, 265.81f}, "sounds/car-outside/speaking/items-collected (1).mp3", "0"},
    {"1D", {521.57f, 132.25f}, "sounds/car-outside/speaking/items-collected (2).mp3", "1"},
    {"2D", {464.34f, 240.12f}, "sounds/car-outside/speaking/items-collected (3).mp3", "2"},
    {"3D", {496.12f, 183.76f}, "sounds/car-outside/speaking/items-collected (4).mp3", "3"},
};

// The box items, children of "boxWindow", packed one at a time.
struct BoxItem {
  const char* item;
  const char* slot;
  const char* pickUp;
  engine::Vec2 home;  // in "boxWindow"'s space
};
// Rows count from 0 while the names count from 1: row 0 is "s1" with slot "1" and task Item1. The
// fifth row uses the first recording again.
constexpr BoxItem kItems[5] = {
    {"s1", "1", "sounds/car-outside/speaking/items-collected (1).mp3", {100.51f, 319.68f}},
    {"s2", "2", "sounds/car-outside/speaking/items-collected (2).mp3", {105.49f, 264.97f}},
    {"s3", "3", "sounds/car-outside/speaking/items-collected (3).mp3", {94.18f, 207.45f}},
    {"s4", "4", "sounds/car-outside/speaking/items-collected (4).mp3", {97.53f, 144.03f}},
    {"s5", "5", "sounds/car-outside/speaking/items-collected (1).mp3", {102.4f, 84.38f}},
};
constexpr int kItemDragZ = 30;

// Plain arithmetic on the enum: pieceTask(2) is Piece0 + 2. The piece tasks must stay consecutive
// and in table order, and the same holds for the item tasks and item drags below.
Task pieceTask(int n) { return Task(int(Task::Piece0) + n); }
std::string piece(int n) { return std::string("window/") + kPieces[n].piece; }
Task itemTask(int k) { return Task(int(Task::Item1) + k); }
Drag itemDrag(int k) { return Drag(int(Drag::Item1) + k); }
std::string item(int k) { return std::string("boxWindow/") + kItems[k].item; }
std::string slot(int k) { return std::string("boxWindow/") + kItems[k].slot; }

}  // namespace

engine::Scene* GamePlaySceneEight::createScene() { return createLevelSceneOf<GamePlaySceneEight>(); }

GamePlaySceneEight* GamePlaySceneEight::create(engine::PhysicsWorld* world) {
  return createWithBuildStep<GamePlaySceneEight>(world);
}

// The table is filled before buildLevel loads the skeletons, so the handlers keep node names and
// indices and look the nodes up when they run.
GamePlaySceneEight::GamePlaySceneEight() : LevelFrame(frameValues()) { addTasks(); }

bool GamePlaySceneEight::buildLevel() {
  // The hand hint appears with the first task; battery and lid appear when the battery tool
  // reaches its place.
  for (const char* hidden : {"handP", "battery", "lid"}) setOpacityOf(hidden, 0);
  runTimeline("girl", "girlSkeletonScene8.csb");
  play("girl", "umbrella", true);
  runTimeline("boy", "boySkeletonScene8.csb");
  play("boy", "hammer", true);
  runTimeline("car", "car.csb");
  // One round lasts 6.66 s: "anim" starts at 3.33 s and "breath" at 6.66 s, then the wait begins
  // again. Both are played without looping because this action does the repeating.
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(3.33f), engine::CallFunc::create([this] { play("car", "anim", false); }),
      engine::DelayTime::create(3.33f), engine::CallFunc::create([this] { play("car", "breath", false); }))));
  return true;
}

void GamePlaySceneEight::introduce() {
  // Nothing is armed during these 3 s, so early touches on the tools start no step.
  after(3, [this] {
    setOpacityOf("handP", 255);
    playScene("btn0Anim", true);
    tasks_.arm(Task::BatteryTool);
  });
}

// The task table, in the order a touch down tests it. Tools that are dragged keep their
// task armed until they are dropped on their target.
void GamePlaySceneEight::addTasks() {
  // Only the drag flag is set here. Clearing the task as well would leave the tool impossible to
  // pick up again after a release short of the target.
  tasks_.add(Task::BatteryTool, box("btn0"), [this](engine::Vec2) {
    pauseSceneAt(kBatteryToolFrame);
    drags_.set(Drag::BatteryTool);
    setOpacityOf("handP", 0);
    effect("sounds/car-outside/speaking/battery-added.mp3");
    effect("sounds/popup-come.mp3");
  });

  tasks_.add(Task::Wrench, box("wrench"), [this](engine::Vec2) {
    // Cleared at once, unlike the dragged tools: a second tap during the 3.33 s of pouring would
    // otherwise play it again and arm the battery twice.
    tasks_.clear(Task::Wrench);
    effect("sounds/selection.mp3");
    playScene("pouring", false);
    effect("sounds/car-outside/shower.mp3");
    after(3.33f, [this] {
      completionCue();
      tasks_.arm(Task::Battery);
      playScene("batteryAnim", true);
    });
  });

  tasks_.add(Task::Battery, box("battery"), [this](engine::Vec2) {
    tasks_.clear(Task::Battery);
    effect("sounds/selection.mp3");
    playScene("batteryInsideCar", false);
    effect("sounds/car-outside/battery-insert.mp3");
    after(1.33f, [this] {
      completionCue();
      tasks_.arm(Task::MirrorTool);
      playScene("btn1Anim", true);
    });
  });

  tasks_.add(Task::MirrorTool, box("btn1"), [this](engine::Vec2) {
    effect("sounds/popup-come.mp3");
    pauseSceneAt(kMirrorToolFrame);
    drags_.set(Drag::MirrorTool);
    setOpacityOf("spoilMirror", 255);
    effect("sounds/selection.mp3");
  });

  addMirrorPieces();

  tasks_.add(Task::Soap, box("btn2"), [this](engine::Vec2) {
    pauseSceneAt(kSpongeFrame);
    drags_.set(Drag::Sponge);
    hide("btn2");
    show("soapW");
    effect("sounds/car-outside/speaking/soap.mp3");
  });

  tasks_.add(Task::Shower, box("shower"), [this](engine::Vec2) {
    tasks_.clear(Task::Shower);
    effect("sounds/selection.mp3");
    playScene("showerW", false);
    effect("sounds/car-outside/shower.mp3");
    // The fade lasts as long as the wait below, so the foam is gone when the step is reported
    // complete and the petrol nozzle becomes available.
    for (const char* foam : {"bubble1", "bubble2", "bubble3"}) fadeTo(foam, 3.67f, 0);
    after(3.67f, [this] {
      completionCue();
      tasks_.arm(Task::Petrol);
      playScene("btn3Anim", true);
    });
  });

  tasks_.add(Task::Petrol, box("btn3"), [this](engine::Vec2) {
    pauseSceneAt(kNozzleFrame);
    drags_.set(Drag::Nozzle);
    hide("btn3");
    show("petrolPipe");
    // The lid may still be closing from an earlier release; two moves running together would both
    // set its position.
    stopActions("petrolLid");
    moveTo("petrolLid", 0.25f, kPetrolLidOpen);
    effect("sounds/car-outside/speaking/petrol-added.mp3");
  });

  tasks_.add(Task::ToolBox, box("btn4"), [this](engine::Vec2) {
    tasks_.clear(Task::ToolBox);
    effect("sounds/selection.mp3");
    playScene("toolBoxCome", false);
    effect("sounds/car-outside/speaking/collect-items.mp3");
    after(1, [this] {
      completionCue();
      tasks_.arm(Task::Item1);
      // Items are shown to the player one at a time: the shake marks the armed one, and
      // itemDropped passes it on to the next.
      shake(item(0), 0, 7, 0.3f);
    });
  });

  addBoxItems();
}

void GamePlaySceneEight::addMirrorPieces() {
  for (int n = 0; n < 4; ++n) {
    tasks_.add(pieceTask(n), childRect("window", kPieces[n].piece), [this, n](engine::Vec2) {
      tasks_.clear(pieceTask(n));
      effect("sounds/selection.mp3");
      effect("sounds/car-outside/join-mirror-pieces.mp3");
      // The piece flies to its place by itself, with no drag. The move takes 1 s, the same as the
      // first wait in piecePlaced, which swaps the piece for its placed picture on arrival.
      moveTo(piece(n), 1, kPieces[n].place);
      piecePlaced(n);
    });
  }
}

void GamePlaySceneEight::addBoxItems() {
  for (int k = 0; k < 5; ++k) {
    tasks_.add(itemTask(k), childRect("boxWindow", kItems[k].item), [this, k](engine::Vec2) {
      effect("sounds/selection.mp3");
      // Ends the shake hint, which would otherwise keep moving the item while it follows the
      // finger.
      stopActions(item(k));
      drags_.set(itemDrag(k));
      if (engine::Node* n = node(item(k))) n->setLocalZOrder(kItemDragZ);
      // The slot's opacity tells the state: 200 while its item is held, 255 once packed, and 0
      // again after a release elsewhere.
      setOpacityOf(slot(k), 200);
      effect(kItems[k].pickUp);
    });
  }
}

// Follow-ups of the steps that finish on a drop or a placed piece.

void GamePlaySceneEight::batteryDropped() {
  effect("sounds/car-outside/battery-insert.mp3");
  // dragTo runs on each finger move and the tool still overlaps its target, so without this the
  // next move would drop it again. Clearing it also keeps the later release from gliding the tool
  // home.
  drags_.clear(Drag::BatteryTool);
  tasks_.clear(Task::BatteryTool);
  for (const char* part : {"battery", "lid"}) {
    setOpacityOf(part, 255);
    if (engine::Node* n = node(part)) n->runAction(engine::RotateBy::create(0.5f, 360));
  }
  setOpacityOf("btn0", 0);
  completionCue();
  // The wrench can be touched 2.25 s after the drop: 1.25 s until the bottle comes in, then 1 s
  // more.
  after(1.25f, [this] { playScene("bottleCome", false); }).then(1, [this] {
    tasks_.arm(Task::Wrench);
    shake("wrench", 0, 7, 0.25f);
  });
}

void GamePlaySceneEight::mirrorToolDropped() {
  drags_.clear(Drag::MirrorTool);
  tasks_.clear(Task::MirrorTool);
  playScene("mirrorCome", false);
  effect("sounds/car-outside/speaking/collect-items.mp3");
  after(1.25f, [this] {
    // The tool stays visible at the mirror until the incoming pieces have had 1.25 s, then goes;
    // the first piece is armed a second later.
    hide("btn1");
    completionCue();
  }).then(1, [this] {
    tasks_.arm(pieceTask(0));
    shake(piece(0), 0, 7, 0.25f);
  });
}

void GamePlaySceneEight::piecePlaced(int n) {
  StepSequence steps = after(1, [this, n] {
    effect(kPieces[n].recording);
    hide(piece(n));
    setOpacityOf(std::string("window/") + kPieces[n].placed, 255);
    completionCue();
    // Pieces 0 to 2 pass the turn to the next piece here. Piece 3 has no successor and goes on to
    // the steps added below.
    if (n < 3) {
      tasks_.arm(pieceTask(n + 1));
      shake(piece(n + 1), 0, 7, 0.25f);
    }
  });
  if (n < 3) return;
  // Times for the last piece, counted from its touch: placed at 1 s, whole mirror shown at 2 s,
  // window leaving at 3 s, soaping armed at 4 s.
  steps
      .then(1,
            [this] {
              setOpacityOf("window/finalMirror", 255);
              hide("spoilMirror");
            })
      .then(1, [this] { playScene("mirrorOut", false); })
      .then(1, [this] {
        tasks_.arm(Task::Soap);
        playScene("btn2Anim", true);
      });
}

// Soaping: every move of the sponge over a foam patch counts; the foam grows by one
// step a move until "bubble1" is nearly opaque, and the next counted move finishes.
void GamePlaySceneEight::soap(engine::Vec2 point) {
  putAt("soapW", point);
  // The sponge follows the finger everywhere, but moves off the foam neither count nor make a
  // sound.
  if (!overlaps("soapW", "bubble1") && !overlaps("soapW", "bubble2") && !overlaps("soapW", "bubble3")) return;
  if (++soapCounter_ % kSoapSoundEvery == 0) effect("sounds/car-outside/soap.mp3");
  engine::Node* first = node("bubble1");
  // Only "bubble1" decides the end. At 249 a move raises it to 250 and returns; the next counted
  // move fails this test and finishes. If the node is missing, the first counted move finishes.
  if (first && first->getOpacity() < kFoamFull) {
    // The other two patches may be more opaque than "bubble1", so each is capped at 255; without
    // the cap the cast would wrap 256 to 0 and the patch would vanish.
    for (const char* foam : {"bubble1", "bubble2", "bubble3"})
      if (engine::Node* n = node(foam)) n->setOpacity(std::uint8_t(std::min(255, n->getOpacity() + 1)));
    return;
  }
  carSoaped();
}

void GamePlaySceneEight::carSoaped() {
  soapCounter_ = 0;
  tasks_.clear(Task::Soap);
  // With the flag gone, lifting the finger no longer starts releaseAt's own glide, which would
  // bring the soaping hint back after the step is done.
  drags_.clear(Drag::Sponge);
  completionCue();
  moveTo("soapW", 1, kSpongeHome);
  // The sponge is swapped for its button only after its 1 s glide. The shower comes in at 2 s and
  // can be touched at 3 s.
  after(1, [this] {
    hide("soapW");
    show("btn2");
  }).then(1, [this] {
      playScene("showerCome", false);
    }).then(1, [this] {
    tasks_.arm(Task::Shower);
    playScene("showerAnim", true);
  });
}

void GamePlaySceneEight::nozzleDropped() {
  drags_.clear(Drag::Nozzle);
  tasks_.clear(Task::Petrol);
  playScene("petrolPutting", false);
  effect("sounds/car-outside/petrol-fillling.mp3");
  effect("sounds/car-outside/speaking/petrol-filling.mp3");
  // A quick drop can come within the 0.25 s opening move, so that move is stopped before the lid
  // closes.
  stopActions("petrolLid");
  moveTo("petrolLid", 0.25f, kPetrolLidClosed);
  hide("petrolPipe");
  // The tool box is armed 4.83 s after the drop (3.33 + 0.5 + 1).
  after(3.33f, [this] { show("btn3"); }).then(0.5f, [this] { completionCue(); }).then(1, [this] {
    playScene("btn4Anim", true);
    tasks_.arm(Task::ToolBox);
  });
}

void GamePlaySceneEight::itemDropped(int k) {
  effect("sounds/car-outside/positioning-arrange.mp3");
  drags_.clear(itemDrag(k));
  tasks_.clear(itemTask(k));
  hide(item(k));
  setOpacityOf(slot(k), 255);
  StepSequence steps = after(1, [this] { completionCue(); });
  // Items 0 to 3 arm their successor 1.5 s after the drop. Item 4 closes the box instead and
  // reaches the level-up after 5.83 s (1 + 0.5 + 1 + 3.33).
  if (k < 4) {
    steps.then(0.5f, [this, k] {
      tasks_.arm(itemTask(k + 1));
      shake(item(k + 1), 0, 7, 0.3f);
    });
    return;
  }
  steps.then(0.5f, [this] { playScene("toolBoxBack", false); })
      .then(1, [this] { show("closeBox"); })
      .then(3.33f, [this] {
        effect("sounds/completion-2.mp3");
        effect("sounds/congratulation2.mp3");
        showLevelUp();
      });
}

// Drags: each held tool follows the finger and is tested against its target.

void GamePlaySceneEight::dragTo(engine::Vec2 point) {
  if (drags_.isSet(Drag::BatteryTool) && dragOver("btn0", "battery", point)) batteryDropped();
  if (drags_.isSet(Drag::MirrorTool) && dragOver("btn1", "spoilMirror", point)) mirrorToolDropped();
  if (drags_.isSet(Drag::Sponge)) soap(point);
  if (drags_.isSet(Drag::Nozzle) && dragOver("petrolPipe", "petrolLidBack", point)) nozzleDropped();
  for (int k = 0; k < 5; ++k) {
    if (!drags_.isSet(itemDrag(k))) continue;
    putAt(item(k), point);
    // Both rectangles are taken from children of "boxWindow", so they can be compared directly.
    // Any overlap packs the item while the finger is still down.
    if (childRectOf("boxWindow", kItems[k].item).intersectsRect(childRectOf("boxWindow", kItems[k].slot)))
      itemDropped(k);
  }
}

// Releases short of the target: the tool glides home and its hint comes back; the step
// stays armed.
void GamePlaySceneEight::releaseAt(engine::Vec2) {
  // A flag still set here means the target was not reached, since each drop clears its own. The
  // hint returns only after the 0.5 s glide, when the tool is home again.
  if (drags_.isSet(Drag::BatteryTool)) {
    drags_.clear(Drag::BatteryTool);
    moveTo("btn0", 0.5f, kBatteryToolHome);
    after(0.5f, [this] {
      setOpacityOf("handP", 255);
      playScene("btn0Anim", true);
    });
  }
  if (drags_.isSet(Drag::MirrorTool)) {
    drags_.clear(Drag::MirrorTool);
    moveTo("btn1", 0.5f, kMirrorToolHome);
    setOpacityOf("spoilMirror", 0);
    after(0.5f, [this] { playScene("btn1Anim", true); });
  }
  if (drags_.isSet(Drag::Sponge)) {
    // The foam's opacity and the move counter are left alone, so picking the sponge up again
    // continues the soaping where it stopped.
    drags_.clear(Drag::Sponge);
    moveTo("soapW", 0.5f, kSpongeHome);
    after(0.5f, [this] {
      hide("soapW");
      show("btn2");
      playScene("btn2Anim", true);
    });
  }
  if (drags_.isSet(Drag::Nozzle)) {
    drags_.clear(Drag::Nozzle);
    // Undoes the pick-up: the lid closes at once, while the pipe stays visible until its glide
    // ends and the button takes its place.
    stopActions("petrolLid");
    moveTo("petrolLid", 0.25f, kPetrolLidClosed);
    show("petrolLid");
    moveTo("petrolPipe", 0.5f, kNozzleHome);
    after(0.5f, [this] {
      show("btn3");
      hide("petrolPipe");
      playScene("btn3Anim", true);
    });
  }
  for (int k = 0; k < 5; ++k) {
    if (!drags_.isSet(itemDrag(k))) continue;
    drags_.clear(itemDrag(k));
    // Removes the slot's highlight, as the item is no longer held. The shake starts only when the
    // glide has ended, so the two do not move the item together.
    setOpacityOf(slot(k), 0);
    glideHome(item(k), kItems[k].home, [this, k] { shake(item(k), 0, 7, 0.3f); });
  }
}

}  // namespace game
