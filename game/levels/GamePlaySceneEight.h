#pragma once
// Level 8, the car: bring the battery, tap the wrench while the oil is poured, seat the
// battery, mend the mirror from four pieces, soap and shower the car, fill the tank, open
// the tool box and pack five items into it; then the level-complete popup with number 8.
#include <cstdint>
#include <string>

#include "game/levels/LevelFrame.h"
#include "game/levels/TaskFlags.h"
#include "game/levels/TaskTable.h"

namespace game {

class GamePlaySceneEight : public LevelFrame {
 public:
  enum class Task {
    BatteryTool,
    Wrench,
    Battery,
    MirrorTool,
    Piece0,
    Piece1,
    Piece2,
    Piece3,
    Soap,
    Shower,
    Petrol,
    ToolBox,
    Item1,
    Item2,
    Item3,
    Item4,
    Item5,
    Count
  };
  enum class Drag { BatteryTool, MirrorTool, Sponge, Nozzle, Item1, Item2, Item3, Item4, Item5, Count };

  static engine::Scene* createScene();
  static GamePlaySceneEight* create(engine::PhysicsWorld* world);

  GamePlaySceneEight();

  bool isArmed(Task task) const { return tasks_.isArmed(task); }
  std::size_t armedCount() const { return tasks_.armedCount(); }
  bool isDragging(Drag drag) const { return drags_.isSet(drag); }
  int getSoapCounter() const { return soapCounter_; }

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
  void addMirrorPieces();
  void addBoxItems();

  void batteryDropped();
  void mirrorToolDropped();
  void piecePlaced(int n);
  void soap(engine::Vec2 point);
  void carSoaped();
  void nozzleDropped();
  void itemDropped(int k);

  TaskTable<Task, kTasks> tasks_;
  TaskFlags<Drag, kDrags> drags_;
  int soapCounter_ = 0;
};

}  // namespace game
