#pragma once
// Level 9, the restaurant: a storyboard of speech and thought bubbles, then a pizza with
// four toppings dragged on and baked in the oven, a strawberry milk made in the blender
// and served in two glasses, and six snacks fed with the spoon; then the level-complete
// popup with number 9.
#include <cstdint>
#include <string>

#include "game/levels/LevelFrame.h"
#include "game/levels/TaskFlags.h"
#include "game/levels/TaskTable.h"

namespace game {

class GamePlaySceneNinth : public LevelFrame {
 public:
  enum class Task {
    Pizza,
    Topping0,
    Topping1,
    Topping2,
    Topping3,
    Oven,
    Glass,
    Bottle,
    Sugar,
    Strawberry,
    Blender,
    Pouring,
    Drink1,
    Drink2,
    Feed1,
    Feed2,
    Feed3,
    Feed4,
    Feed5,
    Feed6,
    Count
  };
  enum class Drag { Topping0, Topping1, Topping2, Topping3, Count };

  static constexpr float kStoryboardSeconds = 26.66f;  // no step is armed before its end

  static engine::Scene* createScene();
  static GamePlaySceneNinth* create(engine::PhysicsWorld* world);

  GamePlaySceneNinth();

  bool isArmed(Task task) const { return tasks_.isArmed(task); }
  std::size_t armedCount() const { return tasks_.armedCount(); }
  bool isDragging(Drag drag) const { return drags_.isSet(drag); }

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
  void addToppings();
  void addDrinkSteps();
  void addFeedingSteps();
  void toppingDropped(int k);
  void bite(int n);

  TaskTable<Task, kTasks> tasks_;
  TaskFlags<Drag, kDrags> drags_;
};

}  // namespace game
