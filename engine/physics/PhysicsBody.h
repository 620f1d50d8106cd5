#pragma once
// A body of the physics stand-in: it records its shape and owner; nothing simulates.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {

class Node;

class PhysicsBody : public Ref {
 public:
  enum class Shape { EdgeBox };

  // An edge loop around a box of the given size centred on the owner's origin.
  static PhysicsBody* createEdgeBox(Size size, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                    float border = 1, Vec2 offset = Vec2());  // autoreleased

  Shape getShape() const { return shape_; }
  Size getSize() const { return size_; }
  float getBorder() const { return border_; }
  Vec2 getOffset() const { return offset_; }
  const PhysicsMaterial& getMaterial() const { return material_; }
  bool isDynamic() const { return dynamic_; }
  void setDynamic(bool dynamic) { dynamic_ = dynamic; }
  Node* getNode() const { return node_; }

 private:
  friend class Node;
  PhysicsBody() = default;
  Shape shape_ = Shape::EdgeBox;
  Size size_;
  float border_ = 1;
  Vec2 offset_;
  PhysicsMaterial material_;
  bool dynamic_ = false;
  Node* node_ = nullptr;  // the owner, which holds this body
};

}  // namespace engine
