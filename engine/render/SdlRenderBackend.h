#pragma once
// Executes draw commands with SDL2's renderer: into a window, or offscreen into a
// software-rendered surface of the frame size (needs no display). Design points are
// stretched to the frame by exact fit, y flipped.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {

class SdlRenderBackend : public RenderBackend {
 public:
  // Null (with an error logged) when SDL cannot create the surface or renderer.
  static std::unique_ptr<SdlRenderBackend> createOffscreen(int width, int height);
  // Draws into the window's renderer (accelerated when available, else software).
  static std::unique_ptr<SdlRenderBackend> createForWindow(SDL_Window* window);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  void setDesignSize(Size design) { design_ = design; }
  Size getDesignSize() const { return design_; }
  // The frame in pixels; in a window it follows the window's drawable size.
  int frameWidth() const;
  int frameHeight() const;

  void beginFrame(Color4B clear) override;
  void execute(const DrawCommand& command) override;
  void executeList(const DrawList& list) override;
  void overlay(Color4B color) override;
  void endFrame() override;
  // Reads the frame drawn since the last present (window) or the surface (offscreen).
  bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
  // Shows the drawn frame in the window; nothing offscreen. Call after captures ran.
  void present();

  SDL_Renderer* sdlRenderer() const { return renderer_; }  // for benchmarks and tests

  struct Life;  // shared with texture handles so they never outlive the renderer

 private:
  SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface, bool windowed);
  void updateFrameSize();
  void drawTriangles(const Vertex* vertices, std::size_t count, const Texture* texture, bool additive);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen only; owned
  bool windowed_ = false;
  bool software_ = false;
  bool frameDrawn_ = false;
  Size design_{960, 640};
  int frameW_ = 0, frameH_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
  std::shared_ptr<Life> life_;
  std::vector<SDL_Vertex> scratch_;
};

}  // namespace engine
