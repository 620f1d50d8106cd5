#include "game/bridge/DeviceSceneHeight.h"

#include "engine/Context.h"
#include "engine/director/Director.h"

namespace game {

int deviceSceneHeight() {
  engine::Context* context = engine::Context::currentOrNull();
  if (!context || !context->director) return 0;
  const engine::Director& director = *context->director;
  float height = director.getScaleY() * director.getWinSizeInPixels().height;
  // Truncated like an int conversion, but a non-finite or huge value cannot overflow.
  if (!(height > -2147483648.0f && height < 2147483648.0f)) return 0;
  return static_cast<int>(height);
}

}  // namespace game

namespace game {

std::optional<float> bannerSceneScale(int bannerHeight, int deviceHeight) {
  if (bannerHeight == 0) return 1.0f;
  if (bannerHeight < 0 || bannerHeight > deviceHeight) return std::nullopt;
  return 1.0f - float(bannerHeight) / float(deviceHeight);
}

}  // namespace game
