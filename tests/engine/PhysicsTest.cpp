/*
 * Checks that a physics scene has a world of its own and that a body is tied to the node it is set
 * on. The body is watched through a weak pointer, so its end can be seen without keeping it alive.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/DirectorTestWorld.h"

namespace enginetest {
namespace {

using namespace engine;

class Physics : public DirectorWorld {};

TEST_F(Physics, PhysicsScenesOwnAWorldAndPlainOnesNone) {
  EXPECT_EQ(Scene::create()->getPhysicsWorld(), nullptr);
  Scene* a = Scene::createWithPhysics();
  Scene* b = Scene::createWithPhysics();
  ASSERT_NE(a->getPhysicsWorld(), nullptr);
  EXPECT_NE(a->getPhysicsWorld(), b->getPhysicsWorld());
}

TEST_F(Physics, EdgeBoxBelongsToItsNodeAndNothingMoves) {
  Scene* scene = Scene::createWithPhysics();
  director().runWithScene(scene);
  Size visible = director().getVisibleSize();
  PhysicsBody* body = PhysicsBody::createEdgeBox(visible, PHYSICSBODY_MATERIAL_DEFAULT, 3);
  WeakPtr<PhysicsBody> weak(body);
  Node* edge = Node::create();
  edge->setPosition(Vec2(visible.width / 2, visible.height / 2));
  edge->setPhysicsBody(body);
  scene->addChild(edge);
  frames(30);
  EXPECT_EQ(edge->getPhysicsBody(), body);
  EXPECT_EQ(body->getNode(), edge);
  EXPECT_EQ(body->getSize(), visible);
  EXPECT_FLOAT_EQ(body->getBorder(), 3);
  // Half of the visible 960 x 640, unchanged after 30 frames: the world has not moved the node.
  EXPECT_EQ(edge->getPosition(), Vec2(480, 320));
  edge->removeFromParent();
  // Gives references still held for the current frame the chance to go.
  frames(1);
  EXPECT_FALSE(weak) << "the body goes with its node";
}

}  // namespace
}  // namespace enginetest
