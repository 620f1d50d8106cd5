/*
 * Replays draw commands through SDL's software renderer into a surface held in memory. prepare()
 * makes one SDL texture for each engine texture, and draw() converts the vertices to screen space,
 * issues the geometry and blends the overlay last. Textures must be prepared first, since draw()
 * skips commands whose texture has no SDL copy.
 */
#include "bench/game/RawSdlReplay.h"

#include <SDL.h>

#include "engine/render/Texture.h"

namespace bench {

RawSdlReplay::RawSdlReplay(int width, int height, engine::Size design)
    : design_(design), width_(width), height_(height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

RawSdlReplay::~RawSdlReplay() {
  // The renderer draws into surface_, so it has to go before the surface.
  SDL_DestroyRenderer(renderer_);  // frees its textures
  SDL_FreeSurface(surface_);
}

void RawSdlReplay::prepare(const std::vector<engine::DrawCommand>& commands) {
  for (const engine::DrawCommand& c : commands) {
    if (!c.texture || textures_.count(c.texture)) continue;
    int w = c.texture->getPixelsWide(), h = c.texture->getPixelsHigh();
    // RGBA32 means R, G, B, A in byte order on any endianness, so the pixels upload without
    // conversion.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) SDL_UpdateTexture(t, nullptr, c.texture->getPixels().data(), w * 4);
    // A failed creation is stored as null too, so later calls do not retry it.
    textures_[c.texture] = t;
  }
}

void RawSdlReplay::draw(const std::vector<engine::DrawCommand>& commands, engine::Color4B overlay) {
  const float sx = float(width_) / design_.width, sy = float(height_) / design_.height;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  std::vector<SDL_Vertex> vertices;
  for (const engine::DrawCommand& c : commands) {
    SDL_Texture* texture = c.texture ? textures_[c.texture] : nullptr;
    if (c.texture && !texture) continue;
    SDL_BlendMode blend = c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // Textured geometry blends by the texture's mode and untextured geometry by the renderer's
    // draw mode, so both are set.
    if (texture) SDL_SetTextureBlendMode(texture, blend);
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    vertices.resize(c.vertices.size());
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
      const engine::Vertex& v = c.vertices[i];
      vertices[i] = SDL_Vertex{{v.position.x * sx, (design_.height - v.position.y) * sy},
                               {v.color.r, v.color.g, v.color.b, v.color.a},
                               {v.uv.x, v.uv.y}};
    }
    // Rounds down to whole triangles: 8 vertices give 8 / 3 * 3 = 6.
    SDL_RenderGeometry(renderer_, texture, vertices.data(), int(vertices.size() / 3 * 3), nullptr, 0);
  }
  if (overlay.a > 0) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, overlay.r, overlay.g, overlay.b, overlay.a);
    SDL_RenderFillRect(renderer_, nullptr);
  }
  // SDL may queue render commands; flushing makes the drawing happen inside this call, where a
  // caller's timing includes it.
  SDL_RenderFlush(renderer_);
}

}  // namespace bench
