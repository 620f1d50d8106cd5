#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "hosts/desktop/NodePath.h"

namespace {

engine::Node* named(const char* name) {
  engine::Node* n = engine::Node::create();
  n->setName(name);
  return n;
}

// scene
//   back (z -1) ─ item "a"       (drawn first: hit last)
//   mid  (z 0)  ─ item "a" ─ deep "knife"
//   front(z 5)  ─ "knife"        (drawn last: hit first)
//   late (z 0, added after mid)  ─ "a"
class NodePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = named("scene");
    scene->retain();
    back = named("back");
    mid = named("mid");
    front = named("front");
    late = named("late");
    scene->addChild(mid, 0);
    scene->addChild(back, -1);
    scene->addChild(front, 5);
    scene->addChild(late, 0);
    backA = named("a");
    back->addChild(backA);
    midA = named("a");
    mid->addChild(midA);
    midKnife = named("knife");
    midA->addChild(midKnife);
    frontKnife = named("knife");
    front->addChild(frontKnife);
    lateA = named("a");
    late->addChild(lateA);
  }
  void TearDown() override { scene->release(); }

  engine::AutoreleasePool pool;
  engine::Node *scene, *back, *mid, *front, *late;
  engine::Node *backA, *midA, *midKnife, *frontKnife, *lateA;
};

TEST_F(NodePathTest, FrontMostMatchWinsAndEachNameSearchesUnderThePrevious) {
  EXPECT_EQ(desktop::resolveNodePath(scene, "knife"), frontKnife);  // higher z first
  EXPECT_EQ(desktop::resolveNodePath(scene, "a"), lateA);           // same z: later arrival first
  EXPECT_EQ(desktop::resolveNodePath(scene, "mid/a"), midA);
  EXPECT_EQ(desktop::resolveNodePath(scene, "mid/knife"), midKnife);
  EXPECT_EQ(desktop::resolveNodePath(scene, "back/a"), backA);
  EXPECT_EQ(desktop::resolveNodePath(scene, "mid/a/knife"), midKnife);
  EXPECT_EQ(desktop::resolveNodePath(scene, "front"), front);
}

TEST_F(NodePathTest, PathsThatFindNothingGiveNull) {
  EXPECT_EQ(desktop::resolveNodePath(scene, "nothing"), nullptr);
  EXPECT_EQ(desktop::resolveNodePath(scene, "back/knife"), nullptr);  // not under back
  EXPECT_EQ(desktop::resolveNodePath(scene, "scene"), nullptr);       // the start is not its own descendant
  EXPECT_EQ(desktop::resolveNodePath(scene, "knife/a"), nullptr);
  EXPECT_EQ(desktop::resolveNodePath(scene, ""), nullptr);
  EXPECT_EQ(desktop::resolveNodePath(nullptr, "a"), nullptr);
}

// ">name" takes only a direct child of the previous name; first in the path, the
// shallowest one under the root layer (the back-most child of the start).
TEST_F(NodePathTest, DirectChildNamesSkipDeeperNamesakes) {
  engine::Node* backKnife = named("knife");
  back->addChild(backKnife);
  engine::Node* panel = named("panel");
  back->addChild(panel, 5);  // in front of the root knife, with a knife of its own
  engine::Node* panelKnife = named("knife");
  panel->addChild(panelKnife);
  EXPECT_EQ(desktop::resolveNodePath(scene, "back/knife"), panelKnife);  // front-most first
  EXPECT_EQ(desktop::resolveNodePath(scene, ">knife"), backKnife);       // the shallower one
  EXPECT_EQ(desktop::resolveNodePath(scene, ">a"), backA);
  EXPECT_EQ(desktop::resolveNodePath(scene, "mid/>a"), midA);
  EXPECT_EQ(desktop::resolveNodePath(scene, "mid/>knife"), nullptr);  // a grandchild of mid
  EXPECT_EQ(desktop::resolveNodePath(scene, "mid/>a/>knife"), midKnife);
  EXPECT_EQ(desktop::resolveNodePath(scene, ">front"), nullptr);  // beside the root layer, not in it
  EXPECT_EQ(desktop::resolveNodePath(scene, ">"), nullptr);
  EXPECT_EQ(desktop::resolveNodePath(named("empty"), ">a"), nullptr);
}

TEST_F(NodePathTest, AimIsTheCentreOfTheWorldBoundingBox) {
  // mid is moved and scaled; its child a sits off-centre with a 40x20 content box, rotated 90°.
  mid->setPosition(100, 50);
  mid->setScale(2);
  midA->setContentSize(engine::Size(40, 20));
  midA->setAnchorPoint(engine::Vec2(0, 0));
  midA->setPosition(10, 10);
  midA->setRotation(90);  // clockwise: the box runs from (10, 10) to (30, -30) in mid's space
  engine::Vec2 aim = desktop::nodeAimPoint(*midA);
  EXPECT_NEAR(aim.x, 100 + 2 * 20, 1e-3);
  EXPECT_NEAR(aim.y, 50 + 2 * -10, 1e-3);
}

}  // namespace
