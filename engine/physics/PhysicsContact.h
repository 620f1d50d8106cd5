#pragma once

namespace engine {

class PhysicsBody;

// A touching pair of bodies, as given to contact listeners.
class PhysicsContact {
 public:
  PhysicsContact(PhysicsBody* a, PhysicsBody* b) : a_(a), b_(b) {}
  PhysicsBody* getBodyA() const { return a_; }
  PhysicsBody* getBodyB() const { return b_; }

 private:
  PhysicsBody* a_;
  PhysicsBody* b_;
};

}  // namespace engine
