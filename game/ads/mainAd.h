#pragma once
// The promotion overlay the main menu puts on top of itself: a full-screen promotion image
// of one of the maker's apps, a thumbnail cycling through four new apps, a privacy-policy
// button with its dialog, and the exit dialog for the back key. It reads what the
// promotion fetcher stored and fetches both remote files again itself.
#include <array>
#include <functional>
#include <string>

#include "game/ads/ExitDialog.h"
#include "game/toolkit/loadAd.h"

namespace engine {
class Event;
class HttpClient;
class Menu;
class Sprite;
class Timeline;
class Touch;
struct HttpResponse;
enum class KeyCode;
}  // namespace engine

namespace game {

class mainAd : public loadAd {
 public:
  static constexpr const char* kSceneFile = "mainAd.csb";
  static constexpr const char* kPrivacyPage = "https://www.vostrel.com/privacy/";

  // menu is disabled while a dialog is up (may be null); layer is the main menu's layer.
  static mainAd* createmainAd(engine::Menu* menu, engine::Node* layer);
  static mainAd* create(engine::Menu* menu, engine::Node* layer);
  using loadAd::init;
  bool init(engine::Menu* menu, engine::Node* layer);

  void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);   // rules
  void onHttpRequestCompleted2(engine::HttpClient* client, const engine::HttpResponse* response);  // exit
  void loadDefault();   // no stored rules: nothing is fetched, nothing comes in
  void loadDefault2();  // the plain exit dialog
  void animateNewApps();
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);  // never claims the touch
  void onKeyReleased(engine::KeyCode key, engine::Event* event);  // back and backspace

  void onEnter() override;  // the key listener lives while the layer is on the stage
  void onExit() override;
  ~mainAd() override;

  bool isBusy() const { return busy_; }
  bool isShown() const { return exit_.isShown(); }  // the exit dialog
  bool isPolicyShown() const { return policyShown_; }
  int getThumbIndex() const { return thumbIndex_; }
  int getRow() const { return exit_.getRow(); }
  engine::Node* getRoot() const { return root_; }
  engine::Node* getExitRoot() const { return exit_.getRoot(); }
  engine::Node* getExitText() const { return exit_.getText(); }
  engine::Sprite* getAd() const { return ad_; }
  engine::Sprite* getNewImg() const { return newImg_; }
  engine::Node* getPrivacyBtn() const { return privacyBtn_; }

 private:
  engine::Node* child(engine::Node* parent, const char* name) const;
  void after(float seconds, std::function<void()> step);
  bool adUp() const;
  bool canTouch();
  void closeAd(bool openPromotedApp);
  void openPrivacy();
  void closePrivacy();

  engine::Menu* parentMenu_ = nullptr;
  bool exitImageReady_ = false;
  bool adImageReady_ = false;
  bool thumbReady_ = false;
  bool rule0On_ = false;
  bool rule1On_ = true;
  int useCase_ = 0, load_ = 0, show_ = 0;
  std::array<std::string, 4> newAppIds_;
  std::string promoAppId_, thumbUrl_, promoImageUrl_;
  int thumbIndex_ = 0;
  int thumbSize_ = 150;
  bool busy_ = false;
  bool policyShown_ = true;

  engine::Node* root_ = nullptr;
  engine::Timeline* timeline_ = nullptr;
  engine::Sprite* ad_ = nullptr;
  engine::Node* adCross_ = nullptr;
  engine::Sprite* newImg_ = nullptr;
  engine::Node* newAppImages_ = nullptr;
  engine::Node* privacyBtn_ = nullptr;
  engine::Node* modalCross_ = nullptr;
  engine::Node* link_ = nullptr;
  engine::Node* btnOk_ = nullptr;

  ExitDialog exit_{*this, "mainAd",
                   [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); }};
};

}  // namespace game
