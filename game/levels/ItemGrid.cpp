/*
 * Builds the icon sprites of a paged item picker and tells which icon or arrow a point falls on.
 * attach hands over the nodes, then fill makes the icons and records them by index. Changing the
 * category or page alters no icon's visibility, so a new page appears only after hideAll, the
 * change, and showSlot for the slots wanted. The hit tests count visible nodes only.
 */
#include "game/levels/ItemGrid.h"

#include <cassert>

#include "engine/scene/Sprite.h"
#include "game/toolkit/Animations.h"

namespace game {
namespace {

constexpr int kZItem = 3;

}  // namespace

ItemGrid::ItemGrid(ItemGridValues values) : values_(std::move(values)) {
  assert(values_.categories > 0 && values_.categories <= kMaxCategories && "item grid: 1 to 20 categories");
  // The limits on pages and slots keep index() unique, as each gets one decimal digit: category 2,
  // page 1, slot 3 gives 213, while a slot numbered 10 would collide with slot 0 of the next page.
  assert(values_.pages > 0 && values_.pages <= kMaxPages && "item grid: 1 to 10 pages");
  assert(values_.slots > 0 && values_.slots <= kMaxSlots && "item grid: 1 to 10 slots");
  assert(int(values_.slotPositions.size()) == values_.slots && "item grid: one position per slot");
}

std::string ItemGrid::folder(int f) const { return values_.folderPrefix + std::to_string(f) + "/"; }

std::string ItemGrid::iconPath(int category, int number) const {
  return folder(category) + "small/" + std::to_string(number) + ".png";
}

std::string ItemGrid::imagePath(int category, int number) const {
  return folder(category) + std::to_string(number) + ".png";
}

void ItemGrid::attach(engine::Node* grid, engine::Node* up, engine::Node* down) {
  grid_ = grid;
  up_ = up;
  down_ = down;
}

void ItemGrid::fill() {
  if (!grid_) return;
  for (int c = 0; c < values_.categories; ++c)
    for (int p = 0; p < values_.pages; ++p)
      for (int s = 0; s < values_.slots; ++s) {
        // Numbers run on across the pages of a category: with 6 slots, page 1, slot 3 is item 9.
        int n = itemNumber(p, s);
        engine::Sprite* icon = engine::Sprite::create(iconPath(c, n));
        icon->setPosition(values_.slotPositions[std::size_t(s)]);
        grid_->addChild(icon, kZItem);
        icon->setTag(n);
        items_[index(c, p, s)] = icon;
      }
}

engine::Sprite* ItemGrid::item(int category, int page, int slot) const {
  auto it = items_.find(index(category, page, slot));
  return it == items_.end() ? nullptr : it->second;
}

void ItemGrid::hideAll() {
  for (auto& [index, icon] : items_) icon->setVisible(false);
}

void ItemGrid::showSlot(int slot) {
  if (engine::Sprite* icon = item(category_, page_, slot)) icon->setVisible(true);
}

void ItemGrid::setCategory(int category) {
  assert(category >= 0 && category < values_.categories && "item grid: no such category");
  category_ = category;
}

void ItemGrid::pageUp() { page_ = (page_ + 1) % values_.pages; }

// Page 0 is a case of its own because page_ - 1 would be -1 there and % would leave it negative.
void ItemGrid::pageDown() { page_ = page_ == 0 ? values_.pages - 1 : page_ - 1; }

void ItemGrid::setVisible(bool visible) {
  if (grid_) grid_->setVisible(visible);
}

bool ItemGrid::isOpen() const { return grid_ && grid_->isVisible(); }

bool ItemGrid::arrowHit(Animations& a, engine::Node* arrow, engine::Vec2 point) const {
  return grid_ && arrow && arrow->isVisible() && a.getChildRect(grid_, arrow).containsPoint(point);
}

bool ItemGrid::upHit(Animations& a, engine::Vec2 point) const { return arrowHit(a, up_, point); }

bool ItemGrid::downHit(Animations& a, engine::Vec2 point) const { return arrowHit(a, down_, point); }

std::optional<ItemGrid::Hit> ItemGrid::itemAt(Animations& a, engine::Vec2 point) const {
  for (int p = 0; p < values_.pages; ++p)
    for (int s = 0; s < values_.slots; ++s) {
      engine::Sprite* icon = item(category_, p, s);
      // Icons of other pages are looked at too, so visibility alone decides what can be hit.
      // isOpen comes before getChildRect because it also rules out a null grid.
      if (icon && icon->isVisible() && isOpen() && a.getChildRect(grid_, icon).containsPoint(point))
        return Hit{p, s, itemNumber(p, s), icon};
    }
  return std::nullopt;
}

}  // namespace game
