#pragma once
// Last class of the chain for scenes: adds the Music base and the interstitial
// loading screen that covers a level while an ad is requested.
#include "engine/core/Math.h"
#include "game/toolkit/Animations.h"
#include "game/toolkit/Music.h"

namespace engine {
class Menu;
class ParticleSystemQuad;
class ProgressTimer;
class Sprite;
}  // namespace engine

namespace game {

class loadAd : public Animations, public Music {
 public:
  void loadInterAd(engine::Node* layer, engine::Menu* menu);
  void showImage();
  void returnFromAD(engine::Node* node, void* data);
  void onCloseReturn(engine::Node* node, void* data);

 protected:
  loadAd() = default;

 private:
  void showStep();                          // registers "onCloseReturn", lets the host show the ad
  void finishLoading(const char* logLine);  // banner back, scene squeezed for it
  void takeDownScreen();                    // at most once per loading screen

 protected:

  engine::Node* coveredLayer_ = nullptr;
  engine::Menu* coveredMenu_ = nullptr;
  engine::Sprite* loadingBackground_ = nullptr;
  engine::Sprite* strip_ = nullptr;
  engine::Sprite* textBoard_ = nullptr;
  engine::Sprite* publisher_ = nullptr;
  engine::Sprite* title_ = nullptr;
  engine::ParticleSystemQuad* titleParticles_ = nullptr;
  engine::ProgressTimer* progressBar_ = nullptr;
  engine::Vec2 p1_, p2_, p3_, p4_;
};

}  // namespace game
