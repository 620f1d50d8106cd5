// Banner requests and squeezing a scene so that a banner strip at the top stays free.
#include <optional>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "game/ads/AdMessages.h"
#include "game/app/SettingsKeys.h"
#include "game/bridge/DeviceSceneHeight.h"
#include "game/bridge/NDKHelper.h"
#include "game/toolkit/loadBanner.h"

namespace game {

// While the scaleY setting is false or absent, this requests a banner and remembers the layer as
// the target for the reply. Once it is true, the layer is squeezed instead.
void loadBanner::loadBannerAd(engine::Node* layer) {
  if (!engine::Context::current().store->getBoolForKey(keys::kScaleY, false)) {
    bannerLayer_ = layer;
    setScale();
  } else {
    setSceneScale(layer);
  }
}

void loadBanner::setScale() {
  ads::sendAdRequest(ads::kLoadBanner);
  // Clearing the group first leaves a single registration, aimed at the current bannerLayer_,
  // however often a banner is requested.
  NDKHelper::RemoveSelectorsInGroup(ads::kBannerGroup);
  NDKHelper::AddSelector(ads::kBannerGroup, ads::kReturnFromBanner,
                         bridgeSelector(&loadBanner::returnFromBanner), bannerLayer_);
}

void loadBanner::returnFromBanner(engine::Node* node, void* data) {}

void loadBanner::setSceneScale(engine::Node* layer) {
  engine::KeyValueStore* store = engine::Context::current().store;
  bool scaleY = store->getBoolForKey(keys::kScaleY, false);
  bool bannerAllowed = store->getBoolForKey(keys::kBannerAllowed, false);
  if (scaleY) {
    ads::sendAdSignal(ads::kShowAd);
    int deviceHeight = deviceSceneHeight();
    float banner = float(store->getIntegerForKey(keys::kAdData, 0));
    std::optional<float> fitting = bannerSceneScale(int(banner), deviceHeight);
    if (!fitting) {
      engine::logBadInput(
          "stored banner height %d is outside 0..%d (the device height); the scene keeps its full height",
          int(banner), deviceHeight);
    }
    // A refused height gives scale 1, so a bad stored value cannot distort the layer.
    float scale = fitting.value_or(1.0f);
    engine::log("ad size form java %f", banner);
    engine::log("device scene height %d", deviceHeight);
    engine::log("scale of scene %f", scale);
    // Scaling from the bottom-left keeps the lower edge in place and frees the space at the top:
    // at scale 0.9, a layer 640 high ends at 576.
    layer->setAnchorPoint(engine::Vec2(0, 0));
    layer->setScaleY(scale);
  } else if (bannerAllowed) {
    // Must be set before setScale, which registers bannerLayer_ as the callback target.
    bannerLayer_ = layer;
    setScale();
  }
}

void loadBanner::stretchBack(engine::Node* layer) { layer->setScaleY(1.0f); }

}  // namespace game
