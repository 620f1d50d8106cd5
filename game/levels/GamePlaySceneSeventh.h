#pragma once
// Level 5, hair style: shampoo, a lathering hand, the shower, towel, comb, scissors,
// dryer, straightener and curling rotator, after which the girl wears her new hair; then
// the level-complete popup with number 5.
#include "game/levels/LevelFrame.h"
#include "game/levels/TaskFlags.h"
#include "game/levels/TaskTable.h"

namespace game {

class GamePlaySceneSeventh : public LevelFrame {
 public:
  enum class Task { Bottle, Hand, Shower, Towel, Comb, Scissors, Dryer, Straightener, Rotator, Count };
  enum class Drag { Hand, Towel, Comb, Dryer, Count };

  static engine::Scene* createScene();
  static GamePlaySceneSeventh* create(engine::PhysicsWorld* world);

  GamePlaySceneSeventh();

  bool isArmed(Task task) const { return tasks_.isArmed(task); }
  std::size_t armedCount() const { return tasks_.armedCount(); }
  bool isDragging(Drag drag) const { return drags_.isSet(drag); }
  int getStepCounter() const { return stepCounter_; }

 protected:
  bool buildLevel() override;
  void introduce() override;
  void testTasks(engine::Vec2 point) override { tasks_.touch(point); }
  void dragTo(engine::Vec2 point) override;
  void releaseAt(engine::Vec2 point) override;

 private:
  static constexpr std::size_t kTasks = std::size_t(Task::Count);
  static constexpr std::size_t kDrags = std::size_t(Drag::Count);

  void addTasks();
  void arm(Task task, const char* hint);  // the flag and the hint looped on the scene timeline
  void grab(Drag drag, const char* tool, int pauseFrame, const char* line);
  void lather(engine::Vec2 point);
  void popBubbles();
  void dryWithTowel(engine::Vec2 point);
  void combHair(engine::Vec2 point);
  void blowDry(engine::Vec2 point);
  // The end of a drag task: counter reset, the tool sent off to the right, the cue.
  void toolDone(Task task, Drag drag, const char* tool);

  TaskTable<Task, kTasks> tasks_;
  TaskFlags<Drag, kDrags> drags_;
  int stepCounter_ = 0;
};

}  // namespace game
