/*
 * Records a frame's draws and rasterises them only when the frame ends. beginFrame empties the
 * lists, the draw calls append ops in painting order, and endFrame has each band of rows replay
 * the ops through drawBand. Vertices are converted to frame pixels as they are recorded, so a
 * design size set in mid-frame affects only later draws. Bands write separate rows of pixels_ and
 * only read the shared lists, so they need no locks.
 */
#include "engine/render/SoftwareRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/GeometryCull.h"
#include "engine/render/Texture.h"
#include "engine/render/TriangleRaster.h"

namespace engine {
namespace {
constexpr int kMaxFrameSide = 8192;
}  // namespace

std::unique_ptr<SoftwareRenderBackend> SoftwareRenderBackend::create(int width, int height,
                                                                     WorkerPool* workers) {
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
    logError("render: bad software frame size %dx%d", width, height);
    return nullptr;
  }
  return std::unique_ptr<SoftwareRenderBackend>(new SoftwareRenderBackend(width, height, workers));
}

SoftwareRenderBackend::SoftwareRenderBackend(int width, int height, WorkerPool* workers)
    : width_(width), height_(height), workers_(workers) {}

void SoftwareRenderBackend::beginFrame(Color4B clear) {
  // The frame's memory is taken at the first draw: a headless run may never draw.
  if (pixels_.empty()) pixels_.resize(std::size_t(width_) * height_);
  // The colour is only stored here; each band fills its own rows with it. endFrame writes through
  // pixels_, so a beginFrame must come before it.
  clear_ = clear;
  vertices_.clear();
  ops_.clear();
  frameDrawn_ = false;
}

void SoftwareRenderBackend::add(const Vertex* vertices, std::size_t count, const Texture* texture,
                                bool additive) {
  if (count < 3) return;
  // An image without texels has nothing to sample: the rasteriser clamps texel indexes to size -
  // 1, which would be -1 here.
  if (texture && (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)) return;
  // With a 480x320 frame and a 960x640 design both scales are 0.5, so the point (100, 600) lands
  // at (50, 20), near the top.
  const float sx = float(width_) / design_.width, sy = float(height_) / design_.height;
  scratch_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    Vertex v = vertices[i];
    v.position = Vec2(v.position.x * sx, (design_.height - v.position.y) * sy);
    scratch_.push_back(v);
  }
  const std::size_t kept = cullTriangles(scratch_, float(width_), float(height_), [](const Vertex& v) {
    return std::pair(v.position.x, v.position.y);
  });
  const std::size_t first = vertices_.size();
  vertices_.insert(vertices_.end(), scratch_.begin(), scratch_.begin() + std::ptrdiff_t(kept));
  if (kept == 0) return;
  Op op;
  op.texture = texture;
  op.additive = additive;
  // An offset rather than a pointer, because later draws grow vertices_ and may move its storage.
  op.first = std::uint32_t(first);
  op.count = std::uint32_t(kept);
  float minY = INFINITY, maxY = -INFINITY;
  for (std::size_t i = first; i < first + kept; ++i) {
    minY = std::min(minY, vertices_[i].position.y);
    maxY = std::max(maxY, vertices_[i].position.y);
  }
  // A half-open row range with a row to spare on each side, clipped to the frame: y from 10.2 to
  // 20.5 gives rows 9 up to, but not including, 22.
  op.minRow = std::max(0, int(std::floor(minY)) - 1);
  op.maxRow = std::min(height_, int(std::ceil(maxY)) + 1);
  ops_.push_back(op);
}

void SoftwareRenderBackend::execute(const DrawCommand& command) {
  add(command.vertices.data(), command.vertices.size(), command.texture, command.additive);
}

void SoftwareRenderBackend::executeList(const DrawList& list) {
  for (const DrawItem& item : list.items)
    add(list.vertices.data() + item.first, item.count, item.texture, item.additive);
}

void SoftwareRenderBackend::overlay(Color4B color) {
  if (color.a == 0) return;
  Op op;
  op.isOverlay = true;
  op.overlay = color;
  op.minRow = 0;
  op.maxRow = height_;
  ops_.push_back(op);
}

void SoftwareRenderBackend::drawBand(int rowBegin, int rowEnd) {
  RasterTarget target{pixels_.data(), width_, height_, rowBegin, rowEnd};
  rasterClear(target, clear_);
  for (const Op& op : ops_) {
    if (op.maxRow <= rowBegin || op.minRow >= rowEnd) continue;
    if (op.isOverlay) {
      rasterOverlay(target, op.overlay);
      continue;
    }
    RasterTexture texture;
    if (op.texture) {
      texture.texels = op.texture->getPixels().data();
      texture.width = op.texture->getPixelsWide();
      texture.height = op.texture->getPixelsHigh();
    }
    const Vertex* v = vertices_.data() + op.first;
    for (std::uint32_t i = 0; i + 3 <= op.count; i += 3)
      rasterTriangle(target, v[i], v[i + 1], v[i + 2], texture, op.additive);
  }
}

void SoftwareRenderBackend::endFrame() {
  // Bands of 16 rows or more, a few per thread so uneven bands even out.
  const int threads = workers_ ? workers_->threadCount() + 1 : 1;
  // With three workers there are 4 threads and so 12 bands; 640 rows then make eleven bands of 54
  // and a last one of 46. A frame under 32 rows is a single band.
  const int bands = std::clamp(threads * 3, 1, std::max(1, height_ / 16));
  const int rowsPerBand = (height_ + bands - 1) / bands;
  std::vector<WorkerPool::Task> tasks;
  tasks.reserve(std::size_t(bands));
  for (int row = 0; row < height_; row += rowsPerBand) {
    const int end = std::min(height_, row + rowsPerBand);
    tasks.push_back([this, row, end] { drawBand(row, end); });
  }
  // The tasks live in this call and the frame is marked drawn right after, so runAll must not
  // return before every band is done.
  if (workers_)
    workers_->runAll(tasks);
  else
    for (WorkerPool::Task& task : tasks) task();
  frameDrawn_ = true;
}

bool SoftwareRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!frameDrawn_) return false;
  width = width_;
  height = height_;
  rgba.resize(pixels_.size() * 4);
  // Each pixel word has red in its low byte, so on a little-endian machine a plain copy gives
  // bytes in RGBA order.
  std::memcpy(rgba.data(), pixels_.data(), rgba.size());
  return true;
}

}  // namespace engine
