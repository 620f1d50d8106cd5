#pragma once
// The exit-confirmation layer that levels and the photo scene add on top of themselves.
// Hidden until the back key is released; then it slides in and asks whether to quit,
// with a rate-us button and two of the maker's apps when the exit file and its icon sheet
// have been fetched (wide layout), or only yes and no (plain layout). The back key again,
// or "no", slides it out; "yes" ends the main loop and the process with status 0.
#include "game/ads/ExitDialog.h"
#include "game/ads/PromotionRules.h"
#include "game/toolkit/loadAd.h"

namespace engine {
class Event;
class HttpClient;
class Menu;
class Sprite;
class Touch;
struct HttpResponse;
enum class KeyCode;
}  // namespace engine

namespace game {

class exitMenu : public loadAd {
 public:
  static constexpr const char* kPlainFile = ExitDialog::kPlainFile;
  static constexpr const char* kWideFile = ExitDialog::kWideFile;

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

  bool isShown() const { return dialog_.isShown(); }
  bool isBusy() const { return busy_; }
  int getRow() const { return dialog_.getRow(); }
  bool isWideLayout() const { return dialog_.isWideLayout(); }
  engine::Node* getRoot() const { return dialog_.getRoot(); }
  engine::Node* getText() const { return dialog_.getText(); }
  engine::Sprite* getExitAd(int index) const { return dialog_.getExitAd(index); }
  const promo::ExitFile& getExitFile() const { return dialog_.getExitFile(); }

 protected:
  exitMenu() = default;
  template <class T, class... Args>
  friend T* createWithBuildStep(Args&&... args);

 private:
  bool exitImageReady_ = false;
  bool busy_ = false;
  ExitDialog dialog_{*this, "exitMenu",
                     [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); }};
};

}  // namespace game
