#pragma once
// The exit-confirmation dialog that the exit menu and the main-menu overlay show for the
// back key. It loads one of two layouts ("exitMenu.csb" with yes and no, "exitMenuLand.csb"
// with rate-us and two of the maker's apps as well), keeps the back-key listener, slides in
// and out with the banner and scene touch around it, and answers its buttons. It is a member
// of the layer that owns it: that layer hosts the layout and the dialog's delayed steps.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/events/EventListenerKeyboard.h"
#include "game/ads/PromotionRules.h"

namespace engine {
class Event;
class Menu;
class Node;
class Sprite;
class Timeline;
enum class KeyCode;
}  // namespace engine

namespace game {

class loadAd;

class ExitDialog {
 public:
  static constexpr const char* kPlainFile = "exitMenu.csb";
  static constexpr const char* kWideFile = "exitMenuLand.csb";

  // How "isOnMain" is kept: read once when attached, or read again at every close (for an
  // owner that is built before the main menu marks itself as the main screen).
  enum class MainKey { ReadOnce, ReadAtClose };

  using KeyHandler = std::function<void(engine::KeyCode, engine::Event*)>;

  // who names the owner in log lines; onKey receives every key release while listening.
  ExitDialog(loadAd& owner, const char* who, KeyHandler onKey);
  ~ExitDialog();  // lets go of the key listener
  ExitDialog(const ExitDialog&) = delete;
  ExitDialog& operator=(const ExitDialog&) = delete;

  // menu (may be null) is disabled while the dialog is open; layer (may be null) is the
  // owning scene layer, fitted around the banner. Reads "isOnMain" and "isOnLoading".
  void attach(engine::Menu* menu, engine::Node* layer, MainKey mainKey);

  // "showAd" and the layer fitted around the banner; on the main menu or the loading
  // screen "hideAd" follows and the layer keeps its full height.
  void fitBanner();

  // The plain layout, hidden: "Sprite_1" moved up 80 points, "yes" and "no".
  void loadPlain();
  // The wide layout from the stored exit file and icon sheet, hidden, with the key listener
  // registered. False when it cannot be used (no layout file, no icon sheet): then no
  // layout is left loaded and the caller loads the plain one.
  bool loadWide();

  void listenForKeys();  // key releases go to onKey from now on (fixed priority 3)
  void resumeKeys();     // the owner entered the stage: listen again if listening was asked for
  void stopKeys();       // the owner left the stage

  void toggle();  // the back key: open a closed dialog, close an open one (nothing without a layout)
  void open();
  void close();                    // the close sequence; scene touch comes back 0.5 s later
  void press(engine::Vec2 world);  // the button under the touch, if any; for an open dialog
  void markClosed() { shown_ = false; }

  bool isShown() const { return shown_; }
  int getRow() const { return row_; }
  bool isWideLayout() const { return exitAd0_ != nullptr; }
  engine::Node* getRoot() const { return root_; }
  engine::Node* getText() const { return text_; }
  engine::Sprite* getExitAd(int index) const { return index == 0 ? exitAd0_ : exitAd1_; }
  const promo::ExitFile& getExitFile() const { return exitFile_; }

 private:
  bool loadLayout(const char* fileName);  // root and timeline, placed and paused at frame 0
  bool showIcons(const std::string& imagePath);
  void unload();
  void closeThenOpenStore(const std::string& id, const char* what);

  loadAd& owner_;
  const char* who_;
  KeyHandler onKey_;
  engine::Menu* parentMenu_ = nullptr;
  engine::Node* parentLayer_ = nullptr;
  MainKey mainKey_ = MainKey::ReadOnce;
  bool isOnMain_ = false;
  bool isOnLoading_ = false;
  bool shown_ = false;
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
