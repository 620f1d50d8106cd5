#pragma once
// What a listener receives besides its payload: the kind and the node it was bound to.
namespace engine {

class Node;

class Event {
 public:
  enum class Type { Touch, Keyboard, Acceleration, PhysicsContact };
  explicit Event(Type type) : type_(type) {}

  Type getType() const { return type_; }
  Node* getCurrentTarget() const { return target_; }  // null for fixed-priority listeners
  void stopPropagation() { stopped_ = true; }         // no later listener sees it
  bool isStopped() const { return stopped_; }

  void setCurrentTarget(Node* target) { target_ = target; }

 private:
  Type type_;
  Node* target_ = nullptr;
  bool stopped_ = false;
};

}  // namespace engine
