#pragma once
// A particle emitter simulated on the frame clock. Random draws come from the system's
// own 48-bit generator, so a run repeats exactly and the game's draws are unaffected.
// A system starts emitting when created (resetSystem restarts it, stopSystem ends the
// emission and lets live particles finish). Emits trace events `particle` (start when it
// begins emitting, reset, stop).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleConfig.h"

namespace engine {

class ParticleSystem : public Node {
 public:
  struct Particle {
    Vec2 pos, startPos;  // pos relative to the emission point; startPos: the emitter in world space
    ColorF color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    Vec2 dir;  // gravity mode
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
  };

  bool init() override;
  bool initWithConfig(const ParticleConfig& config, const std::string& fileName);

  void resetSystem();  // (re)starts emission, dropping live particles
  void stopSystem();   // ends emission; live particles run out
  bool isActive() const { return active_; }
  std::size_t getParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& getParticles() const { return particles_; }
  const ParticleConfig& getConfig() const { return config_; }
  const std::string& getFileName() const { return fileName_; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
  Texture* getTexture() const { return texture_.get(); }
  void setTexture(Texture* texture) { texture_ = texture; }
  Vec2 getPosVar() const { return config_.sourcePositionVariance; }
  void setPosVar(Vec2 v) { config_.sourcePositionVariance = v; }
  float getDuration() const { return config_.duration; }
  void setDuration(float d) { config_.duration = d; }

  // Advances the simulation; runs every frame while the node is in a running scene.
  void updateParticles(float dt);

  void onEnter() override;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 protected:
  ParticleSystem() = default;

 private:
  void addParticle();
  float random11();  // -1..1
  void emitTrace(const char* action);

  ParticleConfig config_;
  std::string fileName_;
  RefPtr<Texture> texture_;
  std::vector<Particle> particles_;
  bool active_ = false;
  bool announced_ = false;  // the `start` event has been written for this run
  bool autoRemove_ = false;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  unsigned short rng_[3] = {0x330e, 0x1234, 0xabcd};
};

// The quad-drawing emitter the game creates from particle files.
class ParticleSystemQuad : public ParticleSystem {
 public:
  // Loads the plist through the current context's files. A missing or malformed file
  // logs an error naming it and gives an empty, inactive system (never null).
  static ParticleSystemQuad* create(const std::string& plistName);
  static ParticleSystemQuad* createWithString(const std::string& plistText, const std::string& fileName);
  static ParticleSystemQuad* createWithConfig(const ParticleConfig& config, const std::string& fileName);

 protected:
  ParticleSystemQuad() = default;
};

}  // namespace engine
