#pragma once
// The game's application object: the engine calls these hooks at launch and when the
// app moves between background and foreground.
namespace engine {

// Bits of the rendering surface the application asks for before it is created.
struct GLContextAttrs {
  int red = 8, green = 8, blue = 8, alpha = 8;
  int depth = 24, stencil = 8;
};

class Application {
 public:
  virtual ~Application() = default;

  virtual void initGLContextAttrs() {}               // before the rendering surface exists
  virtual bool applicationDidFinishLaunching() = 0;  // false aborts the launch
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  static void setGLContextAttrs(const GLContextAttrs& attrs) { attrs_() = attrs; }
  static GLContextAttrs getGLContextAttrs() { return attrs_(); }

 private:
  static GLContextAttrs& attrs_() {
    static GLContextAttrs attrs;
    return attrs;
  }
};

}  // namespace engine
