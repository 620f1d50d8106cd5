// The director's scene change fades through black: its midpoint frame is all black.
#include <gmock/gmock.h>

#include "engine/Context.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

class FadeTest : public RenderFixture {
 protected:
  engine::Scene* whiteScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* sprite = engine::Sprite::createWithTexture(solidTexture(96, 64, {255, 255, 255, 255}).get());
    sprite->setAnchorPoint({0, 0});
    sprite->setScale(10);
    scene->addChild(sprite);
    return scene;
  }

  // One director frame, then the frame it draws read back.
  Pixel frameCentre() {
    director.mainLoop();
    EXPECT_TRUE(director.drawFrame());
    backend->readPixels(pixels, width, height);
    return at(480, 320);
  }

  engine::Context context = [this] {
    engine::Context c;
    c.renderer = &renderer;
    return c;
  }();
  engine::ScopedContext scoped{context};
  engine::Director director{context, &pool};
};

TEST_F(FadeTest, SceneChangeIsBlackAtItsMidpointAndClearAfterwards) {
  context.renderBackend = backend.get();
  director.runWithScene(whiteScene());
  EXPECT_THAT(frameCentre(), IsRgb(255, 255, 255, 0));

  engine::Scene* incoming = whiteScene();
  director.replaceScene(incoming);
  std::vector<int> levels;
  int framesBeforeSwap = 0;
  while (director.getDrawnScene() != incoming && framesBeforeSwap < 30) {
    levels.push_back(frameCentre().r);
    ++framesBeforeSwap;
  }
  // The swap happens at the fade's midpoint, under a full black overlay.
  EXPECT_LT(framesBeforeSwap, 15);
  EXPECT_THAT(at(480, 320), IsRgb(0, 0, 0, 0));
  EXPECT_THAT(at(10, 10), IsRgb(0, 0, 0, 0));
  EXPECT_THAT(at(950, 630), IsRgb(0, 0, 0, 0));
  // Before it, the outgoing scene darkens step by step.
  ASSERT_GE(levels.size(), 3u);
  EXPECT_GT(levels[1], levels[levels.size() - 2]);
  EXPECT_GT(levels[levels.size() - 2], 0);

  for (int i = 0; i < 10; ++i) director.mainLoop();
  EXPECT_FALSE(director.isSceneChanging());
  EXPECT_THAT(frameCentre(), IsRgb(255, 255, 255, 0));
}

}  // namespace
}  // namespace rendertest
