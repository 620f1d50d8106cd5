#pragma once
// A headless world running one of the free-play levels (make-up, dress-up) over the
// placeholder assets, with helpers that reach its grid, its icons and the girl's skins.
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/levels/FreePlayLevel.h"
#include "tests/game/LevelPlayWorld.h"

namespace gametest {

template <class Level>
class FreePlayWorld : public LevelPlayWorld<Level> {
 protected:
  // The introduction turns touch on 1.1667 s after entry; the arrival follows a touch by 0.7 s.
  static constexpr double kTouchOnAfter = 1.2;
  static constexpr double kFlight = 0.7;

  // Started and with touch on.
  Level* playLevel() {
    this->startLevel();
    this->runSince(kTouchOnAfter);
    return this->level();
  }
  engine::Sprite* skin(const std::string& girlPath) const {
    return dynamic_cast<engine::Sprite*>(this->walk(this->level()->getGirl(), girlPath));
  }
  void openCategory(int c) { this->tapNode("btn" + std::to_string(c)); }
  // Taps the icon in `slot` of the page on show.
  void tapSlot(int slot) {
    const game::ItemGrid& grid = this->level()->getItemGrid();
    this->tap(this->centreOf(grid.item(grid.getCategory(), grid.getPage(), slot)));
  }
  // The slots of the current category visible now, as item numbers (-1 for a hidden slot).
  std::vector<int> shownItems() const {
    const game::ItemGrid& grid = this->level()->getItemGrid();
    std::vector<int> shown;
    for (int p = 0; p < grid.getValues().pages; ++p)
      for (int s = 0; s < grid.getValues().slots; ++s)
        if (grid.item(grid.getCategory(), p, s)->isVisible()) shown.push_back(grid.itemNumber(p, s));
    return shown;
  }
};

}  // namespace gametest
