#pragma once
// A headless world that runs one level class over the placeholder assets, with touches
// aimed at named nodes of its scene root and a look at the popup it ends with. The
// fixtures for level 1 and the free-play levels build on it.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/app/LevelUp.h"
#include "game/app/SettingsKeys.h"
#include "tests/game/ShellWorld.h"

namespace gametest {

template <class Level>
class LevelPlayWorld : public ShellWorld {
 protected:
  // The exit menu keeps touches off for the level's first 3 s.
  static constexpr double kTouchOnAfter = 3.0;

  // Runs the level as the first scene (it is ready at once), with sound and effects on.
  Level* startLevel() {
    store().setBoolForKey(game::keys::kSoundState, true);
    store().setBoolForKey(game::keys::kEffectState, true);
    entered_ = now();
    level_ = start<Level>(Level::createScene());
    return level_;
  }
  Level* level() const { return level_; }
  double entered() const { return entered_; }
  void runSince(double seconds) { runTo(entered_ + seconds); }
  void wait(double seconds) { runTo(now() + seconds); }

  // The node under `at` by a path of child names ("grid/gb2"); null when missing.
  static engine::Node* walk(engine::Node* at, const std::string& path) {
    std::size_t from = 0;
    while (at) {
      std::size_t slash = path.find('/', from);
      at = at->getChildByName(
          path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    return at;
  }
  // A node of the scene root by its path; null when missing.
  engine::Node* named(const std::string& path) const { return walk(level_->getSceneRoot(), path); }
  // The centre of the node's bounding box, in design points.
  static engine::Vec2 centreOf(engine::Node* node) {
    engine::Rect box = node->getBoundingBox();
    engine::Vec2 local(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
  }
  engine::Vec2 at(const std::string& path) const {
    engine::Node* node = named(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? centreOf(node) : engine::Vec2();
  }
  // Where the node's anchor lies in its parent's space.
  engine::Vec2 positionOf(const std::string& path) const { return named(path)->getPosition(); }

  void tapNode(const std::string& path) { tap(at(path)); }
  void down(engine::Vec2 p) { touch(engine::TouchPhase::Began, p); }
  void move(engine::Vec2 p) { touch(engine::TouchPhase::Moved, p); }
  void up(engine::Vec2 p) { touch(engine::TouchPhase::Ended, p); }
  // Down on the first node, one move to the second, up there.
  void dragNode(const std::string& from, const std::string& to) {
    engine::Vec2 target = at(to);
    down(at(from));
    move(target);
    up(target);
  }
  // Moves alternating between b and a, starting with b (a held tool rubbing to and fro).
  void rub(engine::Vec2 a, engine::Vec2 b, int moves) {
    for (int i = 0; i < moves; ++i) move(i % 2 ? a : b);
  }

  int effectsNamed(const std::string& file) const {
    return int(traceWith({"\"effect\"", "\"" + file + "\""}).size());
  }
  // The level-complete popups the level has put over itself.
  std::vector<game::LevelUp*> popups() const {
    std::vector<game::LevelUp*> out;
    for (engine::Node* child : level_->getChildren())
      if (auto* popup = dynamic_cast<game::LevelUp*>(child)) out.push_back(popup);
    return out;
  }

 private:
  Level* level_ = nullptr;
  double entered_ = 0;
};

}  // namespace gametest
