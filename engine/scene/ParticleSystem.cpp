/*
 * Simulates and draws particles described by a ParticleConfig. Loading runs from a plist name to
 * its text, then to a parsed config and initWithConfig; a missing or malformed file falls back to
 * a default config that emits nothing. Entering a scene schedules updateParticles, which first
 * emits what is due, then ages and moves the live particles, and last may remove the node. Drawing
 * only reads that state. The draws in addParticle share one generator, so an added or dropped draw
 * shifts the later ones.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/Context.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TextureLookup.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr const char* kUpdateKey = "particle.update";

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The image of a particle file: next to the file when found there, else by its own name.
Texture* particleTexture(const std::string& plistName, const std::string& textureName) {
  if (textureName.empty()) return nullptr;
  std::size_t slash = plistName.find_last_of('/');
  Context* c = Context::currentOrNull();
  // For "fx/fire.plist" and "fire.png" this tries "fx/fire.png" first. A texture name with its own
  // slash, or a plist name without one, skips the sibling test.
  if (slash != std::string::npos && textureName.find('/') == std::string::npos && c && c->files) {
    std::string sibling = plistName.substr(0, slash + 1) + textureName;
    if (c->files->isFileExist(sibling)) return lookupTexture(sibling);
  }
  return lookupTexture(textureName);
}
}  // namespace

bool ParticleSystem::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& fileName) {
  if (!init()) return false;
  config_ = config;
  fileName_ = fileName;
  setPosition(config.sourcePosition);
  texture_ = particleTexture(fileName, config.textureFileName);
  // A negative maxParticles cast straight to size_t would ask for a huge reservation, so it is
  // floored at 0.
  particles_.reserve(std::size_t(std::max(0, config.maxParticles)));
  // Every system starts emitting, as particle effects do when created.
  active_ = config.maxParticles > 0;
  return true;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // The key check keeps a node that enters a scene again from scheduling a second update.
  if (!isScheduled(kUpdateKey)) {
    Context* c = Context::currentOrNull();
    if (c && c->scheduler) schedule([this](float dt) { updateParticles(dt); }, 0, kUpdateKey);
  }
}

void ParticleSystem::emitTrace(const char* action) {
  Context* c = Context::currentOrNull();
  if (!c || !c->trace) return;
  c->trace->emit("particle", {{"node", getName()}, {"action", std::string(action)}, {"file", fileName_}});
}

// Leaves rng_ alone, so a restarted run continues the random sequence instead of repeating the
// first one. With announced_ set, updateParticles writes no start event after the reset event.
void ParticleSystem::resetSystem() {
  particles_.clear();
  elapsed_ = 0;
  emitCounter_ = 0;
  active_ = config_.maxParticles > 0;
  announced_ = true;
  emitTrace("reset");
}

void ParticleSystem::stopSystem() {
  // Returning early keeps a second call from writing another stop event. Live particles still
  // move, because the later part of updateParticles does not test active_.
  if (!active_) return;
  active_ = false;
  elapsed_ = config_.duration;
  emitCounter_ = 0;
  emitTrace("stop");
}

// nrand48 yields 0 to 2^31 - 1 and advances rng_ in place. Dividing by 2^30 gives 0 to 2, so a
// draw of 536870912 becomes 0.5 - 1 = -0.5.
float ParticleSystem::random11() { return float(nrand48(rng_)) / 1073741824.0f - 1.0f; }

void ParticleSystem::addParticle() {
  const ParticleConfig& c = config_;
  Particle p;
  p.timeToLive = std::max(0.0f, c.particleLifespan + c.particleLifespanVariance * random11());
  p.pos = Vec2(c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11());

  auto channel = [&](float base, float var) { return clamp01(base + var * random11()); };
  ColorF start{
      channel(c.startColor.r, c.startColorVariance.r), channel(c.startColor.g, c.startColorVariance.g),
      channel(c.startColor.b, c.startColorVariance.b), channel(c.startColor.a, c.startColorVariance.a)};
  ColorF end{
      channel(c.finishColor.r, c.finishColorVariance.r), channel(c.finishColor.g, c.finishColorVariance.g),
      channel(c.finishColor.b, c.finishColorVariance.b), channel(c.finishColor.a, c.finishColorVariance.a)};
  p.color = start;
  // A zero lifetime would divide by zero in the rates below. The substitute 1 is never seen, as
  // the next update pass removes such a particle.
  const float life = p.timeToLive > 0 ? p.timeToLive : 1;
  p.deltaColor = ColorF{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                        (end.a - start.a) / life};

  const float startSize = std::max(0.0f, c.startParticleSize + c.startParticleSizeVariance * random11());
  p.size = startSize;
  if (c.finishParticleSize >= 0) {
    const float endSize = std::max(0.0f, c.finishParticleSize + c.finishParticleSizeVariance * random11());
    p.deltaSize = (endSize - startSize) / life;
  }
  const float startSpin = c.rotationStart + c.rotationStartVariance * random11();
  const float endSpin = c.rotationEnd + c.rotationEndVariance * random11();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / life;

  // Free stores the emitter's world position and Relative its position in the parent, so draw can
  // cancel later moves of the node. Grouped leaves startPos zero and its particles travel with the
  // node.
  if (c.positionType == ParticleConfig::PositionType::Free)
    p.startPos = convertToWorldSpace(Vec2());
  else if (c.positionType == ParticleConfig::PositionType::Relative)
    p.startPos = getPosition();

  const float a = (c.angle + c.angleVariance * random11()) * kDegToRad;
  if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
    const float speed = c.speed + c.speedVariance * random11();
    p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = c.radialAcceleration + c.radialAccelVariance * random11();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * random11();
    // Negated because draw turns clockwise: for a particle heading straight up, atan2 gives 90
    // degrees and the rotation becomes -90, which points the image's +x side up.
    if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
  } else {
    const float startRadius = c.maxRadius + c.maxRadiusVariance * random11();
    const float endRadius = c.minRadius + c.minRadiusVariance * random11();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / life;
    p.angle = a;
    // Held in radians per second, whatever the field name says, since updateParticles adds it
    // straight to the radian angle.
    p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kDegToRad;
  }
  particles_.push_back(p);
}

void ParticleSystem::updateParticles(float dt) {
  const ParticleConfig& c = config_;
  const std::size_t cap = std::size_t(std::max(0, c.maxParticles));
  if (active_) {
    if (!announced_) {
      announced_ = true;
      emitTrace("start");
    }
    const float rate = c.emissionRate();
    if (rate > 0 && particles_.size() < cap) {
      const float interval = 1.0f / rate;
      // At 50 particles per second the interval is 0.02. A dt of 0.05 is 2.5 intervals, so 2
      // particles are emitted and 0.01 s carries over. No time is added while the system is full.
      emitCounter_ += dt;
      // Float sums of the frame time land a hair short of whole intervals.
      const float due = std::floor(emitCounter_ / interval + 1e-4f);
      const std::size_t count = std::min(cap - particles_.size(), std::size_t(std::max(0.0f, due)));
      for (std::size_t i = 0; i < count; ++i) addParticle();
      emitCounter_ = std::max(0.0f, emitCounter_ - interval * float(count));
    }
    elapsed_ += dt;
    // A negative duration never ends the emission; a duration of 0 still allows one round of it.
    if (c.duration >= 0 && elapsed_ >= c.duration) stopSystem();
  }

  // Particles emitted above are advanced by the same dt. A dead one is overwritten by the last
  // element and i stays put, so the moved particle gets its own turn; the order is not kept.
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
      Vec2 radial;
      const float len = p.pos.length();
      // At the emission point itself there is no outward direction, so radial stays zero and only
      // gravity acts.
      if (len > 0) radial = p.pos / len;
      Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
      radial = radial * p.radialAccel;
      p.dir += (radial + tangential + c.gravity) * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The negated terms put angle 0 on the left: a radius of 10 gives (-10, 0). The position is
      // rebuilt from angle and radius, replacing the spawn offset.
      p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // This must stay last, because leaving the parent may drop the final reference and destroy this
  // object.
  if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
    unschedule(kUpdateKey);
    removeFromParentAndCleanup(true);
  }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (particles_.empty()) return;
  // Free particles are brought from world space into node space with this, so one corner function
  // can serve the three position types.
  const AffineTransform worldToNode = nodeToWorld.inverse();
  const Color3B tint = getDisplayedColor();
  const float opacity = float(getDisplayedOpacity()) / 255.0f;
  std::vector<Vertex>& out = renderer.beginDraw(texture_.get(), getGlobalZOrder(), config_.isAdditive());
  for (const Particle& p : particles_) {
    Vec2 centre = p.pos;
    if (config_.positionType == ParticleConfig::PositionType::Free)
      centre += worldToNode.apply(p.startPos);
    else if (config_.positionType == ParticleConfig::PositionType::Relative)
      centre += p.startPos - getPosition();
    const float half = p.size / 2;
    const float r = p.rotation * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    // Clockwise rotation in a y-up space.
    auto corner = [&](float x, float y) {
      return nodeToWorld.apply(centre + Vec2(cs * x + sn * y, -sn * x + cs * y));
    };
    auto byte = [](float v) { return std::uint8_t(std::lround(clamp01(v) * 255)); };
    const Color4B color{byte(p.color.r * float(tint.r) / 255), byte(p.color.g * float(tint.g) / 255),
                        byte(p.color.b * float(tint.b) / 255), byte(p.color.a * opacity)};
    Vertex bl{corner(-half, -half), {0, 1}, color};
    Vertex br{corner(half, -half), {1, 1}, color};
    Vertex tl{corner(-half, half), {0, 0}, color};
    Vertex tr{corner(half, half), {1, 0}, color};
    out.insert(out.end(), {bl, br, tl, tl, br, tr});
  }
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config,
                                                         const std::string& fileName) {
  auto* p = new ParticleSystemQuad();
  if (!p->initWithConfig(config, fileName)) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithString(const std::string& plistText,
                                                         const std::string& fileName) {
  std::optional<ParticleConfig> config = parseParticlePlist(plistText, fileName);
  if (!config) {
    // The default maxParticles of 0 keeps this fallback inactive.
    ParticleConfig empty;
    return createWithConfig(empty, fileName);
  }
  return createWithConfig(*config, fileName);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistName) {
  Context* c = Context::currentOrNull();
  std::optional<std::string> text;
  if (c && c->files) text = c->files->getStringFromFile(plistName);
  if (!text) {
    logError("particle file \"%s\" not found", plistName.c_str());
    return createWithConfig(ParticleConfig{}, plistName);
  }
  return createWithString(*text, plistName);
}

}  // namespace engine
