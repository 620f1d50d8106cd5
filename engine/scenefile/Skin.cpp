/*
 * Makes an autoreleased skeleton sprite, running init before the image is set.
 */
#include "engine/scenefile/Skin.h"

namespace engine {

Skin* Skin::create(const std::string& imageName) {
  Skin* skin = new Skin();
  skin->init();
  skin->setTexture(imageName);
  skin->autorelease();
  return skin;
}

}  // namespace engine
