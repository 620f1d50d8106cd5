/*
 * Draws triangle lists through an SDL_Renderer, onto a memory surface or into a window. Vertices
 * are scaled from design points to output pixels with y flipped, culled, and handed to
 * SDL_RenderGeometry; textures are uploaded on first use and cached on the Texture itself. A
 * shared Life record tells those cached handles whether their renderer still exists. A frame runs
 * from beginFrame through draws and overlay to endFrame, and any readPixels must come before
 * present, which gives the frame up.
 */
#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>

#include <cassert>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/GeometryCull.h"
#include "engine/render/Texture.h"

namespace engine {

// Owned jointly by the backend and each texture handle it made, so a handle destroyed after the
// backend can still ask whether the renderer exists.
struct SdlRenderBackend::Life {
  SDL_Renderer* renderer = nullptr;  // null once the backend is gone
};

namespace {

// An SDL_Texture uploaded from a Texture's pixels, tied to one renderer.
struct SdlTextureHandle : Texture::BackendHandle {
  // Holding a share also keeps the record's address from being reused, so comparing pointers in
  // textureFor cannot mistake a new backend for a dead one.
  std::shared_ptr<SdlRenderBackend::Life> life;
  SDL_Texture* texture = nullptr;
  ~SdlTextureHandle() override {
    // SDL_DestroyRenderer frees its textures; only destroy while the renderer lives.
    if (life->renderer && texture) SDL_DestroyTexture(texture);
  }
};

// A handle made by another backend is replaced, so a texture drawn by two backends in turn is
// uploaded again at each change. `linear` takes effect only at upload; a cached texture keeps its
// scale mode.
SDL_Texture* textureFor(const Texture& texture, const std::shared_ptr<SdlRenderBackend::Life>& life,
                        bool linear) {
  auto* handle = dynamic_cast<SdlTextureHandle*>(texture.getBackendHandle());
  // The cached texture may be null: a failed upload is remembered, so it is neither retried nor
  // logged on each draw.
  if (handle && handle->life == life) return handle->texture;
  int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
  // SDL_UpdateTexture will read w * 4 bytes for each of h rows, so a shorter buffer must stop
  // here. Nothing is cached in this case, and a later draw checks again.
  if (w <= 0 || h <= 0 || texture.getPixels().size() < std::size_t(w) * h * 4) return nullptr;
  auto fresh = std::make_unique<SdlTextureHandle>();
  fresh->life = life;
  fresh->texture = SDL_CreateTexture(life->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!fresh->texture) {
    logError("render: cannot upload texture %s (%dx%d): %s", texture.getName().c_str(), w, h, SDL_GetError());
  } else {
    SDL_UpdateTexture(fresh->texture, nullptr, texture.getPixels().data(), w * 4);
    SDL_SetTextureScaleMode(fresh->texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  // Taken before the handle is moved away, after which fresh is empty.
  SDL_Texture* result = fresh->texture;
  // The handle slot is a cache of the backend, not part of the image's value.
  const_cast<Texture&>(texture).setBackendHandle(std::move(fresh));
  return result;
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createOffscreen(int width, int height) {
  if (width <= 0 || height <= 0) {
    logError("render: bad offscreen frame size %dx%d", width, height);
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    logError("render: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
    return nullptr;
  }
  // The software renderer draws straight into the surface, which must therefore outlive it; the
  // backend takes over both.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    logError("render: cannot create the software renderer: %s", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, surface, false));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createForWindow(SDL_Window* window) {
  assert(window && "createForWindow needs a window");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  // Falls back to software drawing where no accelerated renderer can be had.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    logError("render: cannot create a renderer for the window: %s", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, nullptr, true));
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface, bool windowed)
    : renderer_(renderer), surface_(surface), windowed_(windowed), life_(std::make_shared<Life>()) {
  life_->renderer = renderer;
  SDL_RendererInfo info;
  // A failed query counts as software, and info is then not read. A wrong guess costs only more
  // draw calls for additive draws.
  software_ = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  updateFrameSize();
}

SdlRenderBackend::~SdlRenderBackend() {
  // Cleared first, so handles that outlive the backend leave their textures alone:
  // SDL_DestroyRenderer frees those. The surface goes last because the renderer draws into it.
  life_->renderer = nullptr;
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Runs again at every beginFrame, so a resized window is picked up between frames. The axes scale
// separately: a design width of 480 on an output 960 pixels wide gives scaleX_ 2. If SDL reports
// no usable size, the surface's own is used, or 1x1 for a window.
void SdlRenderBackend::updateFrameSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    w = surface_ ? surface_->w : 1;
    h = surface_ ? surface_->h : 1;
  }
  frameW_ = w;
  frameH_ = h;
  scaleX_ = design_.width > 0 ? float(w) / design_.width : 1.0f;
  scaleY_ = design_.height > 0 ? float(h) / design_.height : 1.0f;
}

int SdlRenderBackend::frameWidth() const { return frameW_; }
int SdlRenderBackend::frameHeight() const { return frameH_; }

void SdlRenderBackend::beginFrame(Color4B clear) {
  updateFrameSize();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
  frameDrawn_ = false;
}

void SdlRenderBackend::execute(const DrawCommand& command) {
  drawTriangles(command.vertices.data(), command.vertices.size(), command.texture, command.additive);
}

// Passes each run in place, sparing the copy that the base class makes for every item.
void SdlRenderBackend::executeList(const DrawList& list) {
  for (const DrawItem& item : list.items)
    drawTriangles(list.vertices.data() + item.first, item.count, item.texture, item.additive);
}

void SdlRenderBackend::drawTriangles(const Vertex* vertices, std::size_t count, const Texture* source,
                                     bool additive) {
  if (count < 3) return;
  SDL_Texture* texture = nullptr;
  if (source) {
    // Textures are sampled linearly in a window and by nearest pixel offscreen.
    texture = textureFor(*source, life_, windowed_);
    // Skips the draw, since going on with a null texture would paint plain coloured triangles.
    if (!texture) return;
  }
  SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  // SDL takes the blend mode from the texture when there is one and from the renderer otherwise,
  // so both are set.
  if (texture) SDL_SetTextureBlendMode(texture, blend);
  SDL_SetRenderDrawBlendMode(renderer_, blend);

  scratch_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    SDL_Vertex& out = scratch_[i];
    out.position.x = v.position.x * scaleX_;
    // Design space has y up and SDL has y down: with a design height of 320 and a scale of 2, y
    // 320 lands on row 0 and y 0 on row 640.
    out.position.y = (design_.height - v.position.y) * scaleY_;
    out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
    out.tex_coord.x = v.uv.x;
    out.tex_coord.y = v.uv.y;
  }
  // Culling compares against the frame size in pixels, so it has to follow the scaling. Only the
  // first `drawn` vertices of scratch_ are used from here on.
  int drawn = int(cullTriangles(scratch_, float(frameW_), float(frameH_),
                                [](const SDL_Vertex& v) { return std::pair(v.position.x, v.position.y); }));
  // SDL's software renderer turns a rectangle of two triangles into a rectangle fill or
  // copy that ignores additive blending; single triangles keep it.
  int step = additive && software_ ? 3 : drawn;
  for (int first = 0; first < drawn; first += step) {
    if (SDL_RenderGeometry(renderer_, texture, scratch_.data() + first, step, nullptr, 0) != 0) {
      logError("render: draw failed: %s", SDL_GetError());
      // Gives up the rest of this draw only; the list's later draws are still tried.
      return;
    }
  }
}

void SdlRenderBackend::overlay(Color4B color) {
  if (color.a == 0) return;
  // Blends over what is already drawn, so the overlay has to follow the draws it should cover.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(renderer_, nullptr);
}

void SdlRenderBackend::endFrame() {
  // SDL may hold draws in a queue; the flush carries them out before the frame is marked as drawn.
  SDL_RenderFlush(renderer_);
  frameDrawn_ = true;
}

bool SdlRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  // Succeeds only between endFrame and the next present or beginFrame. If SDL fails later on, rgba
  // comes back empty although width and height are already set.
  if (!frameDrawn_) return false;
  width = frameW_;
  height = frameH_;
  rgba.assign(std::size_t(width) * height * 4, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
    logError("render: cannot read the frame back: %s", SDL_GetError());
    rgba.clear();
    return false;
  }
  return true;
}

void SdlRenderBackend::present() {
  // An offscreen backend has nothing to present, and its frame stays readable.
  if (!windowed_ || !frameDrawn_) return;
  SDL_RenderPresent(renderer_);
  frameDrawn_ = false;  // the back buffer is undefined after a present
}

}  // namespace engine
