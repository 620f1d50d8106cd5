#pragma once
// The root of a node tree the director runs. Content size of the design area, origin at
// the bottom-left. A physics scene also owns a PhysicsWorld (a stand-in).
#include <memory>

#include "engine/scene/Node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
 public:
  static Scene* create();             // autoreleased
  static Scene* createWithPhysics();  // autoreleased
  bool init() override;

  PhysicsWorld* getPhysicsWorld() const { return world_.get(); }  // null in a plain scene

  ~Scene() override;

 protected:
  Scene();

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
