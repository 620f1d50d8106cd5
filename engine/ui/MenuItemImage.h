#pragma once
// A menu item shown by sprites: the normal image, the selected (pressed) image while a
// touch rests on it, and an optional disabled image. The item's content size is the
// normal image's.
#include <string>

#include "engine/ui/MenuItem.h"

namespace engine {

class Sprite;

class MenuItemImage : public MenuItem {
 public:
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               Callback callback = nullptr);  // autoreleased
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage, Callback callback);
  static MenuItemImage* createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                          Callback callback);

  // Each replaces the image node (the old one is removed); null clears it.
  void setNormalImage(Sprite* sprite);
  void setSelectedImage(Sprite* sprite);
  void setDisabledImage(Sprite* sprite);
  Sprite* getNormalImage() const { return normal_; }
  Sprite* getSelectedImage() const { return selected_; }
  Sprite* getDisabledImage() const { return disabled_; }

  void setEnabled(bool enabled) override;
  void selected() override;
  void unselected() override;

 protected:
  MenuItemImage() = default;

 private:
  void replace(Sprite*& slot, Sprite* sprite);
  void updateImages();

  Sprite* normal_ = nullptr;
  Sprite* selected_ = nullptr;
  Sprite* disabled_ = nullptr;
};

}  // namespace engine
