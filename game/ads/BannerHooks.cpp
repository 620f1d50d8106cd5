// Banner and interstitial operations of the scene base chain. Until the ads are wired
// they keep the scene as it is and send nothing.
#include "game/toolkit/loadAd.h"
#include "game/toolkit/loadBanner.h"

namespace game {

void loadBanner::loadBannerAd(engine::Node* layer) {}
void loadBanner::setScale() {}
void loadBanner::returnFromBanner(engine::Node* node, void* data) {}
void loadBanner::setSceneScale(engine::Node* layer) {}
void loadBanner::stretchBack(engine::Node* layer) { layer->setScaleY(1.0f); }

void loadAd::loadInterAd(engine::Node* layer, engine::Menu* menu) {
  coveredLayer_ = layer;
  coveredMenu_ = menu;
}
void loadAd::showImage() {}
void loadAd::returnFromAD(engine::Node* node, void* data) {}
void loadAd::onCloseReturn(engine::Node* node, void* data) {}

}  // namespace game
