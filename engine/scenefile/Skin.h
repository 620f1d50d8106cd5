#pragma once
// A skeleton skin from a scene file: a sprite hung under a bone. The game re-textures
// and fades skins like any sprite.
#include <string>

#include "engine/scene/Sprite.h"

namespace engine {

class Skin : public Sprite {
 public:
  static Skin* create(const std::string& imageName);  // autoreleased; a missing image leaves it empty

 protected:
  Skin() = default;
};

}  // namespace engine
