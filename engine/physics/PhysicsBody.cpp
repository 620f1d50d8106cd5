/*
 * Builds edge-box bodies and links them to nodes: the node keeps the body, the body points back at
 * its node.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/scene/Node.h"

namespace engine {

PhysicsBody* PhysicsBody::createEdgeBox(Size size, const PhysicsMaterial& material, float border,
                                        Vec2 offset) {
  auto* body = new PhysicsBody();
  body->shape_ = Shape::EdgeBox;
  body->size_ = size;
  body->material_ = material;
  body->border_ = border;
  body->offset_ = offset;
  body->autorelease();
  return body;
}

void Node::setPhysicsBody(PhysicsBody* body) {
  // Done before the assert, so setting the body the node already has passes: its owner is null by
  // then.
  if (auto* old = getPhysicsBody()) old->node_ = nullptr;
  if (body) {
    assert(!body->node_ && "a physics body belongs to one node");
    body->node_ = this;
  }
  physicsBody_ = body;
}

PhysicsBody* Node::getPhysicsBody() const { return static_cast<PhysicsBody*>(physicsBody_.get()); }

}  // namespace engine
