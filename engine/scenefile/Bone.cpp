/*
 * Makes an initialised bone; a caller that keeps it must retain it.
 */
#include "engine/scenefile/Bone.h"

namespace engine {

Bone* Bone::create() {
  Bone* bone = new Bone();
  bone->init();
  bone->autorelease();
  return bone;
}

}  // namespace engine
