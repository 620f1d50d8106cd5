#pragma once
// Level 10, the beach, the end of the story: a bouquet of five flowers, digging up two
// shells for the basket, a necklace of five pieces in a chosen colour, the music, four
// candles and the colour of the lights; then the final bubble, the closing animation and
// a bobbing capture button whose photo opens the photo result scene. No level-complete
// popup and no next button.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game/levels/LevelFrame.h"
#include "game/levels/TaskFlags.h"
#include "game/levels/TaskTable.h"

namespace game {

class GamePlaySceneTenth : public LevelFrame {
 public:
  enum class Task {
    FlowerButton,
    Flower0,
    Flower1,
    Flower2,
    Flower3,
    Flower4,
    DiggerButton,
    Shell1,
    Shell2,
    NecklaceButton,
    Piece0,
    Piece1,
    Piece2,
    Piece3,
    Piece4,
    ColourGrid,
    MusicButton,
    Candle0,
    Candle1,
    Candle2,
    Candle3,
    LightGrid,
    Count
  };
  enum class Drag {
    Flower0,
    Flower1,
    Flower2,
    Flower3,
    Flower4,
    Digger,
    Shell1,
    Shell2,
    Piece0,
    Piece1,
    Piece2,
    Piece3,
    Piece4,
    Candle0,
    Candle1,
    Candle2,
    Candle3,
    Count
  };

  static engine::Scene* createScene();
  static GamePlaySceneTenth* create(engine::PhysicsWorld* world);

  GamePlaySceneTenth();

  // The capture callback: on success the photo result scene; on failure the level is
  // given back to the player (see the .cpp).
  void onScreenShot(bool succeeded, const std::string& path);

  bool isArmed(Task task) const { return tasks_.isArmed(task); }
  std::size_t armedCount() const { return tasks_.armedCount(); }
  bool isDragging(Drag drag) const { return drags_.isSet(drag); }
  engine::Sprite* getBeachCaptureButton() const { return beachCapture_; }
  engine::Sprite* getPhotoFrame() const { return photoFrame_; }

 protected:
  bool buildLevel() override;
  void enterLevel() override;
  void introduce() override;
  void testTasks(engine::Vec2 point) override;
  void dragTo(engine::Vec2 point) override;
  void releaseAt(engine::Vec2 point) override;
  void onHomePressed() override;

 private:
  static constexpr std::size_t kTasks = std::size_t(Task::Count);
  static constexpr std::size_t kDrags = std::size_t(Drag::Count);

  // An item the player drags onto its target. Flowers and necklace pieces live in a panel
  // and are tested as child rectangles of it; the others are children of the scene root.
  // The task flag stays set while the item is dragged and after a release; only the drop
  // clears it.
  struct Draggable {
    Task task;
    Drag drag;
    std::string panel;               // "" for the scene root
    std::string item;                // follows the finger
    std::string target;              // where it is dropped
    engine::Vec2 home;               // where a release sends it, in its parent's space
    std::function<void()> dropped;   // after the flags are cleared
    std::function<void()> released;  // after the glide home has started
  };

  void addTasks();
  void addDraggables();
  void addFlowers();
  void addDigging();
  void addNecklace();
  void addCandles();
  void arm(Task task, const char* hint);  // the flag and a looped hint of the scene timeline
  void armAndShake(Task task, const std::string& path);
  void explosionCue();  // "sounds/explosion.mp3" and the burst restarted
  void moveBy(const std::string& path, float seconds, engine::Vec2 by);
  std::string path(const Draggable& d, const std::string& child) const;
  bool onTarget(const Draggable& d) const;
  void bouquetDone();
  void necklaceDone();
  void chooseNecklaceColour(engine::Vec2 point);
  void lightsDone();
  void chooseLightColour(engine::Vec2 point);
  void gameEnd();
  void capture();
  void giveBackAfterFailedCapture();

  TaskTable<Task, kTasks> tasks_;
  TaskFlags<Drag, kDrags> drags_;
  std::vector<Draggable> draggables_;
  engine::Sprite* beachCapture_ = nullptr;  // the frame's own capture (levels 4, 5, 8, 9) is not used
  engine::Sprite* photoFrame_ = nullptr;
};

}  // namespace game
