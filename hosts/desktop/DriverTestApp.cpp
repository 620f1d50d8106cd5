// Stand-in application until the game's start-up lands: a scene of named sprites for the
// headless driver's tests. A tap on a named sprite logs "tapped <label>"; "broken" logs
// an error; "next" changes to a second scene; "fetch" GETs /driver-test.txt from the
// content server; the back key logs "back key".
#include "hosts/desktop/DriverTestApp.h"

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/HttpClient.h"

namespace {

// Fills a buffer of four bytes per pixel with one colour, so the scene needs no image files; an 80
// by 80 sprite takes 25600 bytes. The name given to the sprite is the one a script's node path is
// matched against.
engine::Sprite* solidSprite(const std::string& name, int w, int h, engine::Color4B color) {
  std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = color.r;
    rgba[i + 1] = color.g;
    rgba[i + 2] = color.b;
    rgba[i + 3] = color.a;
  }
  auto* sprite =
      engine::Sprite::createWithTexture(engine::Texture::createWithPixels(name + ".png", w, h, rgba));
  sprite->setName(name);
  return sprite;
}

// The scene that "next" leads to. It registers no listeners of its own, so a tap on "home" logs
// nothing; the sprite is there to be found by name.
class DriverTestSecondLayer : public engine::Layer {
 public:
  static DriverTestSecondLayer* create() {
    auto* layer = new DriverTestSecondLayer();
    layer->init();
    layer->autorelease();
    return layer;
  }
  bool init() override {
    if (!Layer::init()) return false;
    auto* home = solidSprite("home", 80, 80, {40, 160, 40, 255});
    home->setPosition(480, 320);
    addChild(home);
    return true;
  }
};

class DriverTestLayer : public engine::Layer {
 public:
  static DriverTestLayer* create() {
    auto* layer = new DriverTestLayer();
    layer->init();
    layer->autorelease();
    return layer;
  }

  bool init() override {
    if (!Layer::init()) return false;
    // A decoy "knife" behind everything: "knife" alone still finds the front-most one.
    auto* decoy = solidSprite("knife", 40, 40, {90, 90, 90, 255});
    decoy->setPosition(100, 100);
    addChild(decoy, -1);
    auto* watch = solidSprite("watch", 60, 60, {200, 60, 60, 255});
    watch->setPosition(200, 400);
    addChild(watch);
    // A plain node as parent gives the tests a nested, scaled path. The knife's position (50, 50)
    // inside it lands at 600 + 1.5 * 50 = 675 and 300 + 1.5 * 50 = 375 in the layer.
    auto* part2 = engine::Node::create();
    part2->setName("part2");
    part2->setPosition(600, 300);
    part2->setScale(1.5f);
    addChild(part2, 1);
    auto* knife = solidSprite("knife", 80, 30, {220, 220, 240, 255});
    knife->setPosition(50, 50);
    knife->setRotation(30);
    part2->addChild(knife);
    auto* broken = solidSprite("broken", 50, 50, {20, 20, 20, 255});
    broken->setPosition(800, 550);
    addChild(broken);
    auto* next = solidSprite("next", 70, 50, {60, 60, 200, 255});
    next->setPosition(880, 80);
    addChild(next);
    auto* fetch = solidSprite("fetch", 70, 50, {200, 160, 40, 255});
    fetch->setPosition(480, 80);
    addChild(fetch);
    // Filled once and left unchanged after that, because pressed_ points into this vector and a
    // reallocation would leave it dangling. The node pointers own nothing; the sprites live as
    // children in the scene graph.
    tappable_ = {{watch, "watch"}, {knife, "part2/knife"}, {broken, "broken"},
                 {next, "next"},   {fetch, "fetch"},       {decoy, "knife"}};

    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // Remembers the pressed entry and claims the touch only if there is one; a press on empty
    // ground returns false.
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return (pressed_ = hit(t)) != nullptr; };
    touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
      // A tap counts only when the release hits the entry that was pressed: down on "watch" and up
      // on "fetch" logs nothing.
      if (const Tappable* released = hit(t); released && released == pressed_) tapped(*released);
      pressed_ = nullptr;
    };
    auto* keys = engine::EventListenerKeyboard::create();
    // Acts on the release alone, so a press and release pair logs one line.
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
      if (key == engine::KeyCode::Back) engine::log("back key");
    };
    engine::EventDispatcher& events = *engine::Context::current().events;
    events.addEventListenerWithSceneGraphPriority(touch, this);
    events.addEventListenerWithSceneGraphPriority(keys, this);
    return true;
  }

 private:
  struct Tappable {
    engine::Node* node;
    const char* label;
  };

  // Front-most first: the list is in that order, the decoy last.
  const Tappable* hit(engine::Touch* touch) const {
    for (const Tappable& t : tappable_) {
      // A bounding box is in the coordinates of the node's parent, so the touch is converted there
      // first: for the knife in part2, (675, 375) becomes (50, 50). The box is upright even though
      // the knife is turned by 30 degrees, so points just off its corners hit too.
      engine::Vec2 local = t.node->getParent()->convertToNodeSpace(touch->getLocation());
      if (t.node->getBoundingBox().containsPoint(local)) return &t;
    }
    return nullptr;
  }

  // Runs the action of the label first and logs the tap last, so the error of "broken" comes
  // before its "tapped" line. Labels without an action, such as "watch", are just logged.
  void tapped(const Tappable& t) {
    std::string label = t.label;
    if (label == "broken") {
      engine::logError("test scene: \"broken\" fails on purpose");
    } else if (label == "next") {
      auto* scene = engine::Scene::create();
      scene->addChild(DriverTestSecondLayer::create());
      // The log line below and the reset of pressed_ still use this layer after the call, so the
      // change of scene must not destroy it on the spot.
      engine::Context::current().director->replaceScene(scene);
    } else if (label == "fetch") {
      engine::Context& c = engine::Context::current();
      // The callback captures nothing, so it does not depend on this layer still being there when
      // the response arrives.
      c.http->get(c.contentServer + "/driver-test.txt", "driver-test",
                  [](const engine::HttpResponse& r) { engine::log("fetched %ld", r.statusCode); });
    }
    engine::log("tapped %s", t.label);
  }

  std::vector<Tappable> tappable_;
  // Null between touches; set on a press and cleared on release.
  const Tappable* pressed_ = nullptr;
};

class DriverTestApplication : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override {
    auto* scene = engine::Scene::create();
    scene->addChild(DriverTestLayer::create());
    engine::Context::current().director->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { engine::Context::current().director->stopAnimation(); }
  void applicationWillEnterForeground() override { engine::Context::current().director->startAnimation(); }
};

}  // namespace

// The class is local to this file, so callers get it through the base type. The caller owns the
// application and has to keep it alive while the engine runs it.
std::unique_ptr<engine::Application> createDriverTestApplication() {
  return std::make_unique<DriverTestApplication>();
}
