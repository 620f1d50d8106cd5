#pragma once
// Level 2, the office: the girl badges in with her card, picks a table colour, opens the
// door for the boy, signs his paper, pays him at the cash machine, answers three phone
// messages and packs three items into her bag; then the level-complete popup with number 2.
#include <cstddef>

#include "game/levels/LevelFrame.h"
#include "game/levels/TaskTable.h"

namespace game {

class GamePlaySceneFirst : public LevelFrame {
 public:
  enum class Task {
    Card,
    TableColour,
    ColourGrid,  // the swatches and the cross, while the colour panel is open
    LockButton,
    Key,
    Boy,
    PenButton,
    Pen,
    CashMachine,
    Money,
    Phone,
    Message1,
    Message2,
    Message3,
    Bag,
    Item1,
    Item2,
    Item3,
    Count
  };

  static constexpr int kSwatches = 6;

  static engine::Scene* createScene();
  static GamePlaySceneFirst* create(engine::PhysicsWorld* world);

  GamePlaySceneFirst();

  bool isArmed(Task task) const { return tasks_.isArmed(task); }
  bool isDraggingCard() const { return draggingCard_; }
  std::size_t armedCount() const { return tasks_.armedCount(); }

 protected:
  bool buildLevel() override;
  void enterLevel() override;
  void introduce() override;
  void testTasks(engine::Vec2 point) override { tasks_.touch(point); }
  void dragTo(engine::Vec2 point) override;
  void releaseAt(engine::Vec2 point) override;

 private:
  void addTasks();
  void addDoorTasks();
  void addPaperTasks();
  void addPhoneTasks();
  void addBagTasks();
  void arm(Task task, const char* hint);  // sets the flag and loops the scene hint
  void scaleDoor(float seconds, float scaleX);
  void pickColour(int swatch);

  TaskTable<Task, std::size_t(Task::Count)> tasks_;
  bool draggingCard_ = false;
  engine::Node* swatches_[kSwatches] = {};
};

}  // namespace game
