/*
 * Surface values of a body; the default constant uses the member initialisers.
 */
#pragma once

namespace engine {

struct PhysicsMaterial {
  float density = 0.1f;
  float restitution = 0.5f;
  float friction = 0.5f;
};

inline constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{};

}  // namespace engine
