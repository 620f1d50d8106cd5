/*
 * Plays touches on a one-item menu and counts who reacts. The fixture's layer sits behind the menu
 * and counts the touches that get through to it in layerTouches, while the item's callback counts
 * in presses, so the two counters show whether the menu took a touch or let it pass. The tests
 * send began, moved, ended and cancelled phases by hand, or a whole tap, and read the counters and
 * the item's state in between.
 */
#include <gtest/gtest.h>

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/engine/DirectorTestWorld.h"

namespace enginetest {
namespace {

using namespace engine;

// A layer that claims every touch, with a one-item menu in front of it: the item is
// 100 x 50 at (200, 200), so it covers (150..250, 175..225).
class MenuPress : public DirectorWorld {
 protected:
  MenuPress() {
    addImage("on.png", 100, 50);
    addImage("pressed.png", 100, 50);
    addImage("off.png", 100, 50);
    // sceneWithLayer fills in layer through the pointer, so the listener and the menu can be
    // attached only after this call.
    director().runWithScene(sceneWithLayer(&layer));
    auto* l = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then yields true, which claims it.
    l->onTouchBegan = [this](Touch*, Event*) { return ++layerTouches, true; };
    dispatcher().addEventListenerWithSceneGraphPriority(l, layer);
    item = MenuItemImage::create("on.png", "pressed.png", [this](Ref* sender) {
      ++presses;
      EXPECT_EQ(sender, item);
    });
    item->setPosition(Vec2(200, 200));
    menu = Menu::create({item});
    // With the menu at the origin, the item's position is also its position in the layer.
    menu->setPosition(Vec2(0, 0));
    layer->addChild(menu, 2);
  }

  HookLayer* layer = nullptr;
  MenuItemImage* item = nullptr;
  Menu* menu = nullptr;
  int presses = 0, layerTouches = 0;
};

TEST_F(MenuPress, ReleaseInsideTheItemPresses) {
  // Both this point and (240, 220) lie within the item's box, so the finger travels without
  // leaving it.
  EXPECT_TRUE(touch(TouchPhase::Began, 160, 180));
  EXPECT_EQ(presses, 0) << "nothing happens on touch down";
  EXPECT_TRUE(item->isSelected());
  touch(TouchPhase::Moved, 240, 220);
  touch(TouchPhase::Ended, 240, 220);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(layerTouches, 0) << "the menu swallows touches on its items";
}

TEST_F(MenuPress, ReleaseOutsideOrCancelDoesNotPress) {
  touch(TouchPhase::Began, 200, 200);
  touch(TouchPhase::Moved, 400, 400);
  // The item lets go as soon as the finger leaves it, before the release.
  EXPECT_FALSE(item->isSelected());
  touch(TouchPhase::Ended, 400, 400);
  touch(TouchPhase::Began, 200, 200);
  touch(TouchPhase::Cancelled, 200, 200);
  EXPECT_EQ(presses, 0);
}

TEST_F(MenuPress, TouchesBesideTheItemsPassThrough) {
  EXPECT_TRUE(tap(300, 300));
  EXPECT_EQ(layerTouches, 1);
  EXPECT_EQ(presses, 0);
}

TEST_F(MenuPress, DisabledOrHiddenMenusAndItemsDoNotAnswer) {
  menu->setEnabled(false);
  tap(200, 200);
  menu->setEnabled(true);
  menu->setVisible(false);
  tap(200, 200);
  menu->setVisible(true);
  item->setEnabled(false);
  tap(200, 200);
  EXPECT_EQ(presses, 0);
  // One touch reached the layer for each of the three taps: menu disabled, menu hidden, item
  // disabled.
  EXPECT_EQ(layerTouches, 3);
  item->setEnabled(true);
  tap(200, 200);
  EXPECT_EQ(presses, 1);
}

TEST_F(MenuPress, PressedImageShowsWhileHeldAndImagesCanBeReplaced) {
  touch(TouchPhase::Began, 200, 200);
  EXPECT_FALSE(item->getNormalImage()->isVisible());
  EXPECT_TRUE(item->getSelectedImage()->isVisible());
  touch(TouchPhase::Ended, 200, 200);
  EXPECT_TRUE(item->getNormalImage()->isVisible());

  item->setNormalImage(Sprite::create("off.png"));
  item->setSelectedImage(Sprite::create("off.png"));
  EXPECT_EQ(item->getNormalImage()->getTextureName(), "off.png");
  EXPECT_EQ(item->getChildrenCount(), 2u) << "the old images are removed";
  tap(200, 200);
  // The release after the long hold was the first press, the tap on the new images the second.
  EXPECT_EQ(presses, 2);
}

TEST_F(MenuPress, ItemCallbackMayRemoveTheMenu) {
  item->setCallback([this](Ref*) {
    ++presses;
    // This runs inside the handling of the tap itself, so the dispatcher and the menu must bear
    // losing their listeners and their parent in mid-touch.
    dispatcher().removeAllEventListeners();
    menu->removeFromParent();
  });
  tap(200, 200);
  frames(1);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(MenuPress, MenuListenerFollowsItsStage) {
  // Keeps the menu alive while it has no parent; the matching release comes once the layer holds
  // it again.
  menu->retain();
  menu->removeFromParent();
  tap(200, 200);
  EXPECT_EQ(presses, 0);
  layer->addChild(menu, 2);
  menu->release();
  tap(200, 200);
  EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace enginetest
