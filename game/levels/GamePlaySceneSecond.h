#pragma once
// Level 1, waking up: the girl wakes to the alarm clock, brushes her teeth, drinks tea,
// combs her hair, sprays perfume, has breakfast (cut fruit, four pieces onto the plate,
// the bread) and stamps a card; then the level-complete popup with number 1.
#include "game/levels/LevelFrame.h"
#include "game/levels/TaskFlags.h"
#include "game/levels/TaskTable.h"

namespace game {

class GamePlaySceneSecond : public LevelFrame {
 public:
  enum class Task {
    Clock,
    Brush,
    Tea,
    Comb,
    Perfume,
    Breakfast,
    Knife,
    Piece1,
    Piece2,
    Piece3,
    Piece4,
    Bread,
    Card,
    Stamp,
    Count
  };
  enum class Drag { Brush, Comb, Piece1, Piece2, Piece3, Piece4, Count };

  static engine::Scene* createScene();
  static GamePlaySceneSecond* create(engine::PhysicsWorld* world);

  GamePlaySceneSecond();

  bool isArmed(Task task) const { return tasks_.isArmed(task); }
  bool isDragging(Drag drag) const { return drags_.isSet(drag); }
  int getRubCounter() const { return rubCounter_; }

 protected:
  void enterLevel() override;
  void introduce() override;
  void testTasks(engine::Vec2 point) override { tasks_.touch(point); }
  void dragTo(engine::Vec2 point) override;
  void releaseAt(engine::Vec2 point) override;

 private:
  static constexpr std::size_t kTasks = std::size_t(Task::Count);
  static constexpr std::size_t kDrags = std::size_t(Drag::Count);

  void addTasks();
  void completion();  // the cue and the girl's "completionTask"
  void idle();        // the girl's "penAnim", looped
  void brush(engine::Vec2 point);
  void comb(engine::Vec2 point);
  void brushingDone();
  void combingDone();
  void placePiece(int n, engine::Vec2 point);
  void piecePlaced(int n);
  void releasePiece(int n);

  TaskTable<Task, kTasks> tasks_;
  TaskFlags<Drag, kDrags> drags_;
  int rubCounter_ = 0;
};

}  // namespace game
