// Level 9, the restaurant, on the simulated clock: the storyboard arms nothing, the
// toppings (a release short of the pizza, which drops sound), and the whole chain's
// timings to the popup, with the sixth bite's speech.
#include <string>

#include "game/levels/GamePlaySceneNinth.h"
#include "tests/game/LevelChainWorld.h"

namespace gametest {
namespace {

using Restaurant = game::GamePlaySceneNinth;
using Step = Restaurant::Task;

class RestaurantLevel : public LevelChainWorld<Restaurant> {
 protected:
  // The storyboard, then the pizza; the first topping 1 s after the pizza is tapped.
  void playToToppings() {
    runSince(Restaurant::kStoryboardSeconds + 0.1);
    ASSERT_TRUE(level()->isArmed(Step::Pizza));
    tapNode("pizzaBeforBaking");
    expectArmedAfter(Step::Topping0, 1);
  }
  int popupComes() const { return effectsNamed("sounds/popup-come.mp3"); }
};

// Touches during the 26.66 s storyboard show the finger trail and nothing else; the
// bubbles come and go on time.
TEST_F(RestaurantLevel, StoryboardArmsNothingUntilItsEnd) {
  Restaurant* level = startLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(store().getIntegerForKey(game::keys::kCurrScene, -1), 9);
  runSince(4.1);
  EXPECT_EQ(positionOf("popupBoy"), engine::Vec2(171.46f, 284));
  EXPECT_TRUE(named("popupBoy/text1")->isVisible());
  for (double t : {5.0, 12.0, 16.5, 21.0, 26.4}) {
    runSince(t);
    tapNode("pizzaBeforBaking");
    tapNode("btn0");
    EXPECT_EQ(level->armedCount(), 0u) << t;
  }
  EXPECT_EQ(effectsNamed("sounds/selection.mp3"), 0);
  EXPECT_EQ(named("tablePizza")->getOpacity(), 255);
  EXPECT_TRUE(named("popupGirl/text9")->isVisible());
  EXPECT_FALSE(named("popupGirl/text3")->isVisible());
  EXPECT_TRUE(named("mindpopup1/0")->isVisible());
  EXPECT_FALSE(named("mindpopup1/3")->isVisible());
  EXPECT_FALSE(named("mindpopup2/2")->isVisible());
  runSince(Restaurant::kStoryboardSeconds + 0.1);
  EXPECT_TRUE(level->isArmed(Step::Pizza));
  EXPECT_EQ(level->armedCount(), 1u);
}

// A topping released short glides home and bobs again, still armed; the first two drops
// sound, the last two do not (the oven's arming does).
TEST_F(RestaurantLevel, ToppingsOntoThePizza) {
  startLevel();
  playToToppings();
  const engine::Vec2 home = positionOf("btn0");
  down(at("btn0"));
  EXPECT_TRUE(level()->isDragging(Restaurant::Drag::Topping0));
  move({300, 520});
  EXPECT_EQ(positionOf("btn0"), engine::Vec2(300, 520));
  up({300, 520});
  wait(0.6);
  EXPECT_NEAR(positionOf("btn0").x, home.x, 0.5);
  EXPECT_NEAR(positionOf("btn0").y, home.y, 7.5);  // bobbing again
  EXPECT_TRUE(level()->isArmed(Step::Topping0));

  const struct {
    const char* button;
    const char* picture;
    int pictures;
    int dropSounds;
  } toppings[] = {
      {"btn0", "tomato", 7, 1}, {"btn1", "pepper", 6, 1}, {"btn2", "cheese", 4, 0}, {"btn3", "red", 5, 0}};
  for (int k = 0; k < 4; ++k) {
    const int before = popupComes();
    dragNode(toppings[k].button, "rect");  // dropped on the move, a frame before the release
    EXPECT_FALSE(named(toppings[k].button)->isVisible()) << k;
    for (int i = 1; i <= toppings[k].pictures; ++i)
      EXPECT_TRUE(named("window/" + std::string(toppings[k].picture) + std::to_string(i))->isVisible()) << k;
    EXPECT_EQ(popupComes() - before, toppings[k].dropSounds) << k;
    if (k < 3) expectArmedAfter(Step(int(Step::Topping0) + k + 1), 0.5);
  }
  const int beforeOven = popupComes();
  expectArmedAfter(Step::Oven, 2.5);
  EXPECT_EQ(popupComes() - beforeOven, 1);
}

// Every step from the oven to the sixth snack, each armed on time; the sixth bite speaks
// the first bite's line again, and 5.66 s after it the popup shows number 9.
TEST_F(RestaurantLevel, ChainToThePopup) {
  startLevel();
  playToToppings();
  for (int k = 0; k < 4; ++k) {
    dragTo("btn" + std::to_string(k), "rect");
    wait(0.6);
  }
  runTo(now() + 2);
  ASSERT_TRUE(level()->isArmed(Step::Oven));
  tapNode("button");
  expectArmedAfter(Step::Glass, 6.33 + 1 + 3.33 + 3.33 + 1);
  EXPECT_FALSE(named("tablePizza")->isVisible());
  EXPECT_TRUE(named("handPG")->isVisible());
  tap({640, 200});  // the glass on the table ("window2" holds one of the same name)
  expectArmedAfter(Step::Bottle, 1);
  tapNode("window2/bottle");
  expectArmedAfter(Step::Sugar, 3.67);
  tapNode("window2/sugarFront");
  expectArmedAfter(Step::Strawberry, 2.67);
  tapNode("window2/strawberry2");
  expectArmedAfter(Step::Blender, 2);
  tapNode("window2/blenderBack");
  EXPECT_FALSE(level()->isArmed(Step::Pouring));  // the same node, armed only 2 s later
  expectArmedAfter(Step::Pouring, 2);
  tapNode("window2/blenderBack");
  expectArmedAfter(Step::Drink1, 6.25);
  tapNode("window2/glass1");
  expectArmedAfter(Step::Drink2, 4.33);
  tapNode("window2/glass2");
  expectArmedAfter(Step::Feed1, 7.66);
  EXPECT_TRUE(named("mindpopup1/4")->isVisible());
  EXPECT_FALSE(named("mindpopup2/0")->isVisible());

  for (int n = 0; n < 6; ++n) {
    tapNode("sponge");
    if (n < 5) expectArmedAfter(Step(int(Step::Feed1) + n + 1), 8.99);
  }
  EXPECT_EQ(effectsNamed("sounds/restaurant-scene/speaking/while-eating (1).mp3"), 1);  // the first bite
  wait(3.4);
  EXPECT_EQ(effectsNamed("sounds/restaurant-scene/speaking/while-eating (1).mp3"), 2);
  const double bitten = now();
  runTo(bitten + 5.66 - 0.2);
  EXPECT_TRUE(popups().empty());
  EXPECT_TRUE(named("mindpopup1/4")->isVisible());
  EXPECT_FALSE(named("mindpopup2/2")->isVisible());
  runTo(bitten + 5.66 + 0.1);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups().front()->getLevelNumber(), 9);
  EXPECT_EQ(effectsNamed("sounds/congratulation2.mp3"), 1);
  EXPECT_EQ(level()->armedCount(), 0u);
}

}  // namespace
}  // namespace gametest
