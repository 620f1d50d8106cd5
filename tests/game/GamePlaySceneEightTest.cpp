// Level 8, the car, on the simulated clock: the chain's timings step by step, releases
// short of a target, the soap rub that survives a release, early taps, and the level end.
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scenefile/Timeline.h"
#include "game/app/LevelUp.h"
#include "game/levels/GamePlaySceneEight.h"
#include "tests/game/LevelChainWorld.h"

namespace gametest {
namespace {

using Car = game::GamePlaySceneEight;
using CarTask = Car::Task;
using CarDrag = Car::Drag;

class CarLevel : public LevelChainWorld<Car> {
 protected:
  // The start line, then 3 s later the battery tool; touches are on after 3 s too.
  static constexpr double kBatteryToolArmedAfter = 3.0;

  Car* startCar() { return car_ = startLevel(); }
  engine::Node* carNode(const std::string& path) const { return named(path); }
  void runFor(double seconds) { wait(seconds); }

  // Steps 1 to 5, with the timing of each step's follow-up; the soap button is then armed.
  void playToSoap() {
    runSince(kBatteryToolArmedAfter + 0.1);
    ASSERT_TRUE(car_->isArmed(CarTask::BatteryTool));
    dragTo("btn0", "battery");
    expectArmedAfter(CarTask::Wrench, 2.25);
    tapNode("wrench");
    expectArmedAfter(CarTask::Battery, 3.33);
    tapNode("battery");
    expectArmedAfter(CarTask::MirrorTool, 1.33);
    dragTo("btn1", "spoilMirror");
    expectArmedAfter(CarTask::Piece0, 2.25);
    for (int n = 0; n < 3; ++n) {
      tapNode("window/" + std::to_string(n) + "D");
      expectArmedAfter(CarTask(int(CarTask::Piece0) + n + 1), 1);
    }
    tapNode("window/3D");
    expectArmedAfter(CarTask::Soap, 4);
  }
  // Steps 6 to 9; the first box item is then armed.
  void playSoapToBox() {
    engine::Vec2 foam = at("bubble2");
    down(at("btn2"));
    rub(foam, foam, 251);
    up(foam);
    EXPECT_FALSE(car_->isArmed(CarTask::Soap));
    expectArmedAfter(CarTask::Shower, 3);
    tapNode("shower");
    expectArmedAfter(CarTask::Petrol, 3.67);
    dragTo("btn3", "petrolLidBack");
    expectArmedAfter(CarTask::ToolBox, 4.83);
    tapNode("btn4");
    expectArmedAfter(CarTask::Item1, 1);
  }
  Car* car_ = nullptr;
};

TEST_F(CarLevel, FrameValuesAndHiddenPiecesAtEntry) {
  Car* car = startCar();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(store().getIntegerForKey(game::keys::kCurrScene, -1), 8);
  EXPECT_EQ(car->getHomeButton()->getPosition(), engine::Vec2(929, 114));
  EXPECT_EQ(car->getNextButton()->getPosition(), engine::Vec2(929, 37));
  ASSERT_NE(car->getCaptureButton(), nullptr);
  EXPECT_FALSE(car->getCaptureButton()->isVisible());
  for (const char* hidden : {"handP", "battery", "lid"})
    EXPECT_EQ(carNode(hidden)->getOpacity(), 0) << hidden;
  // The car's own loop: "anim" 3.33 s after the build, "breath" 3.33 s later.
  runFor(3.4);
  EXPECT_EQ(traceWith({"\"anim\"", "\"node\":\"car\"", "\"name\":\"anim\""}).size(), 1u);
  runFor(3.33);
  EXPECT_EQ(traceWith({"\"anim\"", "\"node\":\"car\"", "\"name\":\"breath\""}).size(), 1u);
  EXPECT_EQ(carNode("handP")->getOpacity(), 255);
  EXPECT_TRUE(car->isArmed(CarTask::BatteryTool));
}

// Only the armed step answers: taps on later controls change nothing and play nothing.
TEST_F(CarLevel, TapsOnStepsNotYetArmedDoNothing) {
  Car* car = startCar();
  runSince(kBatteryToolArmedAfter + 0.2);
  for (const char* target :
       {"wrench", "battery", "btn1", "window/0D", "btn2", "shower", "btn3", "btn4", "boxWindow/s1"}) {
    // The panels lie off screen until their step; their pieces are tapped where they lie.
    tap(at(target));
    EXPECT_EQ(car->armedCount(), 1u) << target;
    EXPECT_TRUE(car->isArmed(CarTask::BatteryTool)) << target;
  }
  EXPECT_EQ(effectsNamed("sounds/selection.mp3"), 0);
  EXPECT_EQ(effectsNamed("sounds/popup-come.mp3"), 0);
}

TEST_F(CarLevel, ReleaseShortSendsTheToolHomeAndKeepsTheStep) {
  Car* car = startCar();
  runSince(kBatteryToolArmedAfter + 0.2);
  const engine::Vec2 home = carNode("btn0")->getPosition();
  down(at("btn0"));
  EXPECT_TRUE(car->isDragging(CarDrag::BatteryTool));
  EXPECT_EQ(carNode("handP")->getOpacity(), 0);
  EXPECT_FALSE(car->getSceneTimeline()->isPlaying());
  EXPECT_EQ(car->getSceneTimeline()->getCurrentFrame(), 0);
  move({300, 500});
  EXPECT_EQ(carNode("btn0")->getPosition(), engine::Vec2(300, 500));
  up({300, 500});
  EXPECT_FALSE(car->isDragging(CarDrag::BatteryTool));
  EXPECT_TRUE(car->isArmed(CarTask::BatteryTool));
  runFor(0.6);
  EXPECT_NEAR(carNode("btn0")->getPosition().x, home.x, 0.01);
  EXPECT_NEAR(carNode("btn0")->getPosition().y, home.y, 0.01);
  EXPECT_EQ(carNode("handP")->getOpacity(), 255);
  EXPECT_TRUE(car->getSceneTimeline()->isPlaying());

  // Tried again, it reaches the engine: the battery and its cover appear, the tool goes.
  dragTo("btn0", "battery");
  EXPECT_FALSE(car->isArmed(CarTask::BatteryTool));
  EXPECT_EQ(carNode("battery")->getOpacity(), 255);
  EXPECT_EQ(carNode("lid")->getOpacity(), 255);
  EXPECT_EQ(carNode("btn0")->getOpacity(), 0);
  EXPECT_EQ(effectsNamed("sounds/completion.mp3"), 1);
}

// The foam and the rub count survive a release; from opacity 0 the 251st counted move
// finishes the step. Moves off the foam do not count.
TEST_F(CarLevel, SoapRubContinuesAfterARelease) {
  Car* car = startCar();
  playToSoap();
  const engine::Vec2 foam = at("bubble2");
  down(at("btn2"));
  EXPECT_TRUE(carNode("soapW")->isVisible());
  EXPECT_FALSE(carNode("btn2")->isVisible());
  EXPECT_EQ(car->getSceneTimeline()->getCurrentFrame(), 725);
  move({200, 560});
  EXPECT_EQ(car->getSoapCounter(), 0);
  rub(foam, foam, 100);
  up(foam);
  EXPECT_EQ(car->getSoapCounter(), 100);
  EXPECT_EQ(carNode("bubble1")->getOpacity(), 100);
  runFor(0.6);
  EXPECT_FALSE(carNode("soapW")->isVisible());
  EXPECT_TRUE(carNode("btn2")->isVisible());
  EXPECT_TRUE(car->isArmed(CarTask::Soap));

  down(at("btn2"));
  rub(foam, foam, 150);
  EXPECT_EQ(carNode("bubble3")->getOpacity(), 250);
  EXPECT_TRUE(car->isArmed(CarTask::Soap));
  move(foam);
  EXPECT_FALSE(car->isArmed(CarTask::Soap));
  EXPECT_FALSE(car->isDragging(CarDrag::Sponge));
  EXPECT_EQ(car->getSoapCounter(), 0);
  EXPECT_EQ(effectsNamed("sounds/car-outside/soap.mp3"), 12);  // every 20th of 251
  up(foam);
  expectArmedAfter(CarTask::Shower, 3);
}

// Items go into their slots one at a time; the fifth is picked up with the first
// recording; 5.83 s after it is packed the popup shows number 8 after the end sounds.
TEST_F(CarLevel, BoxItemsAndTheLevelEnd) {
  Car* car = startCar();
  playToSoap();
  playSoapToBox();

  // Released short: the slot's preview goes, the item glides home and bobs again.
  down(at("boxWindow/s1"));
  EXPECT_EQ(carNode("boxWindow/1")->getOpacity(), 200);
  EXPECT_EQ(carNode("boxWindow/s1")->getLocalZOrder(), 30);
  move({300, 560});
  up({300, 560});
  EXPECT_EQ(carNode("boxWindow/1")->getOpacity(), 0);
  runFor(0.6);
  EXPECT_TRUE(car->isArmed(CarTask::Item1));

  for (int k = 0; k < 5; ++k) {
    const std::string item = "boxWindow/s" + std::to_string(k + 1);
    const std::string slot = "boxWindow/" + std::to_string(k + 1);
    dragTo(item, slot);
    EXPECT_FALSE(carNode(item)->isVisible()) << item;
    EXPECT_EQ(carNode(slot)->getOpacity(), 255) << slot;
    if (k < 4) expectArmedAfter(CarTask(int(CarTask::Item1) + k + 1), 1.5);
  }
  EXPECT_EQ(effectsNamed("sounds/car-outside/speaking/items-collected (1).mp3"),
            4);  // piece "0D", "s1" twice, "s5"

  const double packed = now();
  runTo(packed + 5.83 - 0.1);
  EXPECT_TRUE(carNode("closeBox")->isVisible());
  EXPECT_EQ(effectsNamed("sounds/congratulation2.mp3"), 0);
  runTo(packed + 5.83 + 0.1);
  EXPECT_EQ(effectsNamed("sounds/completion-2.mp3"), 1);
  EXPECT_EQ(effectsNamed("sounds/congratulation2.mp3"), 1);
  game::LevelUp* popup = nullptr;
  for (engine::Node* child : car->getChildren())
    if (auto* p = dynamic_cast<game::LevelUp*>(child)) popup = p;
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLevelNumber(), 8);
  EXPECT_EQ(popup->getLocalZOrder(), 20);
  EXPECT_EQ(car->armedCount(), 0u);
}

}  // namespace
}  // namespace gametest
