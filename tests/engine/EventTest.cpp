/*
 * Sends touches and key releases through the director and checks which listeners are called, in
 * what order, and what the trace records. The fixture starts a scene with one layer, hangs nodes
 * below it and attaches listeners that append to a shared log, which the tests compare with an
 * expected sequence. A listener that returns true from onTouchBegan claims the touch and gets its
 * later phases; one that also swallows hides it from those behind.
 */
#include <gtest/gtest.h>

#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "tests/engine/DirectorTestWorld.h"

namespace enginetest {
namespace {

using namespace engine;

// Listeners that log their calls as "<name>:<phase>".
class Events : public DirectorWorld {
 protected:
  // Member initialisers run before this body, so the layer set here is kept. The scene counts as
  // running at once, so tests can send touches without advancing a frame.
  Events() { director().runWithScene(sceneWithLayer(&layer)); }

  Node* child(int z = 0) {
    Node* n = Node::create();
    layer->addChild(n, z);
    return n;
  }

  // `claim` is what onTouchBegan returns. Name and claim are captured by value because the lambdas
  // outlive this call.
  EventListenerTouchOneByOne* listen(const std::string& name, bool claim, bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [this, name, claim](Touch*, Event*) { return log.push_back(name + ":down"), claim; };
    l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":move"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":up"); };
    l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancel"); };
    return l;
  }
  EventListenerTouchOneByOne* listenOn(Node* node, const std::string& name, bool claim = true,
                                       bool swallow = true) {
    auto* l = listen(name, claim, swallow);
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }
  void gesture() {
    touch(TouchPhase::Began, 10, 10);
    touch(TouchPhase::Moved, 20, 20);
    touch(TouchPhase::Ended, 20, 20);
  }

  HookLayer* layer = nullptr;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(Events, SwallowingListenerInFrontKeepsTheTouchFromTheOneBehind) {
  listenOn(child(0), "back");
  listenOn(child(1), "front");
  gesture();
  EXPECT_EQ(log, (Log{"front:down", "front:move", "front:up"}));
}

TEST_F(Events, NonSwallowingClaimLetsTheTouchThrough) {
  listenOn(child(0), "back");
  listenOn(child(1), "front", true, false);
  gesture();
  EXPECT_EQ(log, (Log{"front:down", "back:down", "front:move", "back:move", "front:up", "back:up"}));
}

TEST_F(Events, UnclaimedTouchGetsNoMoveOrRelease) {
  listenOn(child(0), "back", false);
  listenOn(child(1), "front", false);
  gesture();
  EXPECT_EQ(log, (Log{"front:down", "back:down"}));
  auto touches = linesOf("touch_result");
  // The move and the release are traced too, as not accepted, though no listener is called for
  // them.
  ASSERT_EQ(touches.size(), 3u);
  for (const auto& line : touches) EXPECT_NE(line.find("\"accepted\":false"), std::string::npos) << line;
}

// The trace reads in causal order: the touch as delivered, what its handler wrote, then
// the result. A handler that claims the touch and removes every listener (a scene change)
// still claimed it.
TEST_F(Events, TouchIsTracedBeforeItsEffectsAndAClaimCountsAfterTheListenerGoes) {
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [this](Touch*, Event*) {
    engine_.trace().emit("effect", {{"file", "selection.mp3"}});
    dispatcher().removeAllEventListeners();
    return true;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(l, child());
  // Drops the lines recorded while the world was set up, so the kinds below belong to this touch.
  events.clear();
  touch(TouchPhase::Began, 10, 10);
  std::vector<std::string> kinds;
  for (const auto& e : events) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (Log{"touch", "effect", "touch_result"}));
  EXPECT_NE(events.back().line.find("\"phase\":\"down\",\"accepted\":true"), std::string::npos)
      << events.back().line;
}

TEST_F(Events, OrderFollowsDrawOrderGlobalZAndFixedPriorities) {
  Node* below = child(-1);  // drawn before the layer itself
  Node* raised = child(0);
  raised->setGlobalZOrder(5);
  Node* top = child(3);
  listenOn(layer, "layer", false);
  listenOn(below, "below", false);
  listenOn(raised, "raised", false);
  listenOn(top, "top", false);
  dispatcher().addEventListenerWithFixedPriority(listen("late", false, false), 3);
  dispatcher().addEventListenerWithFixedPriority(listen("early", false, false), -1);
  touch(TouchPhase::Began, 1, 1);
  // The listeners are added in another order than they are called. The negative fixed priority
  // goes before the nodes and the positive one after them. Among nodes the last drawn comes first,
  // and a global z of 5 puts `raised` ahead of `top` despite its lower local z.
  EXPECT_EQ(log, (Log{"early:down", "raised:down", "top:down", "layer:down", "below:down", "late:down"}));
}

TEST_F(Events, NodesOutsideARunningSceneAreSkippedAndDestroyedOnesDropped) {
  Node* loose = Node::create();
  // The extra reference carries this node through the pool drain below, so its listener stays
  // registered but is skipped, as the node is in no scene. `gone` loses its last reference in that
  // drain and its listener goes too, which leaves two with the layer's.
  loose->retain();
  listenOn(loose, "loose");
  Node* gone = child();
  listenOn(gone, "gone");
  gone->removeFromParent();
  frames(1);  // the pool lets go of it
  listenOn(layer, "layer", false);
  touch(TouchPhase::Began, 1, 1);
  EXPECT_EQ(log, (Log{"layer:down"}));
  EXPECT_EQ(dispatcher().getListenerCount(), 2u);
  loose->release();
}

TEST_F(Events, ListenersRemovedDuringDispatchAreNotCalled) {
  Node* front = child(1);
  auto* behind = listenOn(child(0), "behind", true, false);
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*, Event*) {
    log.push_back("front:down");
    // Removed while the touch is still being delivered. The pointer is not used again, since the
    // release removes this handler as well before the second gesture.
    dispatcher().removeEventListener(behind);
    return true;
  };
  l->onTouchEnded = [&](Touch*, Event*) {
    log.push_back("front:up");
    dispatcher().removeAllEventListeners();
  };
  dispatcher().addEventListenerWithSceneGraphPriority(l, front);
  gesture();
  gesture();
  EXPECT_EQ(log, (Log{"front:down", "front:up"}));
  EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

TEST_F(Events, ListenersOfATargetGoTogether) {
  Node* n = child();
  listenOn(n, "a", false);
  listenOn(n, "b", false);
  listenOn(layer, "layer", false);
  // One call removes both listeners of the node; the one on its parent layer stays.
  dispatcher().removeEventListenersForTarget(n);
  touch(TouchPhase::Began, 1, 1);
  EXPECT_EQ(log, (Log{"layer:down"}));
}

TEST_F(Events, CancelReachesOnlyTheClaimant) {
  listenOn(child(0), "back", false);
  listenOn(child(1), "front", true, false);
  touch(TouchPhase::Began, 5, 5);
  touch(TouchPhase::Cancelled, 5, 5);
  touch(TouchPhase::Moved, 6, 6);  // the touch is over
  EXPECT_EQ(log, (Log{"front:down", "back:down", "front:cancel"}));
}

TEST_F(Events, KeyReleaseReachesListenersAndTheTrace) {
  std::vector<KeyCode> keys;
  auto* k = EventListenerKeyboard::create();
  k->onKeyReleased = [&](KeyCode key, Event*) { keys.push_back(key); };
  // A fixed priority ties the listener to no node, so the scene graph plays no part here.
  dispatcher().addEventListenerWithFixedPriority(k, 3);
  director().handleKeyReleased(KeyCode::Back);
  director().handleKeyReleased(KeyCode::Backspace);
  EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Backspace}));
  auto lines = linesOf("key");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"key\":\"back\""), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace enginetest
