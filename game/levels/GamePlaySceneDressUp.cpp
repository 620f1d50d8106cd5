/*
 * Fills in the free-play frame for dress-up: it supplies the values, keeps the girl's idle
 * sequence repeating and adds the extras some items need. The frame calls startIdle at entry,
 * itemChosen when a flight starts and itemArrived when it ends. A dress uses both item calls: the
 * first times the skirt's change to the landing, the second halts the idle schedule for a jump and
 * then restarts it.
 */
#include "game/levels/GamePlaySceneDressUp.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/toolkit/Creation.h"

namespace game {
namespace {

constexpr const char* kMain = "mainBone/";
constexpr const char* kHead = "mainBone/headBone/";
constexpr const char* kLeftShoeBone = "mainBone/leftleg1Bone/leftleg2Bone/leftShoeBone/";
constexpr const char* kRightShoeBone = "mainBone/rightLeg1Bone/rightLeg2Bone/rightShoeBone/";
// One past the last category index (3), so no category button opens this folder. The skirt takes
// the dress's item number, which keeps the two a pair.
constexpr int kLowerDressFolder = 4;  // the extra target "lowerDress" of the dresses
// Equals the length of idleSequence (1 + 2 + 3.33 + 1 s), so one run ends as the next begins.
// Change both together.
constexpr float kIdleEvery = 7.33f;
constexpr float kFlightSeconds = 0.7f;
constexpr float kJumpAfter = 0.5f;
constexpr float kIdleAgainAfter = 1.0f;  // after the jump starts

std::string at(const char* bone, const char* name) { return std::string(bone) + name; }

FreePlayValues dressUpValues() {
  FreePlayValues v;
  v.className = "GamePlaySceneDressUp";
  v.currScene = 7;
  v.nextLevel = 8;
  v.sceneFile = "gamePlayScene5.csb";
  v.grid.categories = 4;
  v.grid.pages = 4;
  v.grid.slots = 3;
  v.grid.slotPositions = {{91.84f, 301.85f}, {88.13f, 210.14f}, {102.01f, 88.83f}};
  v.grid.folderPrefix = "dress/item";
  v.flyFromScale = 0.15f;
  v.flyToScale = 0.45f;
  v.categorySound = "sounds/dress-up/selection.mp3";
  v.itemSound = "sounds/dress-up/decoration-apply.mp3";
  v.startLine = "sounds/dress-up/speaking/start.mp3";
  v.capture = {270, 565};
  // The order must follow Category: clip 0, earrings 1, dress 2, shoes 3.
  v.targets = {at(kHead, "clip"), at(kHead, "earing"), at(kMain, "dress"), at(kLeftShoeBone, "shoes")};
  return v;
}

}  // namespace

engine::Scene* GamePlaySceneDressUp::createScene() { return createFreePlaySceneOf<GamePlaySceneDressUp>(); }

GamePlaySceneDressUp* GamePlaySceneDressUp::create() { return createWithBuildStep<GamePlaySceneDressUp>(); }

GamePlaySceneDressUp::GamePlaySceneDressUp() : FreePlayLevel(dressUpValues()) {}

// The sequence runs once at entry and then back to back from the schedule.
void GamePlaySceneDressUp::startIdle() {
  stopTimelineAction(0);
  scheduleIdle();
}

void GamePlaySceneDressUp::scheduleIdle() {
  schedule([this](float delta) { stopTimelineAction(delta); }, kIdleEvery, kIdleKey);
}

void GamePlaySceneDressUp::stopTimelineAction(float) {
  if (engine::Node* girl = getGirl()) girl->runAction(idleSequence());
}

void GamePlaySceneDressUp::itemChosen(int category, int number) {
  if (category != kDress) return;
  // The skirt changes when the flying dress arrives.
  std::string skirt = getItemGrid().imagePath(kLowerDressFolder, number);
  after(kFlightSeconds, [this, skirt] {
    if (auto* lower = dynamic_cast<engine::Sprite*>(girlNode(at(kMain, "lowerDress"))))
      changeTexture(lower, skirt);
  });
}

void GamePlaySceneDressUp::itemArrived(int category) {
  switch (category) {
    case kEarrings:
      makeTransparent(at(kHead, "rightEaring"));
      makeTransparent(at(kHead, "leftEaring"));
      break;
    case kDress:
      makeTransparent(at(kMain, "upperDress"));
      after(kJumpAfter, [this] {
        // The schedule goes first, so that no idle run starts during the jump; it is back 1 s
        // later, 1.5 s after the landing.
        unschedule(kIdleKey);
        playGirl("jump");
      }).then(kIdleAgainAfter, [this] {
        stopTimelineAction(0);
        scheduleIdle();
      });
      break;
    case kShoes:
      makeTransparent(at(kLeftShoeBone, "leftShoe"));
      makeTransparent(at(kRightShoeBone, "rightShoe"));
      break;
    default:
      break;
  }
}

}  // namespace game
