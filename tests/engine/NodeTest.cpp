/*
 * Checks the node tree: child order, transforms, lookups, inherited appearance, drawing, and what
 * happens to actions and schedules as nodes enter, leave and die. The fixture gives a running root
 * node and steps time by hand in frames of 1/30 s, so progress can be worked out in advance: a
 * one-second move by 30 advances 1 a frame. Actions and schedules advance only while their node is
 * in the running tree, and several tests move a node in and out of it to see them pause, resume or
 * stop.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/NodeTestFixture.h"

namespace enginetest {
namespace {

using namespace engine;

class Nodes : public NodeWorld {};

// Rotation and scaling in floats are not exact, so positions are compared within a thousandth.
void expectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
}

void expectNear(const Rect& got, const Rect& want) {
  expectNear(got.origin, want.origin);
  EXPECT_NEAR(got.size.width, want.size.width, 1e-3);
  EXPECT_NEAR(got.size.height, want.size.height, 1e-3);
}

TEST_F(Nodes, ChildrenDrawByLocalZThenArrival) {
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  Node* d = Node::create();
  root()->addChild(a, 2);
  root()->addChild(b, -1);
  root()->addChild(c, 2);
  root()->addChild(d, 0);
  // Lowest z first: b at -1, d at 0, then a and c, which share 2 and keep the order in which they
  // were added.
  EXPECT_EQ(root()->getChildren(), (std::vector<Node*>{b, d, a, c}));
  a->setLocalZOrder(1);
  c->setLocalZOrder(1);  // a changed first, so it stays in front of c
  EXPECT_EQ(root()->getChildren(), (std::vector<Node*>{b, d, a, c}));
  d->setLocalZOrder(5);
  EXPECT_EQ(root()->getChildren(), (std::vector<Node*>{b, a, c, d}));
}

TEST_F(Nodes, TransformsAndBoundingBoxUnderAScaledRotatedParent) {
  Node* parent = Node::create();
  parent->setContentSize(Size(200, 100));
  parent->setAnchorPoint(Vec2(0.5f, 0.5f));
  parent->setPosition(Vec2(480, 320));
  // The 200 x 100 content becomes 400 x 200, and the quarter turn swaps that to 200 x 400; centred
  // on (480, 320), its lower left corner is (380, 120).
  parent->setScale(2);
  parent->setRotation(90);  // clockwise
  root()->addChild(parent);

  Node* child = Node::create();
  child->setContentSize(Size(40, 20));
  child->setAnchorPoint(Vec2(0.5f, 0.5f));
  child->setPosition(Vec2(150, 50));
  // 40 wide times 1.5 and 20 high times 0.5 give 60 x 10; centred on (150, 50), the box starts at
  // (120, 45).
  child->setScale(1.5f, 0.5f);
  parent->addChild(child);

  // In the parent's space only the child's own transform counts.
  expectNear(child->getBoundingBox(), Rect(120, 45, 60, 10));
  // The parent's box: its 200x100 content doubled and turned a quarter.
  expectNear(parent->getBoundingBox(), Rect(380, 120, 200, 400));

  // The child's anchor in world space: (150, 50) is 50 right of the parent's centre;
  // doubled that is 100 right, and turned clockwise it points down.
  expectNear(child->convertToWorldSpaceAR(Vec2()), Vec2(480, 220));
  // The way back gives the anchor in the child's own unscaled space, half of 40 x 20.
  expectNear(child->convertToNodeSpace(Vec2(480, 220)), Vec2(20, 10));
  // A point right of the child's anchor ends up below it on the screen.
  expectNear(child->convertToWorldSpace(Vec2(40, 10)), Vec2(480, 220 - 20 * 1.5f * 2));
}

TEST_F(Nodes, LeavingTheGraphWithCleanupStopsActionsAndSchedules) {
  Node* n = Node::create();
  root()->addChild(n);
  int ticks = 0;
  // An interval of 0 means a call in every frame, so ticks counts the frames in which the node was
  // running.
  n->schedule([&](float) { ++ticks; }, 0, "tick");
  n->runAction(MoveBy::create(1, Vec2(30, 0)));
  frames(3);
  EXPECT_EQ(ticks, 3);

  // Without cleanup: paused while out, resumed when back.
  RefPtr<Node> keep(n);
  // The pool is drained in each frame, so keep is what holds the node while it has no parent.
  n->removeFromParentAndCleanup(false);
  frames(3);
  EXPECT_EQ(ticks, 3);
  EXPECT_NEAR(n->getPositionX(), 3, 1e-3);
  root()->addChild(n);
  frames(3);
  // Three ticks from before and three from after; the frames spent outside added nothing, and the
  // move likewise went on from 3 to 6.
  EXPECT_EQ(ticks, 6);
  EXPECT_NEAR(n->getPositionX(), 6, 1e-3);

  // Called without an argument, this cleans up, so the action and the schedule are gone for good
  // and adding the node again does not bring them back.
  n->removeFromParent();
  root()->addChild(n);
  frames(3);
  EXPECT_EQ(ticks, 6);
  EXPECT_NEAR(n->getPositionX(), 6, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(n->isScheduled("tick"));

  n->runAction(MoveBy::create(1, Vec2(30, 0)));
  n->schedule([&](float) { ++ticks; }, 0, "tick");
  // Both are stopped before any frame has run, so the new schedule never ticks.
  n->stopAllActions();
  n->unscheduleAllCallbacks();
  frames(2);
  EXPECT_EQ(ticks, 6);
}

TEST_F(Nodes, DestroyedNodeTakesItsActionsAndSchedulesAlong) {
  Node* n = Node::create();
  root()->addChild(n);
  n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  n->schedule([](float) {}, 0.5f, "x");
  n->removeFromParentAndCleanup(false);
  // Leaving without cleanup keeps the action registered with the manager, so it is the node's
  // destruction that has to remove it.
  EXPECT_EQ(actions_.size(), 1u);
  // Serves only as the key for the lookup below; the node must not be read through it after the
  // drain.
  const void* address = n;
  pool_.drain();  // the last reference
  EXPECT_EQ(actions_.size(), 0u);
  EXPECT_FALSE(scheduler_.isScheduled("x", address));
  frames(2);  // nothing dangling is stepped
}

TEST(NodeServices, NodesThatOutliveTheirActionManagerDieQuietly) {
  // Declared outside the block so that it outlives the services, as the node does.
  AutoreleasePool pool;
  RefPtr<Node> survivor;
  {
    ActionManager actions;
    Scheduler scheduler(&actions);
    Context context;
    context.actions = &actions;
    context.scheduler = &scheduler;
    ScopedContext scope(context);
    survivor = Node::create();
    survivor->runAction(MoveBy::create(1, Vec2(1, 0)));
    survivor->schedule([](float) {}, 0, "k");
  }
  // The manager and the scheduler were destroyed at the end of the block, so stopping and counting
  // have to work without them.
  survivor->stopAllActions();
  EXPECT_EQ(survivor->getNumberOfRunningActions(), 0u);
  survivor = nullptr;  // its destructor must not reach the destroyed services
  // Drops the reference that create() left in the pool, so the node is gone before the test ends.
  pool.drain();
}

TEST_F(Nodes, ActionsOfANodeOutsideTheSceneWaitForEntry) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  child->runAction(MoveBy::create(1, Vec2(10, 0)));
  int ticks = 0;
  child->schedule([&](float) { ++ticks; }, 0, "t");
  // The parent is in no tree yet, and the first frame's drain would otherwise destroy it together
  // with its child.
  RefPtr<Node> keep(parent);
  frames(3);
  EXPECT_FLOAT_EQ(child->getPositionX(), 0);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(child->isRunning());
  root()->addChild(parent);
  EXPECT_TRUE(child->isRunning());
  frames(3);
  // Three of the 30 frames of a move by 10 give 1: the time spent waiting outside does not count.
  EXPECT_NEAR(child->getPositionX(), 1, 1e-3);
  EXPECT_EQ(ticks, 3);
}

TEST_F(Nodes, LookupsAndCascadedAppearance) {
  Layer* layer = Layer::create();
  EXPECT_EQ(layer->getContentSize(), Size(960, 640));
  root()->addChild(layer);
  Node* group = Node::create();
  layer->addChild(group, 0, "group");
  Node* back = Node::create();
  Node* front = Node::create();
  group->addChild(back, 0, "item");
  group->addChild(front, 1, "item");
  EXPECT_EQ(layer->getChildByName("group"), group);
  // getChildByName looks at direct children only, and "item" is one level further down.
  EXPECT_EQ(layer->getChildByName("item"), nullptr);
  EXPECT_EQ(layer->findDescendant("item"), front);  // the front-most first

  layer->setOpacity(128);
  group->setColor(Color3B{255, 0, 128});
  front->setOpacity(128);
  // Opacities multiply down the tree: 128 * 128 / 255 is about 64, and the group between them adds
  // nothing.
  EXPECT_EQ(front->getDisplayedOpacity(), 64);
  EXPECT_EQ(front->getDisplayedColor(), (Color3B{255, 0, 128}));
  group->setVisible(false);
  // The front node's own visible flag is untouched; a hidden ancestor is enough. The layer above
  // the hidden group still shows.
  EXPECT_FALSE(front->isDisplayed());
  EXPECT_TRUE(layer->isDisplayed());
}

TEST_F(Nodes, VisitSkipsHiddenSubtreesAndDrawsInZOrder) {
  addTexture("a.png", 10, 10);
  Node* group = Node::create();
  group->setPosition(Vec2(100, 0));
  root()->addChild(group);
  Sprite* top = Sprite::create("a.png");
  Sprite* under = Sprite::create("a.png");
  Sprite* hidden = Sprite::create("a.png");
  top->setPosition(Vec2(5, 5));
  under->setPosition(Vec2(50, 5));
  group->addChild(top, 2);
  group->addChild(under, 1);
  group->addChild(hidden, 0);
  hidden->setVisible(false);
  Renderer renderer;
  root()->visit(renderer, AffineTransform::identity());
  std::vector<DrawCommand> cmds = renderer.takeSorted();
  // The hidden sprite yields no command at all, and the assertion guards the two indexes below.
  ASSERT_EQ(cmds.size(), 2u);
  // Group at 100, sprite at 50, less half of its width of 10: 145. The other sprite gives 100 + 5
  // - 5 = 100 and comes second for its higher z.
  expectNear(cmds[0].vertices[0].position, Vec2(145, 0));  // under: bottom-left corner
  expectNear(cmds[1].vertices[0].position, Vec2(100, 0));
}

}  // namespace
}  // namespace enginetest
