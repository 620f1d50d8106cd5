#include "game/levels/GamePlaySceneThird.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/Timeline.h"

namespace game {
namespace {

LevelFrameValues frameValues() {
  LevelFrameValues v;
  v.className = "GamePlaySceneThird";
  v.number = 3;
  v.currScene = 3;
  v.sceneFile = "gamePlayScene3.csb";
  v.startLine = "sounds/items-picking/speaking/start.mp3";
  return v;  // home, next and sound button at the frame's usual places; no capture
}

struct Box {
  const char* name;
  engine::Vec2 position;  // where an item lands and the wanted silhouette shows
  engine::Vec2 drop;      // below the screen, where a landed item falls in
};

constexpr Box kBoxTable[GamePlaySceneThird::kBoxes] = {
    {"box1", {189, 56}, {189, -62}},
    {"box2", {424.74f, 51.13f}, {424.74f, -85.82f}},
    {"box3", {660.96f, 45.57f}, {660.96f, -83.84f}},
};

struct Item {
  engine::Vec2 start;  // where a released item flies back to
  int line;            // its spoken line when it lands
};

constexpr Item kItemTable[GamePlaySceneThird::kItems] = {
    {{615.12f, 304.5f}, 1}, {{156.05f, 335.63f}, 2}, {{847.91f, 325.8f}, 3},  {{275.18f, 213.79f}, 4},
    {{431.7f, 183.1f}, 5},  {{281.48f, 381.93f}, 6}, {{356.82f, 374.95f}, 1}, {{448.87f, 374.63f}, 2},
    {{771.06f, 521.6f}, 3}, {{672.06f, 538.96f}, 4}, {{872.91f, 533.36f}, 5}, {{584.18f, 541.12f}, 6},
};

constexpr engine::Vec2 kGirlIn{920, 293};
constexpr engine::Vec2 kGirlOut{1200, 293};  // off the right edge
constexpr float kMagnifierTime = 3.33f;
constexpr int kRandomLines = 5;

const Box& boxOf(int item) { return kBoxTable[(item - 1) / GamePlaySceneThird::kItemsPerBox]; }
bool lastOfBox(int item) { return item % GamePlaySceneThird::kItemsPerBox == 0; }
std::string itemName(int item) { return std::to_string(item); }
std::string shadowName(int item) { return "shadow" + std::to_string(item); }

}  // namespace

engine::Scene* GamePlaySceneThird::createScene() { return createLevelSceneOf<GamePlaySceneThird>(); }

GamePlaySceneThird* GamePlaySceneThird::create(engine::PhysicsWorld* world) {
  return createWithBuildStep<GamePlaySceneThird>(world);
}

GamePlaySceneThird::GamePlaySceneThird() : LevelFrame(frameValues()) {}

bool GamePlaySceneThird::buildLevel() {
  runTimeline("girl", "girlSkeletonItemFinding.csb");
  bubble_ = runTimeline("popup", "popUp.csb");
  return true;
}

void GamePlaySceneThird::introduce() {
  after(3, [this] { playScene("popupCome", false); })
      .then(1,
            [this] {
              effect("sounds/popups/finding-items/popup.mp3");
              play("popup", "anim", true);
            })
      .then(3,
            [this] {
              if (bubble_) bubble_->gotoFrameAndPause(0);
              playScene("popupBack", false);
            })
      .then(1,
            [this] {
              moveTo("girl", 0.5f, kGirlIn);
              playScene("animations", true);
            })
      .then(1, [this] { play("girl", "magnifier", false); })
      .then(kMagnifierTime, [this] {
        moveTo("girl", 0.5f, kGirlOut);
        // The first item of each box, each with its own shake.
        itemArmed_[1] = itemArmed_[5] = itemArmed_[9] = true;
        shakeRandom("1", 0, 5, 0.35f);
        shakeRandom("5", 0, 5, 0.3f);
        shakeRandom("9", 0, 5, 0.35f);
      });
}

void GamePlaySceneThird::shakeRandom(const std::string& path, float dx, float dy, float seconds) {
  if (engine::Node* n = node(path)) shakeNodeRandom(n, dx, dy, seconds);
}

void GamePlaySceneThird::armItem(int item) {
  itemArmed_[item] = true;
  shakeRandom(itemName(item), 0, 5, 0.35f);
}

void GamePlaySceneThird::randomLine() {
  std::string line =
      "sounds/shampoo-make/speaking/" + std::to_string(engine::rand48() % kRandomLines) + ".mp3";
  effect(line.c_str());
}

// Picking an item up: it stops shaking and its silhouette starts.
void GamePlaySceneThird::testTasks(engine::Vec2 point) {
  for (int n = 1; n <= kItems; ++n) {
    if (!itemArmed_[n] || !box(itemName(n))(point)) continue;
    effect("sounds/items-picking/items-dragged.mp3");
    dragging_[n] = true;
    stopActions(itemName(n));
    shakeRandom(shadowName(n), 0, 5, 0.35f);
  }
}

void GamePlaySceneThird::dragTo(engine::Vec2 point) {
  for (int n = 1; n <= kItems; ++n)
    if (dragging_[n] && dragOver(itemName(n), boxOf(n).name, point)) place(n);
  if (placed_ == kItemsPerBox) {
    placed_ = 0;
    girlVisit();
  }
}

// The item lands in its box; the box then wants its next item, or is full.
void GamePlaySceneThird::place(int n) {
  const Box& box = boxOf(n);
  std::string line = "sounds/items-picking/speaking/randonmly-apply-on-picking-items (" +
                     std::to_string(kItemTable[n - 1].line) + ").mp3";
  effect(line.c_str());
  if (engine::Node* item = node(itemName(n)))
    item->runAction(engine::Spawn::create(engine::ScaleTo::create(0.5f, 0.4f),
                                          engine::RotateBy::create(1, 360),
                                          engine::MoveTo::create(0.5f, box.position)));
  hide(shadowName(n));
  itemArmed_[n] = false;
  dragging_[n] = false;
  ++placed_;

  StepSequence steps = after(1, [this, n, &box] {
    if (engine::Node* item = node(itemName(n)))
      item->runAction(
          engine::Spawn::create(engine::RotateBy::create(1, 360), engine::MoveTo::create(0.5f, box.drop)));
    completionCue();
  });
  if (!lastOfBox(n)) {
    steps
        .then(0.5f,
              [this, n, &box] {
                randomLine();
                if (engine::Node* next = node(shadowName(n + 1)))
                  next->runAction(engine::Spawn::create(engine::RotateBy::create(0.5f, 360),
                                                        engine::MoveTo::create(0.5f, box.position)));
              })
        .then(0.5f, [this, n] { armItem(n + 1); });
    return;
  }
  int full = (n - 1) / kItemsPerBox + 1;
  steps.then(0.5f, [this] { randomLine(); })
      .then(4.33f, [this, full] { boxFull_[full] = true; })
      .then(3.33f, [this] { endCheck(); });
}

// After every fourth placement the girl looks in; touches are refused meanwhile.
void GamePlaySceneThird::girlVisit() {
  disableSceneTouch();
  after(0.5f, [this] {
    randomLine();
    moveTo("girl", 0.5f, kGirlIn);
  }).then(1, [this] {
      play("girl", "magnifier", false);
    }).then(kMagnifierTime, [this] {
    enableSceneTouch();
    moveTo("girl", 0.5f, kGirlOut);
    endCheck();
  });
}

// Clearing the flags first lets only one of the checks open the popup.
void GamePlaySceneThird::endCheck() {
  for (int b = 1; b <= kBoxes; ++b)
    if (!boxFull_[b]) return;
  for (int b = 1; b <= kBoxes; ++b) boxFull_[b] = false;
  effect("sounds/congratulation2.mp3");
  effect("sounds/completion-2.mp3");
  showLevelUp();
}

// A released item flies back and shakes again; its silhouette stops shaking where the box
// shows it, so repeated tries do not walk it away.
void GamePlaySceneThird::releaseAt(engine::Vec2) {
  for (int n = 1; n <= kItems; ++n) {
    if (!dragging_[n]) continue;
    dragging_[n] = false;
    stopActions(shadowName(n));
    if (engine::Node* shadow = node(shadowName(n))) shadow->setPosition(boxOf(n).position);
    glideHome(itemName(n), kItemTable[n - 1].start, [this, n] { shakeRandom(itemName(n), 0, 5, 0.35f); });
  }
}

}  // namespace game
