#pragma once
// The creation convention of every screen: allocate without throwing, run the build
// step, hand the object to the autorelease pool, or destroy it and return nothing.
#include <new>
#include <utility>

#include "engine/scene/Scene.h"

namespace game {

template <class T, class... Args>
T* createWithBuildStep(Args&&... args) {
  T* object = new (std::nothrow) T();
  if (!object) return nullptr;
  if (!object->init(std::forward<Args>(args)...)) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

// A plain scene holding the layer made by T::create() (nothing when that fails).
template <class T>
engine::Scene* createSceneWithLayer() {
  engine::Scene* scene = engine::Scene::create();
  if (T* layer = T::create()) scene->addChild(layer);
  return scene;
}

}  // namespace game
