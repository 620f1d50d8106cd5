#pragma once
// The maker's logo screen between the invisible first scene and the main menu. While it
// plays it clears the stored promotion state and starts the promotion fetcher; 5 s after
// it was built it drops pending rule requests and, 1 s later, fades to the main menu.
#include "game/toolkit/loadAd.h"

namespace engine {
class Node;
class ParticleSystemQuad;
class Scene;
class Timeline;
}  // namespace engine

namespace game {

class Splash : public loadAd {
 public:
  static engine::Scene* createScene();
  static Splash* create();
  bool init() override;
  void onEnterTransitionDidFinish() override;  // the logo choreography

  void loadNextScene();  // schedules the move to the main menu, once
  bool isLeaving() const { return leaving_; }

 private:
  void resetPromotionState();
  void timeoutStep();

  engine::Node* logoNode_ = nullptr;
  engine::Timeline* logoTimeline_ = nullptr;
  engine::ParticleSystemQuad* podiumParticles_ = nullptr;
  bool leaving_ = false;
};

}  // namespace game
