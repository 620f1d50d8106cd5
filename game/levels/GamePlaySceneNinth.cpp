/*
 * Runs the restaurant level as a chain of timed steps: a spoken introduction, four toppings
 * dragged onto a pizza, baking, a blended drink and six bites of food. The constructor registers a
 * handler for each task, and delayed callbacks arm the next one when the current animation has had
 * its time. Toppings are the only drags: a touch sets a drag flag, dragTo detects the drop, and
 * releaseAt returns a topping let go too early. Toppings and bites are driven by tables whose
 * index is also the offset into the task enumeration, so table order is playing order.
 */
#include "game/levels/GamePlaySceneNinth.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

using Task = GamePlaySceneNinth::Task;
using Drag = GamePlaySceneNinth::Drag;

LevelFrameValues frameValues() {
  LevelFrameValues v;
  v.className = "GamePlaySceneNinth";
  v.number = 9;
  v.currScene = 9;
  v.sceneFile = "gamePlayScene9.csb";
  v.startLine = "sounds/restaurant-scene/speaking/start.mp3";
  v.hasCapture = true;
  return v;  // home, next, capture and sound button at the frame's usual places
}

// The three positions share x 171.46, so bubbles move straight up and down. The low one lies 50
// units under the normal one and is used for the boy's second line; the girl's bubble uses the
// other two.
constexpr engine::Vec2 kBubbleShown{171.46f, 284};
constexpr engine::Vec2 kBubbleLow{171.46f, 234};
constexpr engine::Vec2 kBubbleAway{171.46f, 681.85f};

// The topping buttons: where a released one glides back to, what its drop reveals in
// "window", and the sound of the drop (none for the last two).
struct Topping {
  const char* button;
  engine::Vec2 home;
  const char* picture;
  int pictures;
  const char* dropSound;
};
// The index k ties a row to the kth topping task and drag, and dropping row k arms row k + 1.
constexpr Topping kToppings[4] = {
    {"btn0", {65.76f, 358.53f}, "tomato", 7, "sounds/popup-come.mp3"},
    {"btn1", {62.95f, 275.79f}, "pepper", 6, "sounds/popup-come.mp3"},
    {"btn2", {60.14f, 197.11f}, "cheese", 4, nullptr},
    {"btn3", {68.56f, 107.19f}, "red", 5, nullptr},
};

// The six feeding steps: the spoon's animation, the two sounds of the bite, and the
// thought bubble that changes afterwards.
struct Feeding {
  const char* animation;
  const char* sounds[2];
  const char* bubbleAnimation;  // of the scene timeline
  // Paths to hide and show after the bite; a list may be empty. The vectors are why the table is
  // const and not constexpr.
  std::vector<const char*> hide, show;
  const char* bubble;  // whose timeline then plays "anim" looped
};
// Follows the thoughts from bite to bite. Rows 0 and 1 take bubble 1 from picture 4 to 3 to 2, row
// 2 opens bubble 2 at picture 4, rows 3 and 4 take that to 3 and 2, and row 5 goes back to picture
// 4 of bubble 1. A row that hides a picture relies on an earlier step having shown it, so rows
// cannot be swapped freely.
const Feeding kFeedings[6] = {
    {"popcorn",
     {"sounds/restaurant-scene/speaking/while-eating (1).mp3", "sounds/restaurant-scene/eat1.mp3"},
     "popup1",
     {"mindpopup1/4"},
     {"mindpopup1/3"},
     "mindpopup1"},
    {"orange",
     {"sounds/restaurant-scene/speaking/while-eating (2).mp3", "sounds/restaurant-scene/eat2.mp3"},
     "popup1",
     {"mindpopup1/3"},
     {"mindpopup1/2"},
     "mindpopup1"},
    {"chips",
     {"sounds/restaurant-scene/speaking/while-eating (3).mp3", "sounds/restaurant-scene/eat3.mp3"},
     "popup2",
     {},
     {"mindpopup2/4"},
     "mindpopup2"},
    {"popcornBoy",
     {"sounds/restaurant-scene/eat1.mp3", "sounds/restaurant-scene/speaking/while-eating (4).mp3"},
     "popup2",
     {"mindpopup2/4"},
     {"mindpopup2/3"},
     "mindpopup2"},
    {"orangeBoy",
     {"sounds/restaurant-scene/speaking/while-eating (5).mp3", "sounds/restaurant-scene/eat2.mp3"},
     "popup2",
     {"mindpopup2/3"},
     {"mindpopup2/2"},
     "mindpopup2"},
    {"chipsBoy",
     {"sounds/restaurant-scene/speaking/while-eating (1).mp3", "sounds/restaurant-scene/eat3.mp3"},
     "popup1",
     {"mindpopup2/2"},
     {"mindpopup1/4"},
     "mindpopup1"},
};

// These conversions add an offset to the first enumerator, so the topping and feeding enumerators
// must stay consecutive and in table order. feedTask(0) is Feed1 and feedTask(5) is the sixth
// bite.
Task toppingTask(int k) { return Task(int(Task::Topping0) + k); }
Drag toppingDrag(int k) { return Drag(int(Drag::Topping0) + k); }
Task feedTask(int n) { return Task(int(Task::Feed1) + n); }

// The timeline each thought bubble runs.
const char* bubbleFile(const std::string& bubble) {
  // The numbers do not line up: mindpopup1 runs mindPopUp2.csb, and any other name gets
  // mindPopUp.csb.
  return bubble == "mindpopup1" ? "mindPopUp2.csb" : "mindPopUp.csb";
}

}  // namespace

engine::Scene* GamePlaySceneNinth::createScene() { return createLevelSceneOf<GamePlaySceneNinth>(); }

GamePlaySceneNinth* GamePlaySceneNinth::create(engine::PhysicsWorld* world) {
  return createWithBuildStep<GamePlaySceneNinth>(world);
}

GamePlaySceneNinth::GamePlaySceneNinth() : LevelFrame(frameValues()) { addTasks(); }

// Sets up each timeline before the first play on the same node. walkAnim for the girl and breath
// for the boy are the resting loops that later steps return to after a one-shot animation.
bool GamePlaySceneNinth::buildLevel() {
  runTimeline("girl", "girlSkeleton.csb");
  runTimeline("boy", "boySkeleton.csb");
  play("girl", "walkAnim", true);
  play("boy", "breath", true);
  runTimeline("popupBoy", "popUpBoy.csb");
  runTimeline("popupGirl", "popUp.csb");
  for (const char* bubble : {"mindpopup1", "mindpopup2"}) {
    runTimeline(bubble, bubbleFile(bubble));
    play(bubble, "anim", true);
  }
  return true;
}

// The storyboard after the start line: the boy's bubble twice, the girl's once, the
// thought bubbles start thinking, then the pizza step.
void GamePlaySceneNinth::introduce() {
  // Each delay counts from the step before, so the steps fall at 3, 4, 8, 9, 14, 15, 18, 20, 23.33
  // and 26.66 seconds. No task is armed by this chain until the last step, which makes the pizza
  // touchable.
  after(3,
        [this] {
          show("popupBoy/text1");
          moveTo("popupBoy", 1, kBubbleShown);
          effect("sounds/popup-come.mp3");
        })
      .then(1,
            [this] {
              effect("sounds/popup-come.mp3");
              effect("sounds/popups/marriage/restaurant-popup.mp3");
              play("popupBoy", "anim", true);
            })
      .then(4,
            [this] {
              hide("popupBoy/text1");
              show("popupBoy/text2");
              effect("sounds/popup-come.mp3");
              moveTo("popupBoy", 1, kBubbleAway);
            })
      .then(1,
            [this] {
              effect("sounds/popup-come.mp3");
              // The bubble comes back with the second text, swapped in when it started to leave,
              // and stops at the lower position.
              moveTo("popupBoy", 1, kBubbleLow);
              effect("sounds/popups/marriage/popups (2).mp3");
            })
      .then(5,
            [this] {
              effect("sounds/popup-come.mp3");
              moveTo("popupBoy", 1, kBubbleAway);
            })
      .then(1,
            [this] {
              play("popupGirl", "anim", true);
              hide("popupBoy/text1");
              show("popupBoy/text2");
              hide("popupGirl/text3");
              show("popupGirl/text9");
              effect("sounds/popup-come.mp3");
              moveTo("popupGirl", 1, kBubbleShown);
              effect("sounds/popups/marriage/popups (1).mp3");
            })
      .then(3,
            [this] {
              effect("sounds/popup-come.mp3");
              moveTo("popupGirl", 1, kBubbleAway);
            })
      .then(2,
            [this] {
              effect("sounds/popup-come.mp3");
              hide("mindpopup2/2");
              hide("mindpopup1/3");
              playScene("popup4", false);
              for (const char* bubble : {"mindpopup1", "mindpopup2"}) {
                // Picture 0 stays in both bubbles through the pizza and the drink; the second
                // glass removes it when feeding begins.
                show(std::string(bubble) + "/0");
                play(bubble, "anim", true);
              }
            })
      .then(3.33f,
            [this] {
              effect("sounds/popup-come.mp3");
              playScene("popup5", false);
            })
      .then(3.33f, [this] {
        tasks_.arm(Task::Pizza);
        playScene("pizzaAnim", true);
      });
}

// The task table, in the order a touch down tests it.
void GamePlaySceneNinth::addTasks() {
  tasks_.add(Task::Pizza, box("pizzaBeforBaking"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    // Ends the looping pizzaAnim hint before the next scene animation starts.
    pauseSceneAt(0);
    tasks_.clear(Task::Pizza);
    playScene("pizzaCome", false);
    setOpacityOf("tablePizza", 0);
    after(1, [this] {
      completionCue();
      // Only the first topping is armed here; each drop arms the one after it.
      tasks_.arm(Task::Topping0);
      shake(kToppings[0].button, 0, 7, 0.3f);
      effect("sounds/popup-come.mp3");
    });
  });

  addToppings();

  tasks_.add(Task::Oven, box("button"), [this](engine::Vec2) {
    tasks_.clear(Task::Oven);
    playScene("pizzaInOven", false);
    effect("sounds/popup-come.mp3");
    effect("sounds/restaurant-scene/grander.mp3");
    // The pizza comes out at 6.33 seconds, the girl eats at 7.33 and the boy at 10.66. The plates
    // move away at 13.99, and the drink is armed at 14.99.
    after(6.33f, [this] { playScene("ovenOut", false); })
        .then(1,
              [this] {
                effect("sounds/restaurant-scene/eat1.mp3");
                play("girl", "pizzaeating", false);
              })
        .then(3.33f,
              [this] {
                // pizzaeating plays once, so the resting loop has to be started again by hand; the
                // boy's breath is restored the same way in the next step.
                play("girl", "walkAnim", true);
                play("boy", "eatingPizza", false);
                effect("sounds/restaurant-scene/eat2.mp3");
              })
        .then(3.33f,
              [this] {
                play("boy", "breath", true);
                moveTo("tablePizza", 1, {1200, 400});
                moveTo("pizzaAfterBaking", 1, {1200, 320});
              })
        .then(1, [this] {
          // Waits out the one-second move above, so the pizza is not blanked while still sliding.
          setOpacityOf("pizzaAfterBaking", 0);
          setOpacityOf("tablePizza", 0);
          hide("tablePizza");
          completionCue();
          playScene("jucieAnim", true);
          tasks_.arm(Task::Glass);
          show("handPG");
          shake("handPG", 0, 6, 0.3f);
        });
  });

  addDrinkSteps();
  addFeedingSteps();
}

void GamePlaySceneNinth::addToppings() {
  for (int k = 0; k < 4; ++k) {
    // k is captured by value, giving each handler its own row. The touch sets only the drag flag
    // and leaves the task armed, so a topping released too early can be picked up again.
    tasks_.add(toppingTask(k), box(kToppings[k].button), [this, k](engine::Vec2) {
      drags_.set(toppingDrag(k));
      // Stops the bobbing, or a glide home still running on the button, so it does not pull
      // against the finger.
      stopActions(kToppings[k].button);
      effect("sounds/selection.mp3");
    });
  }
}

// Finishes topping k. Both flags are cleared at once, so further moves are ignored and the release
// does not glide the hidden button home.
void GamePlaySceneNinth::toppingDropped(int k) {
  const Topping& topping = kToppings[k];
  hide(topping.button);
  drags_.clear(toppingDrag(k));
  tasks_.clear(toppingTask(k));
  // Picture names count from 1: for k = 0 this shows window/tomato1 to window/tomato7. The count
  // in the table must match the nodes in the scene.
  for (int i = 1; i <= topping.pictures; ++i)
    show(std::string("window/") + topping.picture + std::to_string(i));
  if (topping.dropSound) effect(topping.dropSound);
  // Toppings 0 to 2 hand over to the next button after half a second. Only the handover to the
  // last one, k + 1 == 3, plays a sound here.
  if (k < 3) {
    after(0.5f, [this, k] {
      shake(kToppings[k + 1].button, 0, 7, 0.3f);
      tasks_.arm(toppingTask(k + 1));
      if (k + 1 == 3) effect("sounds/popup-come.mp3");
    });
    return;
  }
  // After the fourth topping the pizza leaves at 0.5 seconds, the oven comes at 1.5 and its button
  // is armed at 2.5.
  after(0.5f, [this] {
    playScene("pizzaOut", false);
  }).then(1, [this] {
      playScene("ovenCome", false);
    }).then(1, [this] {
    tasks_.arm(Task::Oven);
    playScene("buttonBlink", true);
    effect("sounds/popup-come.mp3");
  });
}

// The drink: the milk, sugar and strawberry into the blender, the blend, the pouring and
// the two glasses.
void GamePlaySceneNinth::addDrinkSteps() {
  // This glass2 is looked up on its own, while the last drinking step uses the glass2 inside
  // window2.
  tasks_.add(Task::Glass, box("glass2"), [this](engine::Vec2) {
    tasks_.clear(Task::Glass);
    playScene("juiceCome", false);
    hide("handPG");
    effect("sounds/restaurant-scene/speaking/one-glass-milk.mp3");
    after(1, [this] {
      completionCue();
      tasks_.arm(Task::Bottle);
      playScene("milkAnim", true);
    });
  });

  tasks_.add(Task::Bottle, childRect("window2", "bottle"), [this](engine::Vec2) {
    tasks_.clear(Task::Bottle);
    playScene("milkW", false);
    effect("sounds/restaurant-scene/pouring-liquid.mp3");
    // The wait differs per ingredient: 3.67 seconds for milk, 2.67 for sugar and 2 for the
    // strawberry. If an animation changes length, its delay has to be changed with it, as nothing
    // here waits for the animation itself.
    after(3.67f, [this] {
      completionCue();
      tasks_.arm(Task::Sugar);
      playScene("sugarAnim", true);
      effect("sounds/restaurant-scene/speaking/suger.mp3");
    });
  });

  tasks_.add(Task::Sugar, childRect("window2", "sugarFront"), [this](engine::Vec2) {
    tasks_.clear(Task::Sugar);
    playScene("sugarW", false);
    effect("sounds/restaurant-scene/put-in-maker.mp3");
    after(2.67f, [this] {
      completionCue();
      tasks_.arm(Task::Strawberry);
      playScene("strawberryAnim", true);
    });
  });

  tasks_.add(Task::Strawberry, childRect("window2", "strawberry2"), [this](engine::Vec2) {
    tasks_.clear(Task::Strawberry);
    playScene("strawberryW", false);
    effect("sounds/restaurant-scene/ice-cube.mp3");
    after(2, [this] {
      completionCue();
      tasks_.arm(Task::Blender);
      shake("window2/blenderBack/blenderButton1", 0, 7, 0.3f);
      shake("window2/blenderBack/blenderButton2", 0, 7, 0.3f);
    });
  });

  // Blending and pouring test the same blender area, and only the flags separate them. Pouring is
  // armed 2 seconds after the first tap, so one tap cannot start both.
  tasks_.add(Task::Blender, childRect("window2", "blenderBack"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    stopActions("window2/blenderBack/blenderButton1");
    stopActions("window2/blenderBack/blenderButton2");
    tasks_.clear(Task::Blender);
    playScene("juiceMaking", false);
    effect("sounds/restaurant-scene/grander.mp3");
    after(2, [this] {
      completionCue();
      tasks_.arm(Task::Pouring);
      show("handP");
      shake("handP", 7, 0, 0.3f);
    });
  });

  tasks_.add(Task::Pouring, childRect("window2", "blenderBack"), [this](engine::Vec2) {
    effect("sounds/selection.mp3");
    hide("handP");
    tasks_.clear(Task::Pouring);
    playScene("putJuice", false);
    effect("sounds/restaurant-scene/pouring-liquid.mp3");
    // The blender leaves at 4.25 seconds, the cue comes at 5.25 and the first glass is armed at
    // 6.25.
    after(4.25f, [this] {
      playScene("juiceBack", false);
    }).then(1, [this] {
        completionCue();
      }).then(1, [this] {
      tasks_.arm(Task::Drink1);
      show("handP1");
      shake("handP1", 7, 0, 0.3f);
    });
  });

  tasks_.add(Task::Drink1, childRect("window2", "glass1"), [this](engine::Vec2) {
    hide("handP1");
    tasks_.clear(Task::Drink1);
    playScene("drink1", false);
    effect("sounds/restaurant-scene/eat1.mp3");
    after(3.33f, [this] { completionCue(); }).then(1, [this] {
      tasks_.arm(Task::Drink2);
      show("handP2");
      shake("handP2", 7, 0, 0.3f);
    });
  });

  tasks_.add(Task::Drink2, childRect("window2", "glass2"), [this](engine::Vec2) {
    hide("handP2");
    tasks_.clear(Task::Drink2);
    playScene("drink2", false);
    effect("sounds/restaurant-scene/eat1.mp3");
    // The cue comes at 3.33 seconds, the first thought at 4.33 and the spoon is armed at 7.66.
    after(3.33f, [this] { completionCue(); })
        .then(1,
              [this] {
                hide("mindpopup1/0");
                hide("mindpopup2/0");
                playScene("popup1", false);
                // Picture 4 is the one that the first feeding row hides again, so it has to be
                // shown before the first bite.
                show("mindpopup1/4");
                play("mindpopup1", "anim", true);
              })
        .then(3.33f, [this] {
          tasks_.arm(feedTask(0));
          playScene("spoonAnim", true);
        });
  });
}

// Feeding: each tap on the spoon brings one snack to the girl or the boy.
void GamePlaySceneNinth::addFeedingSteps() {
  // Six entries share the one "sponge" area. At most one is armed at a time, because a bite arms
  // its successor only at its very end, so a tap brings a single snack.
  for (int n = 0; n < 6; ++n) {
    tasks_.add(feedTask(n), box("sponge"), [this, n](engine::Vec2) {
      tasks_.clear(feedTask(n));
      playScene(kFeedings[n].animation, false);
      bite(n);
    });
  }
}

// Plays out bite n after the spoon animation has started. Sounds and hearts come at 3.33 seconds,
// the cue at 4.33, the changed thought at 5.66, and the next spoon or the end of the level at
// 8.99.
void GamePlaySceneNinth::bite(int n) {
  after(3.33f,
        [this, n] {
          for (const char* sound : kFeedings[n].sounds) effect(sound);
          restartParticle("heartUpParticle");
          // Both look up once; the resting loops are restored together with the bubble change
          // below.
          play("girl", "see", false);
          play("boy", "see", false);
        })
      .then(1, [this] { completionCue(); })
      .then(1.33f,
            [this, n] {
              const Feeding& feeding = kFeedings[n];
              play("girl", "walkAnim", true);
              play("boy", "breath", true);
              playScene(feeding.bubbleAnimation, false);
              for (const char* path : feeding.hide) hide(path);
              for (const char* path : feeding.show) show(path);
              play(feeding.bubble, "anim", true);
            })
      .then(3.33f, [this, n] {
        // n runs from 0 to 5, so after the sixth bite there is no successor to arm and the level
        // ends instead.
        if (n < 5) {
          tasks_.arm(feedTask(n + 1));
          playScene("spoonAnim", true);
          return;
        }
        effect("sounds/congratulation2.mp3");
        showLevelUp();
      });
}

// Drags: a held topping follows the finger; touching "rect" drops it on the pizza.

void GamePlaySceneNinth::dragTo(engine::Vec2 point) {
  // Checks the drag flag first, so dragOver is called only for a topping that is held. A drop
  // clears that flag, which ends the drag even if the finger stays down.
  for (int k = 0; k < 4; ++k)
    if (drags_.isSet(toppingDrag(k)) && dragOver(kToppings[k].button, "rect", point)) toppingDropped(k);
}

// A topping released short glides home and bobs again; its step stays armed.
void GamePlaySceneNinth::releaseAt(engine::Vec2) {
  for (int k = 0; k < 4; ++k) {
    if (!drags_.isSet(toppingDrag(k))) continue;
    // Cleared before the glide starts, so a later move cannot drop a topping that is flying home.
    drags_.clear(toppingDrag(k));
    // The bobbing restarts from the callback, once the button is home, so shake and glide do not
    // run together. k is captured by value because the loop has ended by then.
    glideHome(kToppings[k].button, kToppings[k].home, [this, k] { shake(kToppings[k].button, 0, 7, 0.3f); });
  }
}

}  // namespace game
