/*
 * Drives an EditorButton with simulated touches and checks which events its handler reports, which
 * texture it shows and which touches reach the layer behind it. The fixture builds the scene anew
 * for each test. Touches then go through the dispatcher, where the button's handler appends to
 * reported and the layer's listener raises layerTouches, so the two together tell who got a touch.
 */
#include <gtest/gtest.h>

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/ui/EditorButton.h"
#include "tests/engine/DirectorTestWorld.h"

namespace enginetest {
namespace {

using namespace engine;
using Type = EditorButton::TouchEventType;

// A 100 x 100 button centred at (300, 300) in front of a layer that claims every touch.
class Button : public DirectorWorld {
 protected:
  Button() {
    addImage("btn.png", 100, 100);
    addImage("btn_p.png", 100, 100);
    director().runWithScene(sceneWithLayer(&layer));
    auto* l = EventListenerTouchOneByOne::create();
    // The comma operator counts the touch and then returns true, so the layer claims whatever the
    // button leaves.
    l->onTouchBegan = [this](Touch*, Event*) { return ++layerTouches, true; };
    dispatcher().addEventListenerWithSceneGraphPriority(l, layer);
    button = EditorButton::create("btn.png", "btn_p.png");
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(Vec2(300, 300));
    button->addTouchEventListener([this](Ref* sender, Type type) {
      EXPECT_EQ(sender, button);
      reported.push_back(type);
    });
    layer->addChild(button);
  }

  HookLayer* layer = nullptr;
  EditorButton* button = nullptr;
  std::vector<Type> reported;
  int layerTouches = 0;
};

TEST_F(Button, ReportsBeganMovedAndEndedOrCanceled) {
  touch(TouchPhase::Began, 300, 300);
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_EQ(button->getTextureName(), "btn_p.png");
  // The button covers 250 to 350 on both axes, so (320, 320) is still inside and the release there
  // gives Ended, while (500, 500) gives Canceled.
  touch(TouchPhase::Moved, 320, 320);
  touch(TouchPhase::Ended, 320, 320);
  EXPECT_EQ(button->getTextureName(), "btn.png");
  touch(TouchPhase::Began, 300, 300);
  touch(TouchPhase::Ended, 500, 500);  // released outside
  EXPECT_EQ(reported,
            (std::vector<Type>{Type::Began, Type::Moved, Type::Ended, Type::Began, Type::Canceled}));
  EXPECT_EQ(layerTouches, 0) << "the button swallows what it claims";
}

TEST_F(Button, TouchesOutsideOrOnADisabledButtonPassThrough) {
  tap(100, 100);
  button->setEnabled(false);
  tap(300, 300);
  button->setEnabled(true);
  button->setTouchEnabled(false);
  tap(300, 300);
  button->setTouchEnabled(true);
  button->setVisible(false);
  tap(300, 300);
  EXPECT_TRUE(reported.empty());
  // One tap misses the button, and three hit it while it is disabled, touch-disabled or hidden,
  // which makes four.
  EXPECT_EQ(layerTouches, 4);
}

TEST_F(Button, HandlerMayRemoveEveryListenerOnTouchDown) {
  button->addTouchEventListener([this](Ref*, Type type) {
    reported.push_back(type);
    // This removes the button's own listener while its Began is still being delivered, so dispatch
    // must survive the change and the later Moved and Ended must find nobody.
    dispatcher().removeAllEventListeners();
  });
  touch(TouchPhase::Began, 300, 300);
  touch(TouchPhase::Moved, 310, 310);
  touch(TouchPhase::Ended, 310, 310);
  EXPECT_EQ(reported, (std::vector<Type>{Type::Began}));
}

}  // namespace
}  // namespace enginetest
