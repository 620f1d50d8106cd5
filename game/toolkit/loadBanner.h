#pragma once
// First class of every screen's chain: an engine layer plus banner-driven scaling.
#include "engine/scene/Layer.h"

namespace game {

class loadBanner : public engine::Layer {
 public:
  ~loadBanner() override { bannerLayer_ = nullptr; }

  // Banner requests and scene squeezing for a banner strip at the top of the screen.
  void loadBannerAd(engine::Node* layer);
  void setScale();  // the banner request (the node's own setScale overloads stay visible)
  using engine::Layer::setScale;
  void returnFromBanner(engine::Node* node, void* data);
  void setSceneScale(engine::Node* layer);
  void stretchBack(engine::Node* layer);  // vertical scale back to 1

  engine::Node* getBannerLayer() const { return bannerLayer_; }

 protected:
  loadBanner() = default;
  engine::Node* bannerLayer_ = nullptr;  // the layer the last banner request concerned
};

}  // namespace game
