#pragma once
// The title screen: an animated story opening, play and more-games buttons, the sound
// button, background music, and the promotion overlay on top (which also handles the
// back key here). Play requests a banner and leads to the level selection.
#include "engine/core/Ref.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scenefile/Timeline.h"
#include "game/toolkit/loadAd.h"

namespace engine {
class Event;
class Node;
class Scene;
class Touch;
}  // namespace engine

namespace game {

class MainMenu : public loadAd {
 public:
  static engine::Scene* createScene();  // a physics scene
  static MainMenu* create();
  bool init() override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;  // the opening choreography

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  void onTouchCancelled(engine::Touch* touch, engine::Event* event);

  engine::Node* getMainNode() const { return mainNode_; }
  engine::Node* getOverlay() const { return overlay_; }
  engine::ParticleSystemQuad* getFingerTrail() const { return fingerTrail_.get(); }

 private:
  // A named child of the main node and the timeline of the scene file it embeds.
  struct Part {
    engine::Node* node = nullptr;
    engine::RefPtr<engine::Timeline> timeline;  // runs on node from the entry on
  };
  Part loadPart(const char* childName, const char* fileName);
  void pressPlay();
  void runOpening();
  void play(const Part& part, const char* animation, bool loop);
  void showPart(const Part& part, bool visible);

  engine::RefPtr<engine::ParticleSystemQuad> fingerTrail_;  // added to the layer on entry
  engine::Node* mainNode_ = nullptr;
  engine::RefPtr<engine::Timeline> mainTimeline_;
  Part girlWalking_, boyWalking_, couple_, boyFront_, title_, playBtn_, moreGames_;
  engine::Node* edge_ = nullptr;
  engine::Node* overlay_ = nullptr;
  bool staged_ = false;  // the entry has added the particle, timelines and overlay
};

}  // namespace game
