/*
 * Builds an autoreleased layer in two steps, construction then init(), which sizes it to
 * kDesignSize.
 */
#include "engine/scene/Layer.h"

namespace engine {

Layer* Layer::create() {
  Layer* l = new Layer();
  if (!l->init()) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool Layer::init() {
  if (!Node::init()) return false;
  setContentSize(kDesignSize);
  return true;
}

}  // namespace engine
