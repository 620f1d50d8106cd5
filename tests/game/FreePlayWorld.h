#pragma once
// A headless world running one of the free-play levels (make-up, dress-up) over the
// placeholder assets, with helpers that reach its grid, its icons and the girl's skins.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/app/SettingsKeys.h"
#include "game/levels/FreePlayLevel.h"
#include "tests/game/ShellWorld.h"

namespace gametest {

template <class Level>
class FreePlayWorld : public ShellWorld {
 protected:
  // The introduction turns touch on 1.1667 s after entry; the arrival follows a touch by 0.7 s.
  static constexpr double kTouchOnAfter = 1.2;
  static constexpr double kFlight = 0.7;

  Level* startLevel() {
    store().setBoolForKey(game::keys::kSoundState, true);
    store().setBoolForKey(game::keys::kEffectState, true);
    entered_ = now();
    level_ = start<Level>(Level::createScene());
    return level_;
  }
  // Started and with touch on.
  Level* playLevel() {
    startLevel();
    runSince(kTouchOnAfter);
    return level_;
  }
  Level* level() const { return level_; }
  void runSince(double seconds) { runTo(entered_ + seconds); }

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
  engine::Node* named(const std::string& path) const { return walk(level_->getSceneRoot(), path); }
  engine::Sprite* skin(const std::string& girlPath) const {
    return dynamic_cast<engine::Sprite*>(walk(level_->getGirl(), girlPath));
  }
  static engine::Vec2 centreOf(engine::Node* node) {
    engine::Rect box = node->getBoundingBox();
    engine::Vec2 local(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
  }
  void down(engine::Vec2 p) { touch(engine::TouchPhase::Began, p); }
  void move(engine::Vec2 p) { touch(engine::TouchPhase::Moved, p); }
  void up(engine::Vec2 p) { touch(engine::TouchPhase::Ended, p); }
  void tapNode(const std::string& path) { tap(centreOf(named(path))); }
  void openCategory(int c) { tapNode("btn" + std::to_string(c)); }
  // Taps the icon in `slot` of the page on show.
  void tapSlot(int slot) {
    const game::ItemGrid& grid = level_->getItemGrid();
    tap(centreOf(grid.item(grid.getCategory(), grid.getPage(), slot)));
  }
  // The slots of the current category visible now, as item numbers (-1 for a hidden slot).
  std::vector<int> shownItems() const {
    const game::ItemGrid& grid = level_->getItemGrid();
    std::vector<int> shown;
    for (int p = 0; p < grid.getValues().pages; ++p)
      for (int s = 0; s < grid.getValues().slots; ++s)
        if (grid.item(grid.getCategory(), p, s)->isVisible()) shown.push_back(grid.itemNumber(p, s));
    return shown;
  }
  int effectsNamed(const std::string& file) const {
    return int(traceWith({"\"effect\"", "\"" + file + "\""}).size());
  }

 private:
  Level* level_ = nullptr;
  double entered_ = 0;
};

}  // namespace gametest
