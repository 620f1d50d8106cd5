#pragma once
// The peer figure: the same triangles drawn with raw SDL calls (textures uploaded once,
// one SDL_RenderGeometry per command) on a software renderer of the same frame size.
#include <map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace bench {

class RawSdlReplay {
 public:
  RawSdlReplay(int width, int height, engine::Size design);
  ~RawSdlReplay();
  RawSdlReplay(const RawSdlReplay&) = delete;
  RawSdlReplay& operator=(const RawSdlReplay&) = delete;

  // Uploads what the commands sample; call once before timing draw().
  void prepare(const std::vector<engine::DrawCommand>& commands);
  void draw(const std::vector<engine::DrawCommand>& commands, engine::Color4B overlay);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  engine::Size design_;
  int width_, height_;
  std::map<const engine::Texture*, SDL_Texture*> textures_;
};

}  // namespace bench
