#pragma once
// The item grid of the free-play levels: categories of items shown a page at a time in a
// few slots of the scene's "grid" node, with "up" and "down" arrows that flip pages and
// wrap. One icon sprite per (category, page, slot), kept under the index
// category × 100 + page × 10 + slot; page p, slot s holds item number p × slots + s.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

class Animations;

struct ItemGridValues {
  int categories = 0;
  int pages = 0;                            // per category
  int slots = 0;                            // per page
  std::vector<engine::Vec2> slotPositions;  // in the grid's space, one per slot
  const char* folderPrefix = "";            // folder f is prefix + f + "/"
};

class ItemGrid {
 public:
  static constexpr int kMaxCategories = 20;
  static constexpr int kMaxPages = 10;
  static constexpr int kMaxSlots = 10;

  explicit ItemGrid(ItemGridValues values);

  static int index(int category, int page, int slot) { return category * 100 + page * 10 + slot; }
  int itemNumber(int page, int slot) const { return page * values_.slots + slot; }
  std::string folder(int f) const;                        // prefix + f + "/"
  std::string iconPath(int category, int number) const;   // folder + "small/" + n + ".png"
  std::string imagePath(int category, int number) const;  // folder + n + ".png"

  // The grid node of the scene and its arrows (each may be null: a missing node is the
  // scene file's fault and was logged where it was looked up).
  void attach(engine::Node* grid, engine::Node* up, engine::Node* down);
  // Creates every icon, places it at its slot, adds it to the grid at z-order 3 with the
  // item number as tag.
  void fill();

  engine::Sprite* item(int category, int page, int slot) const;  // null if there is none
  void hideAll();                                                // every icon of every category and page
  void showSlot(int slot);                                       // the icon of the current category and page
  void setCategory(int category);                                // the page is kept
  void pageUp();                                                 // + 1, from the last page to 0
  void pageDown();                                               // − 1, from 0 to the last page
  void setVisible(bool visible);                                 // the grid node

  bool isOpen() const;                                  // the grid node is visible
  bool upHit(Animations& a, engine::Vec2 point) const;  // "up" is visible and its rect holds point
  bool downHit(Animations& a, engine::Vec2 point) const;

  struct Hit {
    int page = 0, slot = 0, number = 0;
    engine::Sprite* icon = nullptr;
  };
  // The first visible icon of the current category whose child rectangle holds point,
  // while the grid is visible.
  std::optional<Hit> itemAt(Animations& a, engine::Vec2 point) const;

  const ItemGridValues& getValues() const { return values_; }
  int getCategory() const { return category_; }
  int getPage() const { return page_; }
  engine::Node* getGrid() const { return grid_; }

 private:
  bool arrowHit(Animations& a, engine::Node* arrow, engine::Vec2 point) const;

  ItemGridValues values_;
  engine::Node* grid_ = nullptr;
  engine::Node* up_ = nullptr;
  engine::Node* down_ = nullptr;
  std::map<int, engine::Sprite*> items_;  // by index(); owned by the grid node
  int category_ = 0;
  int page_ = 0;
};

}  // namespace game
