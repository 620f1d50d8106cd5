/*
 * Writes RGBA bytes as a PNG in two steps: encode to a uniquely named temporary, then rename it
 * over the target. The encoder is built on either libspng or SDL_image, with the same contract:
 * false and a reason on failure, and no cleanup of the partial file. writePng checks the
 * dimensions against the buffer before either encoder reads it, and removes the temporary when
 * encoding or renaming fails.
 */
#include "engine/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#ifdef MOX_HAVE_SPNG
#include <spng.h>
#endif

namespace engine {
namespace {

// Returns false in every case, so a failing step can report and leave in one statement; a null
// error just drops the text.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

#ifdef MOX_HAVE_SPNG
// The fastest zlib level and the "up" filter: these files are photos of the screen, so
// a few percent of size are not worth several times the time.
bool encodeToFile(const std::string& temp, const std::vector<std::uint8_t>& rgba, int width, int height,
                  std::string& error) {
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    error = "cannot create the file";
    return false;
  }
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_ihdr header{};
  header.width = std::uint32_t(width);
  header.height = std::uint32_t(height);
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  // Each later step runs only while status is still zero, so the first failure is the one reported
  // and a null context never reaches an option call.
  int status = ctx ? 0 : SPNG_EMEM;
  if (status == 0) status = spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
  if (status == 0) status = spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
  if (status == 0) status = spng_set_png_file(ctx, out);
  if (status == 0) status = spng_set_ihdr(ctx, &header);
  if (status == 0)
    status = spng_encode_image(ctx, rgba.data(), std::size_t(width) * height * 4, SPNG_FMT_PNG,
                               SPNG_ENCODE_FINALIZE);
  spng_ctx_free(ctx);
  // Closing flushes buffered bytes, so a full disk may show up only here; its result therefore
  // counts towards success.
  bool closed = std::fclose(out) == 0;
  if (status != 0 || !closed) {
    error = status != 0 ? spng_strerror(status) : "cannot finish the file";
    return false;
  }
  return true;
}
#else
bool encodeToFile(const std::string& temp, const std::vector<std::uint8_t>& rgba, int width, int height,
                  std::string& error) {
  // The surface borrows the pixels without copying them, so rgba must outlive it, and freeing the
  // surface leaves them alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width,
                                                            height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("cannot wrap the pixels: ") + SDL_GetError();
    return false;
  }
  int saved = IMG_SavePNG(surface, temp.c_str());
  SDL_FreeSurface(surface);
  if (saved != 0) error = IMG_GetError();
  return saved == 0;
}
#endif

}  // namespace

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
  if (path.empty()) return fail(error, "empty file name");
  // A 2x2 image needs 16 bytes; a longer buffer is accepted and its surplus ignored.
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) {
    return fail(error, "bad image size " + std::to_string(width) + "x" + std::to_string(height));
  }
  // Unique per process and call, so concurrent writers (workers too) never share a temporary.
  static std::atomic<unsigned> counter{0};
  // Staying in the target's directory keeps the rename within one filesystem, where it can replace
  // the target in a single step.
  std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  std::string why;
  if (!encodeToFile(temp, rgba, width, height, why)) {
    std::remove(temp.c_str());
    return fail(error, "cannot write " + path + ": " + why);
  }
  std::error_code ec;
  // The error_code overload reports a failure here instead of throwing, so the temporary can still
  // be removed.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    return fail(error, "cannot move the image to " + path + ": " + ec.message());
  }
  return true;
}

}  // namespace engine
