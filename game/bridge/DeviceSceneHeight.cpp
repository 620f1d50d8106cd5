#include "game/bridge/DeviceSceneHeight.h"

namespace game {

int deviceSceneHeight() { return 0; }

}  // namespace game
