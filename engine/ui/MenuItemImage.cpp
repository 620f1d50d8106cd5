/*
 * Keeps up to three sprites as children of a menu item and switches between them by visibility.
 * The factories lead into createWithSprites, which uses the same setters that callers may use
 * later. Each setter swaps one slot through replace, and a change of image, enabled state or
 * selected state ends in updateImages, which works out the visible sprite afresh from the stored
 * state.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {
namespace {

Sprite* spriteOrNull(const std::string& name) { return name.empty() ? nullptr : Sprite::create(name); }

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
  return create(normalImage, selectedImage, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
  return createWithSprites(spriteOrNull(normalImage), spriteOrNull(selectedImage),
                           spriteOrNull(disabledImage), std::move(callback));
}

MenuItemImage* MenuItemImage::createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                                Callback callback) {
  auto* item = new MenuItemImage();
  if (!item->init()) {
    item->release();
    return nullptr;
  }
  item->setAnchorPoint(Vec2(0.5f, 0.5f));
  item->setCallback(std::move(callback));
  item->setNormalImage(normal);
  item->setSelectedImage(selected);
  item->setDisabledImage(disabled);
  item->autorelease();
  return item;
}

// slot refers to the member itself, so the assignment at the end updates it. The early return
// matters: without it, passing the current sprite again would add it twice and then remove it.
void MenuItemImage::replace(Sprite*& slot, Sprite* sprite) {
  if (slot == sprite) return;
  if (sprite) {
    // With anchor and position at zero, the sprite's bottom-left corner meets the item's own, so
    // the normal image fills the content rectangle.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(Vec2(0, 0));
    addChild(sprite);
  }
  if (slot) removeChild(slot, true);
  slot = sprite;
}

void MenuItemImage::setNormalImage(Sprite* sprite) {
  replace(normal_, sprite);
  // rect() follows from this size, so an item without a normal image has an empty touch area.
  setContentSize(normal_ ? normal_->getContentSize() : Size());
  updateImages();
}

void MenuItemImage::setSelectedImage(Sprite* sprite) {
  replace(selected_, sprite);
  updateImages();
}

void MenuItemImage::setDisabledImage(Sprite* sprite) {
  replace(disabled_, sprite);
  updateImages();
}

void MenuItemImage::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImages();
}

void MenuItemImage::selected() {
  MenuItem::selected();
  updateImages();
}

void MenuItemImage::unselected() {
  MenuItem::unselected();
  updateImages();
}

// Exactly one image shows: disabled (when there is one) while disabled, selected (when
// there is one) while selected, the normal one otherwise.
void MenuItemImage::updateImages() {
  // A disabled item without a disabled image falls back to normal, even while selected.
  Sprite* shown = normal_;
  if (!isEnabled() && disabled_)
    shown = disabled_;
  else if (isEnabled() && isSelected() && selected_)
    shown = selected_;
  for (Sprite* s : {normal_, selected_, disabled_})
    if (s) s->setVisible(s == shown);
}

}  // namespace engine
