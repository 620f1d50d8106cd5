/*
 * Shows the newly captured file as a sprite on the level layer and hands its whole exit to one
 * action sequence on that sprite. The stale texture has to go before the sprite is created, and
 * the sprite's size is read before it is scaled.
 */
#include "game/levels/PhotoThumbnail.h"

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"

namespace game {
namespace {

constexpr int kZPhoto = 5;
constexpr int kZBehind = 0;
constexpr engine::Vec2 kCentre{480, 320};
constexpr engine::Vec2 kSlideTo{480, -130};

}  // namespace

engine::Sprite* showPhotoThumbnail(engine::Node* layer, const std::string& fileName) {
  engine::Context& context = engine::Context::current();
  // The file is rewritten by every capture: drop a texture cached from an earlier one.
  std::string path = context.files->getWritablePath() + fileName;
  if (context.textures) context.textures->removeTextureForKey(path);
  engine::Sprite* photo = engine::Sprite::create(path);
  photo->setPosition(kCentre);
  layer->addChild(photo, kZPhoto);

  engine::Size pixels = context.director->getWinSizeInPixels();
  // Measured while the scale is still 1. A 1920 pixel wide window and a 960 wide photo give 1920 /
  // 960 * 0.5 = 1. An empty box skips the scaling, which would divide by zero.
  engine::Rect box = photo->getBoundingBox();
  if (box.size.width > 0 && box.size.height > 0)
    photo->setScale(pixels.width / box.size.width * 0.5f, pixels.height / box.size.height * 0.5f);
  double viewScaleY = context.director->getScaleY();
  // Dividing by the view's vertical scale cancels the enlargement by the view: at 1.5 the photo
  // ends at scale 0.1. A scale of zero or less counts as 1.
  float endScale = float(0.15 / (viewScaleY > 0 ? viewScaleY : 1.0));

  // The spawn lasts as long as its longer part, so the slide ends at 1.5 s, the shrinking at 2 s
  // and the z-order drops at 2.2 s. The callback can hold the bare pointer because the action runs
  // on the photo itself.
  photo->runAction(engine::Sequence::create(
      engine::DelayTime::create(1.0f),
      engine::Spawn::create(engine::EaseCubicActionIn::create(engine::MoveTo::create(0.5f, kSlideTo)),
                            engine::ScaleTo::create(1.0f, endScale)),
      engine::DelayTime::create(0.2f),
      engine::CallFunc::create([photo] { photo->setLocalZOrder(kZBehind); })));
  return photo;
}

}  // namespace game
