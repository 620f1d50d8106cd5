/*
 * Runs the office level as a chain of timed steps. The constructor fills a table that pairs each
 * task with a touch area and a handler; the flags, not the table order, decide which step is live.
 * A handler normally clears its own flag, starts an animation and sound, and leaves a delayed
 * callback to set the next flag, so a second tap during the wait finds nothing to repeat. The card
 * is the exception: its touch only begins a drag, and dragTo finishes the step. The chain starts
 * in introduce and ends when the last bag item calls showLevelUp.
 */
#include "game/levels/GamePlaySceneFirst.h"

#include <string>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/KeyValueStore.h"
#include "game/app/SettingsKeys.h"

namespace game {
namespace {

using Task = GamePlaySceneFirst::Task;

// The level number is 2 while the scene file is numbered 1, so neither can be worked out from the
// other.
LevelFrameValues frameValues() {
  LevelFrameValues v;
  v.className = "GamePlaySceneFirst";
  v.number = 2;
  v.currScene = 2;
  v.sceneFile = "gamePlayScene1.csb";
  v.startLine = "sounds/sleeping-scene/speaking/start.mp3";
  v.nextPlaysSelection = true;
  return v;  // home, next and sound button at the frame's usual places; no capture
}

constexpr const char* kSpeaking = "sounds/girl-office-scene/speaking/";
constexpr const char* kCardClick = "sounds/girl-office-scene/card-on-position.mp3";
constexpr const char* kPopupCome = "sounds/popup-come.mp3";
constexpr const char* kEnterDoor = "sounds/girl-office-scene/speaking/when-enter-door.mp3";
constexpr const char* kPayment = "sounds/girl-office-scene/speaking/payment-come.mp3";
constexpr const char* kBagLine1 = "sounds/girl-office-scene/speaking/enter-items-in-bag (1).mp3";
constexpr const char* kBagLine2 = "sounds/girl-office-scene/speaking/enter-items-in-bag (2).mp3";

// releaseAt sends a dropped card back to this point.
constexpr engine::Vec2 kCardHome{58.02f, 496.26f};
// Both bubble positions share x 273.9, so the bubble travels straight up and down, 375.41 units
// between the two.
constexpr engine::Vec2 kBubbleShown{273.9f, 296.59f};
constexpr engine::Vec2 kBubbleAway{273.9f, 672};  // above the screen
// Horizontal scale factors for scaleDoor: the open door is squeezed to a quarter of its width and
// the shut one has its full width.
constexpr float kDoorOpen = 0.25f;
constexpr float kDoorShut = 1;
// Positions handed to pauseSceneAt, which ends the looping hint of the step just touched.
constexpr int kPauseAtCardPickUp = 0;
constexpr int kPauseAtTableColour = 150;

// Turns "card-place.mp3" into "sounds/girl-office-scene/speaking/card-place.mp3". The result is a
// temporary, so a pointer from c_str() is good only until the end of the calling statement; don't
// store it.
std::string speaking(const char* line) { return std::string(kSpeaking) + line; }

}  // namespace

engine::Scene* GamePlaySceneFirst::createScene() { return createLevelSceneOf<GamePlaySceneFirst>(); }

GamePlaySceneFirst* GamePlaySceneFirst::create(engine::PhysicsWorld* world) {
  return createWithBuildStep<GamePlaySceneFirst>(world);
}

GamePlaySceneFirst::GamePlaySceneFirst() : LevelFrame(frameValues()) {
  // Written ahead of the frame's "currScene"; nothing reads it.
  engine::Context::current().store->setIntegerForKey(keys::kColorVal, 0);
  // The handlers capture this and look up most nodes by name when they run, so they can be
  // registered before buildLevel has set up the scene.
  addTasks();
}

bool GamePlaySceneFirst::buildLevel() {
  // The bubble's timeline is set up here because the key step later plays "anim" on it.
  runTimeline("FileNode_1", "popUpBoy.csb");
  show("FileNode_1/text3");
  return true;
}

void GamePlaySceneFirst::enterLevel() {
  // Keeps the six nodes grid/gb0 to grid/gb5 for the hit test of the colour panel. An entry may be
  // null, and the test there skips it.
  for (int n = 0; n < kSwatches; ++n) swatches_[n] = node("grid/gb" + std::to_string(n));
  // Holds the girl on her first frame until introduce starts her idle loop.
  if (engine::Timeline* girl = runTimeline("girl", "girlSkeleton.csb")) girl->gotoFrameAndPause(0);
}

// Alternates the girl's two animations for as long as the action runs: 3.33 seconds for penAnim
// and 3 for walkAnim, a cycle of 6.33 seconds. The first task is armed separately, 3 seconds in,
// and this is the only place that arms the card.
void GamePlaySceneFirst::introduce() {
  if (engine::Node* girl = node("girl"))
    girl->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::CallFunc::create([this] { play("girl", "penAnim", false); }),
                                 engine::DelayTime::create(3.33f),
                                 engine::CallFunc::create([this] { play("girl", "walkAnim", false); }),
                                 engine::DelayTime::create(3))));
  after(3, [this] { arm(Task::Card, "btn0Anim"); });
}

// For steps whose hint is a scene animation. Steps hinted by a shaking node set the flag through
// tasks_ directly and call shake themselves.
void GamePlaySceneFirst::arm(Task task, const char* hint) {
  tasks_.arm(task);
  playScene(hint, true);
}

// Animates the width only; the y scale is kept at 1.
void GamePlaySceneFirst::scaleDoor(float seconds, float scaleX) {
  if (engine::Node* door = node("door")) door->runAction(engine::ScaleTo::create(seconds, scaleX, 1));
}

// Swatch 3 loads tableData/3.png, so the picture names must follow the numbering of the gb nodes.
// The table is shown first, so the choice is visible even if the node was hidden.
void GamePlaySceneFirst::pickColour(int swatch) {
  effect("sounds/girl-office-scene/table-colour-change.mp3");
  show("table");
  setTexture("table", "tableData/" + std::to_string(swatch) + ".png");
}

// The task table, in the order a touch down tests it.
void GamePlaySceneFirst::addTasks() {
  // The card is picked up here and dropped on the reader in dragTo; its flag stays set.
  tasks_.add(Task::Card, box("btn0"), [this](engine::Vec2) {
    effect(speaking("card-place.mp3").c_str());
    // Ends the looping btn0Anim hint before the finger takes over the card.
    pauseSceneAt(kPauseAtCardPickUp);
    stopActions("btn0");  // a card still flying home is caught at once
    // From here dragTo and releaseAt react; without this flag both return at once.
    draggingCard_ = true;
    show("handP");
  });

  tasks_.add(Task::TableColour, box("btn1"), [this](engine::Vec2) {
    // The hint must stop before the panel opens, since nothing else in this step replaces the
    // looping animation.
    pauseSceneAt(kPauseAtTableColour);
    tasks_.clear(Task::TableColour);
    tasks_.arm(Task::ColourGrid);
    show("grid");
    effect(kPopupCome);
  });

  // Any number of swatch touches while the panel is open; the cross closes it.
  tasks_.add(
      Task::ColourGrid, [](engine::Vec2) { return true; },
      [this](engine::Vec2 p) {
        // There is no early exit from the loop: if two swatches overlap at the point, both are
        // picked and the higher number supplies the final texture.
        engine::Node* grid = node("grid");
        for (int n = 0; n < kSwatches; ++n)
          if (grid && swatches_[n] && getChildRect(grid, swatches_[n]).containsPoint(p)) pickColour(n);
      });

  // Shares its flag with the swatch entry, so closing the panel ends colour picking too. The
  // swatch entry accepts every point, so the cross can fire only if the table goes on testing
  // after a match.
  tasks_.add(Task::ColourGrid, childRect("grid", "cross"), [this](engine::Vec2) {
    tasks_.clear(Task::ColourGrid);
    hide("grid");
    effect(kPopupCome);
    arm(Task::LockButton, "btn2Anim");
  });

  // These calls only register handlers. Each group hands over to the next by arming its first task
  // from a delayed callback.
  addDoorTasks();
  addPaperTasks();
  addPhoneTasks();
  addBagTasks();
}

// The lock, the key, the door and the boy.
void GamePlaySceneFirst::addDoorTasks() {
  tasks_.add(Task::LockButton, box("btn2"), [this](engine::Vec2) {
    tasks_.clear(Task::LockButton);
    playScene("lockAnim", false);
    effect(speaking("lock-open.mp3").c_str());
    // The key becomes touchable a second after the lock animation starts.
    after(1, [this] { arm(Task::Key, "keyBlink"); });
  });

  tasks_.add(Task::Key, childRect("lockGrid", "key"), [this](engine::Vec2) {
    tasks_.clear(Task::Key);
    playScene("openLock", false);
    effect("sounds/girl-office-scene/key-lock-sound.mp3");
    // Each delay counts from the step before it: sound and door at 1 second, then 2.5, 3.5, 4.5
    // and 8.5, with the boy armed at 9.5. The one-second waits after the bubble moves equal the
    // length of those moves, so the next step begins when the bubble has arrived.
    after(1,
          [this] {
            effect("sounds/girl-office-scene/lock-sound.mp3");
            hide("lock");
            scaleDoor(1, kDoorOpen);
          })
        .then(1.5f,
              [this] {
                effect(kPopupCome);
                playScene("lockBgBack", false);
              })
        .then(1,
              [this] {
                moveTo("FileNode_1", 1, kBubbleShown);
                completionCue();
              })
        .then(1,
              [this] {
                effect("sounds/popups/1st-level/popup (2).mp3");
                play("FileNode_1", "anim", true);
              })
        .then(4, [this] { moveTo("FileNode_1", 1, kBubbleAway); })
        .then(1, [this] {
          show("handOnBoy");
          shake("handOnBoy", 7, 0, 0.3f);
          tasks_.arm(Task::Boy);
        });
  });

  tasks_.add(Task::Boy, box("boyFront1"), [this](engine::Vec2) {
    tasks_.clear(Task::Boy);
    hide("handOnBoy");
    effect(kEnterDoor);
    playScene("boyCome", false);
    // The door closes only after boyCome has had 2 seconds, so it does not shut while the boy is
    // just setting off.
    after(2, [this] {
      scaleDoor(0.5f, kDoorShut);
      completionCue();
      arm(Task::PenButton, "btn3Anim");
    });
  });
}

// The signature and the payment.
void GamePlaySceneFirst::addPaperTasks() {
  tasks_.add(Task::PenButton, box("btn3"), [this](engine::Vec2) {
    tasks_.clear(Task::PenButton);
    effect(speaking("pen-sign.mp3").c_str());
    playScene("sigCome", false);
    // The pen is armed and shaken together, a second after sigCome starts, so the hint never
    // invites a touch that would be ignored.
    after(1, [this] {
      tasks_.arm(Task::Pen);
      shake("sigGrid/pen", 0, 8, 0.3f);
    });
  });

  tasks_.add(Task::Pen, childRect("sigGrid", "pen"), [this](engine::Vec2) {
    tasks_.clear(Task::Pen);
    effect("sounds/girl-office-scene/Pencil Sounds.mp3");
    // Stops the shake before penAnim plays, otherwise two movements would act on the pen at once.
    stopActions("sigGrid/pen");
    playScene("penAnim", false);
    // The paper leaves at 3.25 seconds, the cash machine comes at 4.75 and accepts a touch at
    // 5.75.
    after(3.25f, [this] { playScene("sigBack", false); })
        .then(1.5f,
              [this] {
                completionCue();
                playScene("atmCome", false);
                effect(speaking("when-atm-working.mp3").c_str());
              })
        .then(1, [this] {
          tasks_.arm(Task::CashMachine);
          show("handPAtm");
          shake("handPAtm", 8, 0, 0.3f);
        });
  });

  tasks_.add(Task::CashMachine, childRect("atmGrid", "atm"), [this](engine::Vec2) {
    tasks_.clear(Task::CashMachine);
    effect(kPayment);
    hide("handPAtm");
    playScene("moneyCome", false);
    // The notes stay untouchable for 2.25 seconds while moneyCome plays, then shake as the hint.
    after(2.25f, [this] {
      tasks_.arm(Task::Money);
      shake("atmGrid/rupees", 0, 10, 0.25f);
    });
  });

  tasks_.add(Task::Money, childRect("atmGrid", "rupees"), [this](engine::Vec2) {
    tasks_.clear(Task::Money);
    effect(kPayment);
    stopActions("atmGrid/rupees");
    playScene("moneyInBoyPocket", false);
    // Runs at 2.25, 3.75 and 5.75 seconds. The door takes 1 second to open and starts to shut 2
    // seconds after it began, so the two scalings do not overlap.
    after(2.25f, [this] { playScene("atmBack", false); })
        .then(1.5f,
              [this] {
                effect(kEnterDoor);
                scaleDoor(1, kDoorOpen);
                playScene("boyBack", false);
              })
        .then(2, [this] {
          completionCue();
          scaleDoor(0.5f, kDoorShut);
          effect(speaking("when-cell-phone-blinking.mp3").c_str());
          arm(Task::Phone, "phoneAnim");
        });
  });
}

// The phone and its three messages, all answered with the same "btn".
void GamePlaySceneFirst::addPhoneTasks() {
  // Ends the button's shake and scales the named message to full size over one second. A missing
  // message node is skipped and the chain still goes on.
  auto grow = [this](const char* message) {
    stopActions("cellBg/btn");
    if (engine::Node* pop = node(std::string("cellBg/") + message))
      pop->runAction(engine::ScaleTo::create(1, 1));
  };
  // Both helpers are local to this function but run long after it returns, so the handlers and
  // their delayed callbacks must capture them by value; a reference would dangle.
  auto nextMessage = [this](Task task) {
    completionCue();
    tasks_.arm(task);
    shake("cellBg/btn", 0, 10, 0.3f);
  };

  tasks_.add(Task::Phone, box("phone"), [this, nextMessage](engine::Vec2) {
    tasks_.clear(Task::Phone);
    effect(kCardClick);
    playScene("popUpCome", false);
    after(1.25f, [nextMessage] { nextMessage(Task::Message1); });
  });

  // The three message steps test the same button, and only the flags tell them apart. The next one
  // is armed at least 1.25 seconds after a touch, so one tap cannot answer two messages.
  tasks_.add(Task::Message1, childRect("cellBg", "btn"), [this, grow, nextMessage](engine::Vec2) {
    tasks_.clear(Task::Message1);
    effect("sounds/popups/1st-level/popup (1).mp3");
    effect(kCardClick);
    grow("pop1");
    after(1.25f, [nextMessage] { nextMessage(Task::Message2); });
  });

  tasks_.add(Task::Message2, childRect("cellBg", "btn"), [this, grow, nextMessage](engine::Vec2) {
    tasks_.clear(Task::Message2);
    effect(kCardClick);
    effect("sounds/popups/2nd-level/cell-texts (2).mp3");
    grow("pop2");
    // A second voice line comes at 1.25 seconds, and the third message opens at 3.25.
    after(1.25f, [this] { effect("sounds/popups/2nd-level/cell-texts (3).mp3"); }).then(2, [nextMessage] {
      nextMessage(Task::Message3);
    });
  });

  tasks_.add(Task::Message3, childRect("cellBg", "btn"), [this, grow](engine::Vec2) {
    tasks_.clear(Task::Message3);
    effect("sounds/popups/2nd-level/cell-texts (4).mp3");
    effect(kCardClick);
    grow("pop3");
    // The last message arms the bag instead of another message: the phone leaves at 2.25 seconds
    // and the bag follows at 4.5.
    after(2.25f, [this] { playScene("popUpBack", false); }).then(2.25f, [this] {
      completionCue();
      arm(Task::Bag, "parseAnim");
    });
  });
}

// The bag and the three items that go into it.
void GamePlaySceneFirst::addBagTasks() {
  tasks_.add(Task::Bag, box("btn4"), [this](engine::Vec2) {
    tasks_.clear(Task::Bag);
    playScene("parseCome", false);
    effect(kBagLine1);
    after(1.25f, [this] {
      completionCue();
      arm(Task::Item1, "item0Anim");
    });
  });

  // Node and animation names count from 0 while the tasks count from 1: Item1 is parseGrid/0 with
  // item0Anim and item0InBag.
  tasks_.add(Task::Item1, childRect("parseGrid", "0"), [this](engine::Vec2) {
    tasks_.clear(Task::Item1);
    effect(kBagLine2);
    playScene("item0InBag", false);
    after(1.25f, [this] {
      completionCue();
      arm(Task::Item2, "item1Anim");
    });
  });

  tasks_.add(Task::Item2, childRect("parseGrid", "1"), [this](engine::Vec2) {
    tasks_.clear(Task::Item2);
    effect(kBagLine1);
    playScene("item1InBag", false);
    after(1.25f, [this] {
      completionCue();
      arm(Task::Item3, "item2Anim");
    });
  });

  tasks_.add(Task::Item3, childRect("parseGrid", "2"), [this](engine::Vec2) {
    tasks_.clear(Task::Item3);
    effect(kBagLine2);
    playScene("item2InBag", false);
    // No further task is armed. The bag leaves at 1.25 seconds, the cue follows at 2.25 and the
    // level ends at 4.25.
    after(1.25f, [this] {
      effect("sounds/girl-office-scene/when-dont-like-dress.mp3");
      playScene("parseBack", false);
    }).then(1, [this] {
        completionCue();
      }).then(2, [this] { showLevelUp(); });
  });
}

// The card follows the finger; touching the reader badges the girl in.
void GamePlaySceneFirst::dragTo(engine::Vec2 point) {
  // dragOver is reached only while the card is held, so a stray move cannot trigger the reader. A
  // false result leaves the drag running.
  if (!draggingCard_ || !dragOver("btn0", "handP", point)) return;
  effect(kCardClick);
  hide("handP");
  hide("btn0");
  // Cleared at once, so later moves of the same gesture are ignored and its release does not send
  // the hidden card home.
  draggingCard_ = false;
  // The only place the card's flag is cleared; until then the card can be picked up again after
  // each failed try.
  tasks_.clear(Task::Card);
  playScene("frameShow", false);
  after(1.33f, [this] { completionCue(); }).then(1, [this] { arm(Task::TableColour, "btn1Anim"); });
}

// A card let go before the reader flies home and starts its hint again.
void GamePlaySceneFirst::releaseAt(engine::Vec2) {
  // Also covers the release that follows a successful drop, where there is nothing left to return.
  if (!draggingCard_) return;
  draggingCard_ = false;
  hide("handP");
  // The hint restarts from the callback, after the glide, because the pick-up had paused it.
  glideHome("btn0", kCardHome, [this] { playScene("btn0Anim", true); });
}

}  // namespace game
