#pragma once
// The scene graph's node: identity, geometry, colour, children, actions, schedules
// and the enter / ready / exit lifecycle.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class ActionManager;
class PhysicsBody;
class Renderer;
class Scheduler;

class Node : public Ref {
 public:
  static Node* create();  // autoreleased
  virtual bool init();    // build step of every node kind; false fails create()

  // Identity
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Geometry (parent space, design points; rotation in degrees, clockwise)
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  virtual void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getAnchorPoint() const { return anchor_; }
  virtual void setAnchorPoint(Vec2 a);
  Size getContentSize() const { return contentSize_; }
  virtual void setContentSize(Size s);
  float getScale() const;  // asserts scale x == scale y
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setScale(float s);
  void setScale(float sx, float sy);
  virtual void setScaleX(float s);
  virtual void setScaleY(float s);
  float getRotation() const { return rotation_; }
  virtual void setRotation(float degrees);

  // Appearance: opacity and colour cascade to children (displayed = own × parents')
  std::uint8_t getOpacity() const { return opacity_; }
  virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
  std::uint8_t getDisplayedOpacity() const;
  Color3B getColor() const { return color_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getDisplayedColor() const;
  bool isVisible() const { return visible_; }
  virtual void setVisible(bool v) { visible_ = v; }
  bool isDisplayed() const;  // visible along the whole parent chain

  // Draw order: children sorted by local z then arrival; a non-zero global z draws
  // the node in a later pass, above everything with a lower global z.
  int getLocalZOrder() const { return localZ_; }
  void setLocalZOrder(int z);
  float getGlobalZOrder() const { return globalZ_; }
  void setGlobalZOrder(float z) { globalZ_ = z; }

  // Tree. addChild retains, removal releases; cleanup stops actions and schedules.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZ);
  virtual void addChild(Node* child, int localZ, int tag);
  virtual void addChild(Node* child, int localZ, const std::string& name);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);
  virtual void removeAllChildren();
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  const std::vector<Node*>& getChildren() const;  // in draw order (sorted on demand)
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  Node* getChildByName(const std::string& name) const;  // direct children only; null if none
  Node* getChildByTag(int tag) const;
  Node* findDescendant(const std::string& name) const;  // depth-first, front-most first
  Node* getScene() const;                               // topmost ancestor

  // Transforms. Node space: origin at the bottom-left of the content rectangle.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;  // relative to the anchor point
  Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
  Rect getBoundingBox() const;  // content rectangle through node-to-parent, axis-aligned

  // Actions run while the node is in a running scene; they die with the node.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // Keyed schedules: callback(dt) every interval seconds (0 = every frame).
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  void pause();  // actions and schedules
  void resume();

  // Lifecycle hooks; overrides must call the base.
  virtual void onEnter();                     // enters a running scene
  virtual void onEnterTransitionDidFinish();  // the scene's entry transition has finished
  virtual void onExitTransitionDidStart();
  virtual void onExit();   // leaves the running scene
  virtual void cleanup();  // stops actions and schedules, recursively
  bool isRunning() const { return running_; }

  // Drawing: visit sorts children, skips invisible subtrees and calls draw.
  virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
  virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

  // Physics stand-in: the node holds its body (defined in engine/physics/PhysicsBody.cpp).
  void setPhysicsBody(PhysicsBody* body);
  PhysicsBody* getPhysicsBody() const;

  // Free-form user data (for example a scene file's per-node action tag).
  int getUserTag() const { return userTag_; }
  void setUserTag(int t) { userTag_ = t; }

  ~Node() override;

 protected:
  Node();
  void markTransformDirty();

 private:
  void sortChildren() const;

  std::string name_;
  int tag_ = -1;
  int userTag_ = 0;
  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  std::uint8_t opacity_ = 255;
  Color3B color_;
  bool visible_ = true;
  int localZ_ = 0;
  float globalZ_ = 0;
  unsigned arrival_ = 0;
  bool running_ = false;
  bool transitionFinished_ = false;
  Node* parent_ = nullptr;
  // The services this node registered actions / schedules with (from the context
  // current at that time), so that its destructor reaches the same ones; the tokens
  // tell whether they still exist.
  ActionManager* actionManager_ = nullptr;
  Scheduler* scheduler_ = nullptr;
  std::shared_ptr<const bool> actionManagerAlive_, schedulerAlive_;
  ActionManager* actionManager() const;
  Scheduler* scheduler() const;
  void acquireScheduler();
  RefPtr<Ref> physicsBody_;  // a PhysicsBody
  mutable std::vector<Node*> children_;
  mutable bool childrenDirty_ = false;
  mutable bool transformDirty_ = true;
  mutable AffineTransform transform_;
};

}  // namespace engine
