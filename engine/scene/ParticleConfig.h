#pragma once
// The emitter settings of a particle file: the common XML plist key set that particle
// editors export. Keys that are absent keep the defaults below.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct ColorF {
  float r = 0, g = 0, b = 0, a = 0;  // 0..1
};

struct ParticleConfig {
  enum class EmitterType { Gravity = 0, Radius = 1 };
  enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

  int maxParticles = 0;
  float duration = -1;  // seconds of emission; -1 emits forever
  EmitterType emitterType = EmitterType::Gravity;
  PositionType positionType = PositionType::Free;
  float angle = 0, angleVariance = 0;  // degrees, counter-clockwise from +x
  float particleLifespan = 0, particleLifespanVariance = 0;
  ColorF startColor, startColorVariance, finishColor, finishColorVariance;
  float startParticleSize = 0, startParticleSizeVariance = 0;
  float finishParticleSize = -1, finishParticleSizeVariance = 0;  // -1: keep the start size
  Vec2 sourcePosition;  // where the emitter node is placed when created
  Vec2 sourcePositionVariance;
  float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
  int blendFuncSource = 770, blendFuncDestination = 771;  // GL enums
  std::string textureFileName;

  // Gravity mode
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAcceleration = 0, radialAccelVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelVariance = 0;
  bool rotationIsDir = false;

  // Radius mode
  float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;

  float explicitEmissionRate = -1;  // "emissionRate" when the file gives one
  float emissionRate() const;       // particles per second: given, else maxParticles / lifespan
  bool isAdditive() const { return blendFuncDestination == 1; }  // GL_ONE
};

// Parses a plist document. On malformed input logs an error naming fileName and the
// place (line) and returns nothing.
std::optional<ParticleConfig> parseParticlePlist(const std::string& text, const std::string& fileName);

}  // namespace engine
