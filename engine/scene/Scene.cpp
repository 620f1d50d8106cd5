/*
 * Builds scene root nodes that span the design area, optionally with a PhysicsWorld of their own.
 */
#include "engine/scene/Scene.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layer.h"

namespace engine {

// Defined here because destroying the unique_ptr needs the complete PhysicsWorld type, which the
// header only forward-declares.
Scene::Scene() = default;
Scene::~Scene() = default;

Scene* Scene::create() {
  auto* scene = new Scene();
  if (!scene->init()) {
    scene->release();
    return nullptr;
  }
  scene->autorelease();
  return scene;
}

Scene* Scene::createWithPhysics() {
  Scene* scene = create();
  if (scene) scene->world_ = std::make_unique<PhysicsWorld>();
  return scene;
}

bool Scene::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  setContentSize(Layer::kDesignSize);
  return true;
}

}  // namespace engine
