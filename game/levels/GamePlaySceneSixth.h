#pragma once
// Level 4, the spa: water and rose petals in the foot bath, gel on the legs, a face mask
// spread with a gel-covered hand, a shower, the towel, a cucumber cut and laid on the
// eyes, and a rest while the clock runs; then the level-complete popup with number 4.
#include "game/levels/LevelFrame.h"
#include "game/levels/TaskFlags.h"
#include "game/levels/TaskTable.h"

namespace game {

class GamePlaySceneSixth : public LevelFrame {
 public:
  enum class Task {
    WaterBottle,
    Roses,
    LegGel,
    FaceMask,
    GelHand,
    Shower,
    Towel,
    Cucumber,
    Knife,
    FirstSlice,
    SecondSlice,
    Count
  };
  enum class Drag { Gel, Towel, Count };

  static engine::Scene* createScene();
  static GamePlaySceneSixth* create(engine::PhysicsWorld* world);

  GamePlaySceneSixth();

  bool isArmed(Task task) const { return tasks_.isArmed(task); }
  std::size_t armedCount() const { return tasks_.armedCount(); }
  bool isDragging(Drag drag) const { return drags_.isSet(drag); }
  int getRubCounter() const { return rubCounter_; }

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
  void rubGel(engine::Vec2 point);
  void dryWithTowel(engine::Vec2 point);
  void dragDone(Task task, Drag drag, const std::string& tool, Task next, const char* hint);

  TaskTable<Task, kTasks> tasks_;
  TaskFlags<Drag, kDrags> drags_;
  int rubCounter_ = 0;
  engine::Timeline* girl1Timeline_ = nullptr;
  engine::Timeline* girl2Timeline_ = nullptr;
};

}  // namespace game
