#pragma once
// The exit-confirmation layer that levels and the photo scene add on top of themselves.
// Hidden until the back key is released; then it slides in and asks whether to quit,
// with a rate-us button and two of the maker's apps when the exit file and its icon sheet
// have been fetched (wide layout), or only yes and no (plain layout). The back key again,
// or "no", slides it out; "yes" ends the main loop and the process with status 0.
#include <string>

#include "engine/core/Ref.h"
#include "engine/events/EventListenerKeyboard.h"
#include "game/ads/PromotionRules.h"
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

class exitMenu : public loadAd {
 public:
  static constexpr const char* kPlainFile = "exitMenu.csb";
  static constexpr const char* kWideFile = "exitMenuLand.csb";

  // What levels and the photo scene call: menu is disabled while the dialog is open (may be
  // null), layer is the owning scene layer. Autoreleased, or null when building fails.
  static exitMenu* createExitMenu(engine::Menu* menu, engine::Node* layer);
  static exitMenu* create(engine::Menu* menu, engine::Node* layer);
  using loadAd::init;
  bool init(engine::Menu* menu, engine::Node* layer);

  void loadDefault();  // the plain layout; the dialog answers at once
  void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);
  void onKeyReleased(engine::KeyCode key, engine::Event* event);  // back and backspace
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);  // never claims the touch
  void exitEventHandler(engine::Ref* sender) {}                   // does nothing

  void onEnter() override;  // the key listener lives while the layer is on the stage
  void onExit() override;
  ~exitMenu() override;

  bool isShown() const { return isShown_; }
  bool isBusy() const { return busy_; }
  int getRow() const { return row_; }
  bool isWideLayout() const { return exitAd0_ != nullptr; }
  engine::Node* getRoot() const { return root_; }
  engine::Node* getText() const { return text_; }
  engine::Sprite* getExitAd(int index) const { return index == 0 ? exitAd0_ : exitAd1_; }
  const promo::ExitFile& getExitFile() const { return exitFile_; }

 protected:
  exitMenu() = default;

 private:
  bool loadLayout(const char* fileName);  // root and timeline, placed and paused at frame 0
  void takePlainHandles();
  void registerKeyListener();
  void removeKeyListener();
  void open();
  void closeSequence();
  void openStoreAfterClose(const std::string& id);

  engine::Menu* parentMenu_ = nullptr;
  engine::Node* parentLayer_ = nullptr;
  bool isShown_ = false;
  bool isOnMain_ = false;
  bool isOnLoading_ = false;
  bool exitImageReady_ = false;
  bool busy_ = false;
  int row_ = 0;
  engine::Node* root_ = nullptr;
  engine::Timeline* timeline_ = nullptr;
  engine::Node* text_ = nullptr;
  engine::Node* yes_ = nullptr;
  engine::Node* no_ = nullptr;
  engine::Node* rateus_ = nullptr;
  engine::Sprite* exitAd0_ = nullptr;
  engine::Sprite* exitAd1_ = nullptr;
  engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
  bool keyListenerWanted_ = false;
  promo::ExitFile exitFile_;
};

}  // namespace game
