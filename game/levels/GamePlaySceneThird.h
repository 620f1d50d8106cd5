#pragma once
// Level 3, finding items: twelve items lie about the room and three boxes wait at the
// bottom, four items each. A box shows the silhouette of the item it wants next and the
// player drags that item in; the boxes fill in parallel. After every fourth item placed
// the girl looks in with her magnifier. When all boxes are full: the popup with number 3.
#include <array>
#include <string>

#include "game/levels/LevelFrame.h"

namespace game {

class GamePlaySceneThird : public LevelFrame {
 public:
  static constexpr int kItems = 12;
  static constexpr int kBoxes = 3;
  static constexpr int kItemsPerBox = 4;

  static engine::Scene* createScene();
  static GamePlaySceneThird* create(engine::PhysicsWorld* world);

  GamePlaySceneThird();

  // Items are numbered 1 to 12, boxes 1 to 3.
  bool isItemArmed(int item) const { return itemArmed_.at(item); }
  bool isDragging(int item) const { return dragging_.at(item); }
  bool isBoxFull(int box) const { return boxFull_.at(box); }
  int getPlacedCounter() const { return placed_; }

 protected:
  bool buildLevel() override;
  void introduce() override;
  void testTasks(engine::Vec2 point) override;
  void dragTo(engine::Vec2 point) override;
  void releaseAt(engine::Vec2 point) override;

 private:
  void shakeRandom(const std::string& path, float dx, float dy, float seconds);
  void armItem(int item);  // the flag, and the item shakes
  void place(int item);
  void girlVisit();
  void endCheck();
  void randomLine();

  std::array<bool, kItems + 1> itemArmed_{};
  std::array<bool, kItems + 1> dragging_{};
  std::array<bool, kBoxes + 1> boxFull_{};
  int placed_ = 0;  // items placed since the girl last looked in, 0 to 4
  engine::Timeline* bubble_ = nullptr;
};

}  // namespace game
