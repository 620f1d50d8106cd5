/*
 * Checks that a timeline read from a scene file drives the node tree read from the same file. The
 * fixture builds both from the JSON below and enters the root; a test then runs the timeline on it
 * as an action and either jumps to a frame or plays a range. frames(n) steps n game frames of 1/30
 * s, and each moves the timeline by two of its own frames. Positions, textures, opacity, trace
 * lines and callbacks are then compared with values worked out from the keyframes.
 */
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/Timeline.h"
#include "tests/engine/SceneFileTestFixture.h"

using engine::Node;
using engine::RefPtr;
using engine::SceneReader;
using engine::Timeline;
using engine::Vec2;

namespace {

// "watch" moves one point per frame along x, with y = x / 10 from frame 500 on; "knife"
// inside "group" changes texture at 90; "watch" hides at 45 and shows again at 100.
const char* kRoot = R"({"kind": "node", "name": "root", "size": [960, 640], "children": [
    {"kind": "sprite", "name": "watch", "image": "watch.png"},
    {"kind": "node", "name": "group", "children": [{"kind": "sprite", "name": "knife", "image": "knife.png"}]},
    {"kind": "node", "name": "still", "position": [7, 7]}]})";
// An ease belongs to the keyframe that opens a segment: opacity climbs evenly from 0 to 255 over
// frames 0 to 100, then "step" holds 255 through 199 and 55 appears at 200. The "still" track has
// equal keyframes, for the test of holding tracks.
const char* kTimeline = R"({"duration": 600,
    "animations": [{"name": "btn1Anim", "start": 0, "end": 60}, {"name": "loopAnim", "start": 100, "end": 160},
                   {"name": "ending", "start": 500, "end": 600}],
    "tracks": [
      {"node": "watch", "property": "position", "frames": [{"frame": 0, "value": [0, 0]},
          {"frame": 500, "value": [500, 50]}, {"frame": 600, "value": [600, 60]}]},
      {"node": "watch", "property": "visible", "frames": [{"frame": 0, "value": true},
          {"frame": 45, "value": false}, {"frame": 100, "value": true}]},
      {"node": "watch", "property": "opacity", "frames": [{"frame": 0, "value": 0}, {"frame": 100, "value": 255, "ease": "step"},
          {"frame": 200, "value": 55}]},
      {"node": "group/knife", "property": "texture", "frames": [{"frame": 0, "value": "knife.png"},
          {"frame": 90, "value": "knife2.png"}]},
      {"node": "still", "property": "position", "frames": [{"frame": 0, "value": [7, 7]}, {"frame": 600, "value": [7, 7]}]}]})";

class TimelineTest : public SceneFileFixture {
 protected:
  // The images and the scene file are put in place before the reader is asked for them. Node tree
  // and timeline are created separately and meet only when a test calls runAction.
  void SetUp() override {
    addImage("watch.png", 10, 10);
    addImage("knife.png", 10, 10);
    addImage("knife2.png", 20, 20);
    write("main.csb", scene(kRoot, kTimeline));
    root_ = SceneReader::createNode("main.csb");
    timeline_ = SceneReader::createTimeline("main.csb");
    ASSERT_TRUE(root_ && timeline_) << errorsText();
    root_->onEnter();  // as if in the running scene, so its actions step
  }
  void TearDown() override {
    // The root may be null here, because the test of the destroying callback gives it up.
    if (root_ && root_->isRunning()) root_->onExit();
  }
  Node* watch() const { return root_->getChildByName("watch"); }
  std::string knifeTexture() const {
    // The cast is unchecked and relies on kRoot declaring "knife" as a sprite directly inside
    // "group".
    return static_cast<engine::Sprite*>(root_->getChildByName("group")->getChildByName("knife"))
        ->getTextureName();
  }

  // These references keep the tree and the timeline alive when the pool is drained.
  RefPtr<Node> root_;
  RefPtr<Timeline> timeline_;
};

TEST_F(TimelineTest, PausedFrameShowsThatFramesValues) {
  root_->runAction(timeline_.get());
  timeline_->gotoFrameAndPause(530);
  EXPECT_EQ(timeline_->getCurrentFrame(), 530);
  EXPECT_FALSE(timeline_->isPlaying());
  // Frame 530 is 30/100 of the way from (500, 50) to (600, 60), hence (530, 53).
  EXPECT_EQ(watch()->getPosition(), Vec2(530, 53));
  EXPECT_EQ(knifeTexture(), "knife2.png");
  frames(10);  // paused: nothing moves
  EXPECT_EQ(timeline_->getCurrentFrame(), 530);
  EXPECT_EQ(watch()->getPosition(), Vec2(530, 53));

  timeline_->gotoFrameAndPause(250);  // interpolated between keyframes 0 and 500
  EXPECT_EQ(watch()->getPosition(), Vec2(250, 25));
  timeline_->gotoFrameAndPause(5000);  // clamped to the last frame
  EXPECT_EQ(timeline_->getCurrentFrame(), 600);
  EXPECT_EQ(watch()->getPosition(), Vec2(600, 60));
}

TEST_F(TimelineTest, PlayOnceHoldsTheRangeEndAndCallsBackOnce) {
  int ends = 0;
  timeline_->setLastFrameCallFunc([&] { ++ends; });
  root_->runAction(timeline_.get());
  timeline_->play("btn1Anim", false);
  EXPECT_EQ(watch()->getPosition(), Vec2(0, 0));
  frames(15);  // 15 game frames of 1/30 s are 30 timeline frames
  EXPECT_EQ(timeline_->getCurrentFrame(), 30);
  // In this track x equals the frame number, so the position shows the frame directly.
  EXPECT_EQ(watch()->getPosition().x, 30);
  EXPECT_TRUE(timeline_->isPlaying());
  frames(15);
  EXPECT_EQ(timeline_->getCurrentFrame(), 60);
  EXPECT_FALSE(timeline_->isPlaying());
  EXPECT_EQ(ends, 1);
  // A further second of stepping shows that the end frame holds and the callback isn't repeated.
  frames(30);
  EXPECT_EQ(timeline_->getCurrentFrame(), 60);
  EXPECT_EQ(watch()->getPosition().x, 60);
  EXPECT_EQ(ends, 1);
}

TEST_F(TimelineTest, LoopedRangeWraps) {
  int wraps = 0;
  timeline_->setLastFrameCallFunc([&] { ++wraps; });
  root_->runAction(timeline_.get());
  timeline_->play("loopAnim", true);
  // 29 game frames are 58 timeline frames: 100 + 58 = 158, still short of the end at 160.
  frames(29);
  EXPECT_EQ(timeline_->getCurrentFrame(), 158);
  // Reaching 160 counts as the wrap, so the current frame reads 100 and not 160.
  frames(1);
  EXPECT_EQ(timeline_->getCurrentFrame(), 100);
  EXPECT_EQ(watch()->getPosition().x, 100);
  EXPECT_EQ(wraps, 1);
  // 70 timeline frames from 100 would be 170; the 10 beyond the end carry over into the next
  // round, giving 110.
  frames(35);
  EXPECT_EQ(timeline_->getCurrentFrame(), 110);
  EXPECT_EQ(wraps, 2);
  EXPECT_TRUE(timeline_->isPlaying());
  EXPECT_TRUE(timeline_->isLooping());
}

TEST_F(TimelineTest, VisibilityTextureAndStepEaseHoldUntilTheNextKeyframe) {
  root_->runAction(timeline_.get());
  // An opacity of -1 means the case doesn't check it.
  struct Case {
    int frame;
    bool visible;
    const char* texture;
    int opacity;
  };
  // Opacity is rounded to the nearest whole: frame 44 gives 112.2, so 112, and frame 45 gives
  // 114.75, so 115. Frame 90 would be exactly 229.5, and the table leaves it out. The pairs 44/45,
  // 89/90, 99/100 and 199/200 sit on both sides of a keyframe, to show that a held value changes
  // on the keyframe itself.
  const Case cases[] = {
      {0, true, "knife.png", 0},      {44, true, "knife.png", 112},   {45, false, "knife.png", 115},
      {89, false, "knife.png", 227},  {90, false, "knife2.png", -1},  {99, false, "knife2.png", 252},
      {100, true, "knife2.png", 255}, {199, true, "knife2.png", 255}, {200, true, "knife2.png", 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    timeline_->gotoFrameAndPause(c.frame);
    EXPECT_EQ(watch()->isVisible(), c.visible);
    EXPECT_EQ(knifeTexture(), c.texture);
    if (c.opacity >= 0) {
      EXPECT_EQ(watch()->getOpacity(), c.opacity);
    }
  }
  // The same steps while playing: the texture changes on the game frame that reaches 90.
  timeline_->gotoFrameAndPlay(86);
  // 86 + 2 = 88, still before the keyframe at 90; the next game frame lands on it.
  frames(1);
  EXPECT_EQ(knifeTexture(), "knife.png");
  frames(1);
  EXPECT_EQ(knifeTexture(), "knife2.png");
}

TEST_F(TimelineTest, CallsBeforeRunningTakeEffectWhenItRuns) {
  timeline_->gotoFrameAndPause(530);
  // Without a node to run on, the go-to is only remembered: nothing moves and nothing is traced.
  EXPECT_EQ(watch()->getPosition(), Vec2(0, 0));
  EXPECT_TRUE(traceLines_.empty());
  // Running the action applies the remembered frame at once, without a game frame in between, and
  // only now is the pause traced, with the name of the node.
  root_->runAction(timeline_.get());
  EXPECT_EQ(watch()->getPosition(), Vec2(530, 53));
  ASSERT_EQ(traceLines_.size(), 1u);
  EXPECT_NE(traceLines_[0].find(R"("ev":"anim_pause")"), std::string::npos) << traceLines_[0];
  EXPECT_NE(traceLines_[0].find(R"("node":"root")"), std::string::npos) << traceLines_[0];
  EXPECT_NE(traceLines_[0].find(R"("frame":530)"), std::string::npos) << traceLines_[0];
}

TEST_F(TimelineTest, NamedPlaysAreTraced) {
  root_->runAction(timeline_.get());
  timeline_->play("loopAnim", true);
  timeline_->gotoFrameAndPlay(10);  // not a named animation: no event
  ASSERT_EQ(traceLines_.size(), 1u);
  EXPECT_NE(traceLines_[0].find(R"("ev":"anim")"), std::string::npos) << traceLines_[0];
  EXPECT_NE(traceLines_[0].find(R"("node":"root","name":"loopAnim","loop":true)"), std::string::npos)
      << traceLines_[0];
}

TEST_F(TimelineTest, MissingAnimationLogsAndChangesNothing) {
  root_->runAction(timeline_.get());
  timeline_->play("btn1Anim", false);
  frames(5);
  // An unknown name must not disturb the current play: btn1Anim stays at frame 10 (5 game frames),
  // still playing and still not looping, although this call asked for a loop.
  timeline_->play("btn9Anim", true);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errorMentions("\"main.csb\"", "\"btn9Anim\""));
  EXPECT_EQ(timeline_->getCurrentFrame(), 10);
  EXPECT_TRUE(timeline_->isPlaying());
  EXPECT_FALSE(timeline_->isLooping());
  EXPECT_EQ(traceLines_.size(), 1u);  // only btn1Anim
}

// A track that holds still does not pin its node: the game may move it meanwhile.
TEST_F(TimelineTest, HoldingTrackLeavesTheGamesChangesAlone) {
  root_->runAction(timeline_.get());
  timeline_->play("ending", false);
  Node* still = root_->getChildByName("still");
  // Both nodes are moved after play(), so the checks below see only what the steps write. "still"
  // has the same value at both keyframes and is left alone, while "watch" is overwritten.
  still->setPosition(300, 300);
  watch()->setPosition(-5, -5);
  frames(5);
  EXPECT_EQ(still->getPosition(), Vec2(300, 300));
  EXPECT_EQ(watch()->getPosition(), Vec2(510, 51));  // a moving track keeps writing
  timeline_->gotoFrameAndPause(0);                   // a go-to shows every track's value
  EXPECT_EQ(still->getPosition(), Vec2(7, 7));
}

// The level has a "headBone" of its own as a decoy: the timeline must look for its nodes below the
// node it runs on, not in the whole level. Its tracks name "headBone" without the bone above it,
// and "girlRoot" although that node is called "girl1" in the level.
TEST_F(TimelineTest, EmbeddedSkeletonRunsItsOwnFilesTimeline) {
  addImage("head.png", 4, 4);
  write("girlSkeleton.csb",
        scene(R"({"kind": "node", "name": "girlRoot", "children": [
        {"kind": "bone", "name": "mainBone", "children": [{"kind": "bone", "name": "headBone", "children": [
          {"kind": "skin", "name": "face", "image": "head.png"}]}]}]})",
              R"({"duration": 60, "animations": [{"name": "breath", "start": 0, "end": 60}],
        "tracks": [{"node": "headBone", "property": "rotation", "frames": [{"frame": 0, "value": 0}, {"frame": 60, "value": 30}]},
                   {"node": "girlRoot", "property": "scale", "frames": [{"frame": 0, "value": 1}, {"frame": 60, "value": 2}]}]})"));
  write("level.csb", scene(R"({"kind": "node", "children": [{"kind": "node", "name": "headBone"},
        {"kind": "file", "name": "girl1", "file": "girlSkeleton.csb"}]})"));
  RefPtr<Node> level = SceneReader::createNode("level.csb");
  ASSERT_TRUE(level) << errorsText();
  level->onEnter();
  Node* girl = level->getChildByName("girl1");
  Timeline* t = SceneReader::createTimeline("girlSkeleton.csb");
  girl->runAction(t);
  t->play("breath", true);
  // 15 game frames reach frame 30 of 60, half way: rotation 15 and scale 1.5.
  frames(15);
  Node* head = girl->getChildByName("mainBone")->getChildByName("headBone");
  EXPECT_EQ(head->getRotation(), 15);
  EXPECT_EQ(girl->getScaleX(), 1.5f);  // the file's root track drives the node it runs on
  EXPECT_EQ(level->getChildByName("headBone")->getRotation(), 0);
  EXPECT_TRUE(errors_.empty()) << errorsText();
  level->onExit();
}

TEST_F(TimelineTest, EndCallbackMayDestroyTheNode) {
  RefPtr<Node> parent = Node::create();
  parent->addChild(root_.get());
  // The weak pointer can still be asked about the node after its destruction.
  engine::WeakPtr<Node> node(root_.get());
  timeline_->setLastFrameCallFunc([&] { parent->removeAllChildren(); });
  root_->runAction(timeline_.get());
  timeline_->play("btn1Anim", false);
  // The order prepares the hard case: with the pool drained and both members cleared, the test
  // holds no reference to the node or the timeline. The callback therefore removes the node while
  // its own timeline is in the middle of a step.
  pool_.drain();  // from here the parent holds the last reference
  root_ = nullptr;
  timeline_ = nullptr;
  // The end comes at game frame 30 (60 / 2); the other 10 show that stepping goes on without the
  // destroyed node.
  frames(40);  // ends at frame 60 and removes (destroys) the node mid-step
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_FALSE(node);
}

}  // namespace
