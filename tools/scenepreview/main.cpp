// mox_scenepreview: draws one scene file, posed, into a PNG, without the game's code, so
// the authored layouts can be looked at (and put on a contact sheet) on their own.
//   mox_scenepreview --assets DIR --scene FILE --out PNG [--frame N | --play ANIM]
//     [--seconds S] [--run PATH=TIMELINE[:ANIM]]... [--show PATH]... [--hide PATH]...
//     [--place PATH=X,Y,SCALE]... [--sprite IMAGE@X,Y]...
// PATH is a chain of child names joined by '/', from the scene file's root. A scene of
// "none" draws only the sprites (screens the code builds from single images).
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/FileUtils.h"

namespace {

// Command line settings as parsed by main. The lists keep their raw argument text, which
// PreviewApp splits when it applies them. MOX_BUILD_DIR must be a string literal macro, since it
// is joined to "/assets" at compile time.
struct Options {
  std::string assets = MOX_BUILD_DIR "/assets", scene, out, play;
  int frame = 0;
  double seconds = 0.1;
  std::vector<std::string> runs, shows, hides, places, sprites;
};

// Walks down one child name per '/' part and stops at the first missing one: "a/b" looks up "a"
// under root, then "b" under that. An empty path has no parts and gives root itself. A miss is
// printed here and returned as null, so each caller decides whether it is fatal.
engine::Node* findPath(engine::Node* root, const std::string& path) {
  std::istringstream parts(path);
  std::string name;
  engine::Node* node = root;
  while (node && std::getline(parts, name, '/')) node = node->getChildByName(name);
  if (!node) std::fprintf(stderr, "scenepreview: no node '%s'\n", path.c_str());
  return node;
}

class PreviewApp : public engine::Application {
 public:
  explicit PreviewApp(const Options& o) : o_(o) {}
  bool applicationDidFinishLaunching() override {
    engine::Context& c = engine::Context::current();
    engine::Director* director = c.director;
    if (!director->getOpenGLView()) director->setOpenGLView(engine::View::create("preview"));
    director->setAnimationInterval(1.0 / 30);
    director->getOpenGLView()->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
    // Added before any scene, timeline or sprite is loaded, so those can be named without their
    // folder.
    for (const char* p : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
      c.files->addSearchPath(p);

    engine::Scene* scene = engine::Scene::create();
    engine::Node* root = engine::Node::create();
    // With "none", root stays an empty node, so a named path finds nothing: a --run or --place on
    // one then fails the launch, while --show and --hide only print the miss.
    if (o_.scene != "none") {
      root = engine::SceneReader::createNode(o_.scene);
      engine::Timeline* timeline = engine::SceneReader::createTimeline(o_.scene);
      if (!root || !timeline) return false;
      // Half of the 960x640 design size, which puts the scene's middle anchor at the centre of the
      // picture.
      root->setPosition(480, 320);
      root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      root->runAction(timeline);
      // An animation name takes priority: when --play is given, --frame is ignored.
      if (o_.play.empty())
        timeline->gotoFrameAndPause(o_.frame);
      else
        timeline->play(o_.play, true);
    }
    scene->addChild(root);

    for (const auto& run : o_.runs) {
      // The search for ':' starts at '=', so a colon inside the node path is not taken for the
      // separator. For "door=a/b:spin", eq is 4 and colon is 8, so the timeline is the 3
      // characters "a/b" and the animation is "spin". Without a colon the length is huge and
      // substr cuts it at the end of the text.
      auto eq = run.find('='), colon = run.find(':', eq);
      engine::Node* node = findPath(root, run.substr(0, eq));
      engine::Timeline* t = engine::SceneReader::createTimeline(run.substr(eq + 1, colon - eq - 1));
      if (!node || !t) return false;
      node->runAction(t);
      if (colon == std::string::npos)
        t->gotoFrameAndPause(0);
      else
        t->play(run.substr(colon + 1), true);
    }
    // Options are applied by kind, not in command line order. Hides come after shows, so a path
    // given to both ends up hidden. A missing node is skipped here, unlike in --run and --place.
    for (const auto& p : o_.shows)
      if (engine::Node* n = findPath(root, p)) n->setVisible(true);
    for (const auto& p : o_.hides)
      if (engine::Node* n = findPath(root, p)) n->setVisible(false);
    for (const auto& p : o_.places) {
      float x = 0, y = 0, scale = 1;
      auto eq = p.find('=');
      engine::Node* n = findPath(root, p.substr(0, eq));
      // All three numbers are required: "a/b=120,40,0.5" gives position 120,40 and scale 0.5, but
      // "a/b=120,40" reads only two and fails the launch.
      if (!n || std::sscanf(p.c_str() + eq + 1, "%f,%f,%f", &x, &y, &scale) != 3) return false;
      n->setPosition(x, y);
      n->setScale(scale);
    }
    for (const auto& s : o_.sprites) {
      float x = 0, y = 0;
      auto at = s.find('@');
      if (at == std::string::npos || std::sscanf(s.c_str() + at + 1, "%f,%f", &x, &y) != 2) return false;
      engine::Sprite* sprite = engine::Sprite::create(s.substr(0, at));
      if (!sprite) return false;
      sprite->setPosition(x, y);
      // Parented to the scene rather than root, so X,Y are not offset by root's 480,320 position.
      scene->addChild(sprite, 10);
    }
    director->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}

 private:
  // Held by reference, so the Options object must outlive the app; main declares it first.
  const Options& o_;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Each option takes exactly one value, so arguments are read in pairs. A repeated single option
  // keeps its last value, while --run, --show, --hide, --place and --sprite add up.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--assets")
      o.assets = v;
    else if (a == "--scene")
      o.scene = v;
    else if (a == "--out")
      o.out = v;
    else if (a == "--frame")
      o.frame = std::atoi(v.c_str());
    else if (a == "--play")
      o.play = v;
    else if (a == "--seconds")
      o.seconds = std::atof(v.c_str());
    else if (a == "--run")
      o.runs.push_back(v);
    else if (a == "--show")
      o.shows.push_back(v);
    else if (a == "--hide")
      o.hides.push_back(v);
    else if (a == "--place")
      o.places.push_back(v);
    else if (a == "--sprite")
      o.sprites.push_back(v);
    else {
      std::fprintf(stderr, "scenepreview: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  // Exit code 2 means a bad command line; 1 means loading, drawing or writing failed.
  if (o.scene.empty() || o.out.empty()) {
    std::fprintf(stderr, "usage: mox_scenepreview --scene FILE --out PNG [options]\n");
    return 2;
  }
  engine::Engine::Options e;
  e.assetRoot = o.assets;
  e.headless = true;
  e.renderBackend = [](engine::Engine&) -> std::unique_ptr<engine::RenderBackend> {
    // Same size as the design resolution set in PreviewApp, so one scene unit is one pixel. Change
    // both together.
    return engine::SdlRenderBackend::createOffscreen(960, 640);
  };
  engine::Engine world(e);
  PreviewApp app(o);
  if (!world.launch(app)) {
    std::fprintf(stderr, "scenepreview: cannot show %s\n", o.scene.c_str());
    return 1;
  }
  // Time is advanced first so that playing timelines reach the wanted pose before the frame is
  // captured.
  world.runSeconds(o.seconds);
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  engine::RenderBackend* backend = world.context().renderBackend;
  // The order matters: pixels are read only after a frame was drawn and the backend is known to
  // exist. readPixels also fills in w and h for writePng.
  if (!world.director().drawFrame() || !backend || !backend->readPixels(rgba, w, h)) {
    std::fprintf(stderr, "scenepreview: nothing was drawn\n");
    return 1;
  }
  std::string error;
  if (!engine::writePng(o.out, rgba, w, h, &error)) {
    std::fprintf(stderr, "scenepreview: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
