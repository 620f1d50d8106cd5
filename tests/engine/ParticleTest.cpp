/*
 * Checks the particle system from its property list text to its draw commands and trace lines. One
 * sample text is built by a helper, and tests vary it by adding keys or replacing a value; it is
 * parsed into a config, which the system then follows frame by frame. Because time moves in fixed
 * frames of 1/30 s, particle counts follow from rate and lifespan. Broken input must still give a
 * usable system, so those tests read the errors the fixture collects rather than expecting a null
 * result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/Renderer.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/engine/NodeTestFixture.h"

namespace enginetest {
namespace {

using namespace engine;

// Builds the sample text. What is passed as extra goes in last, inside the outer dict, where a
// repeated key replaces the earlier value: an added duration of 0.2 wins over the -1 above it.
std::string plist(const std::string& extra = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>maxParticles</key><integer>30</integer>
  <key>duration</key><real>-1</real>
  <key>emitterType</key><real>0</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>10</real>
  <key>speed</key><real>100</real>
  <key>speedVariance</key><real>20</real>
  <key>particleLifespan</key><real>1</real>
  <key>particleLifespanVariance</key><real>0.2</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0</real>
  <key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>startParticleSize</key><real>16</real>
  <key>finishParticleSize</key><real>4</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>-50</real>
  <key>sourcePositionVariancex</key><real>5</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>spark &amp; glow.png</string>
  <key>nested</key><dict><key>a</key><array><real>1</real></array></dict>
)" + extra +
         R"(
</dict>
</plist>
)";
}

class Particles : public NodeWorld {
 protected:
  // Picks the particle events out of all trace lines, in the order they were written and for all
  // systems together, so a test with two systems has to count the events of both.
  std::vector<std::string> particleEvents() const {
    std::vector<std::string> out;
    for (const std::string& l : traceLines)
      if (l.find("\"ev\":\"particle\"") != std::string::npos) out.push_back(l);
    return out;
  }
};

TEST_F(Particles, ParsesTheEditorKeySet) {
  std::optional<ParticleConfig> c = parseParticlePlist(plist(), "fx.plist");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->maxParticles, 30);
  EXPECT_EQ(c->duration, -1);
  EXPECT_EQ(c->emitterType, ParticleConfig::EmitterType::Gravity);
  EXPECT_FLOAT_EQ(c->angle, 90);
  EXPECT_FLOAT_EQ(c->startColor.g, 0.5f);
  EXPECT_FLOAT_EQ(c->gravity.y, -50);
  // The file spells the ampersand as an XML entity; the config holds the plain character.
  EXPECT_EQ(c->textureFileName, "spark & glow.png");
  EXPECT_TRUE(c->isAdditive());
  // The rate is not in the file: it is maxParticles over the lifespan, 30 / 1 = 30 a second.
  EXPECT_FLOAT_EQ(c->emissionRate(), 30);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Particles, EmitsAtItsRateRepeatsExactlyAndTracesItsLifecycle) {
  // Registered under the decoded name, the one the systems look up.
  addTexture("spark & glow.png", 4, 4);
  auto* a = ParticleSystemQuad::createWithString(plist(), "fx.plist");
  // A second system from the same text at the same place: equal positions later on show that the
  // random variances repeat exactly.
  auto* b = ParticleSystemQuad::createWithString(plist(), "fx.plist");
  a->setName("trail");
  a->setPosition(Vec2(480, 320));
  b->setPosition(Vec2(480, 320));
  root()->addChild(a);
  root()->addChild(b);
  EXPECT_NE(a->getTexture(), nullptr);
  frames(15);
  EXPECT_TRUE(a->isActive());
  // Half a second at 30 a second. None has died yet, since the shortest life is 1 - 0.2 = 0.8 s.
  EXPECT_NEAR(double(a->getParticleCount()), 15, 1);  // 30 a second
  // Has to hold before the loop, which uses one index for both systems.
  ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
  for (std::size_t i = 0; i < a->getParticleCount(); ++i)
    EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos);
  // Particles rise (angle 90) and sink under gravity; none has left through the floor yet.
  for (const auto& p : a->getParticles()) EXPECT_GT(p.dir.y, -60);

  Renderer r;
  root()->visit(r, AffineTransform::identity());
  auto cmds = r.takeSorted();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_TRUE(cmds[0].additive);
  // Each particle is drawn as two triangles of three vertices.
  EXPECT_EQ(cmds[0].vertices.size(), a->getParticleCount() * 6);

  a->stopSystem();
  EXPECT_FALSE(a->isActive());
  // 45 frames are 1.5 s, longer than the longest life of 1 + 0.2 = 1.2 s.
  frames(45);  // live particles run out, no new ones
  EXPECT_EQ(a->getParticleCount(), 0u);
  a->resetSystem();
  frames(3);
  EXPECT_GT(a->getParticleCount(), 0u);

  const auto events = particleEvents();
  // The two systems start first, one event each, so the stop and the reset of a are at indexes 2
  // and 3.
  ASSERT_GE(events.size(), 4u);
  EXPECT_NE(events[0].find("\"node\":\"trail\",\"action\":\"start\""), std::string::npos) << events[0];
  EXPECT_NE(events[2].find("\"action\":\"stop\""), std::string::npos) << events[2];
  EXPECT_NE(events[3].find("\"action\":\"reset\""), std::string::npos) << events[3];
}

TEST_F(Particles, FiniteDurationStopsByItself) {
  auto* p = ParticleSystemQuad::createWithString(plist("<key>duration</key><real>0.2</real>"), "burst.plist");
  root()->addChild(p);
  p->setAutoRemoveOnFinish(true);
  // Six frames of 1/30 s make up the whole duration of 0.2 s.
  frames(6);
  EXPECT_FALSE(p->isActive());
  // Two seconds outlast the last particle. After this p may be destroyed, so only the root is
  // asked.
  frames(60);
  EXPECT_EQ(root()->getChildrenCount(), 0u);  // removed itself once empty
}

TEST_F(Particles, MalformedFilesLogTheFileAndPlaceAndGiveAHarmlessEmptySystem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "empty"},
      {"not xml at all", "expected a tag"},
      {"<plist><array><real>1</real></array></plist>", "expected <dict>"},
      {"<plist><dict><key>maxParticles</key><integer>50</integer>", "line 1"},
      {"<plist><dict>\n<key>angle</key>\n<real>abc</real></dict></plist>", "line 3"},
      {"<plist><dict><key>angle</key><real>1</real", "expected </real>"},
      {"<plist><dict><key>emitterType</key><integer>7</integer></dict></plist>", "emitterType"},
  };
  for (const auto& [text, expect] : cases) {
    errors.clear();
    auto* p = ParticleSystemQuad::createWithString(text, "particles/bad.plist");
    ASSERT_NE(p, nullptr) << text;
    // One error per file, with no follow-up errors from the same fault.
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_NE(errors[0].find("particles/bad.plist"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(expect), std::string::npos) << errors[0];
    root()->addChild(p);
    // A restart is the likeliest way to make an empty system emit, and even then the count stays
    // at 0.
    p->resetSystem();
    frames(2);
    EXPECT_EQ(p->getParticleCount(), 0u);
    p->removeFromParent();
  }
  errors.clear();
  // With the image present, its lookup adds no error of its own to the count below.
  addTexture("spark & glow.png", 2, 2);
  auto* huge = ParticleSystemQuad::createWithString(
      plist("<key>maxParticles</key><integer>999999999</integer>"), "huge.plist");
  // A count that is too high is cut to 10000 and reported; the rest of the file is still used.
  EXPECT_EQ(huge->getConfig().maxParticles, 10000);
  EXPECT_EQ(errors.size(), 1u);

  // An image name outside the asset folders is dropped with an error naming the file.
  for (const char* name : {"../../../../etc/passwd", "/etc/passwd"}) {
    errors.clear();
    std::string text = plist();
    // The text is still XML here, so the name has to be searched for in its escaped form.
    text.replace(text.find("spark &amp; glow.png"), std::strlen("spark &amp; glow.png"), name);
    auto* hostile = ParticleSystemQuad::createWithString(text, "particles/hostile.plist");
    ASSERT_NE(hostile, nullptr);
    // Only the image name is emptied; the system itself is still created.
    EXPECT_EQ(hostile->getConfig().textureFileName, "");
    ASSERT_EQ(errors.size(), 1u) << name;
    EXPECT_NE(errors[0].find("particles/hostile.plist"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
  }

  errors.clear();
  auto* missing = ParticleSystemQuad::create("particles/none.plist");
  ASSERT_NE(missing, nullptr);
  // Here the number of errors is left open, and only the first has to name the file.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("particles/none.plist"), std::string::npos);
}

}  // namespace
}  // namespace enginetest
