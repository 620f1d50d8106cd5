#include "engine/render/ImageDecoder.h"

#ifdef MOX_HAVE_SPNG
#include <spng.h>

#include <fstream>
#include <iterator>
#endif

namespace engine {

#ifdef MOX_HAVE_SPNG

bool haveSpngDecoder() { return true; }

DecodedImagePtr decodeImageWithSpng(const std::string& fullPath, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return nullptr;
  }
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Every chunk's CRC is still checked; the zlib stream's own checksum over the same
  // bytes only costs time.
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
  if (!ctx) {
    error = "out of memory";
    return nullptr;
  }
  struct Free {
    spng_ctx* ctx;
    ~Free() { spng_ctx_free(ctx); }
  } freeCtx{ctx};
  // The header is checked before anything the size of the image is allocated.
  spng_set_image_limits(ctx, kMaxImageSide, kMaxImageSide);
  spng_set_png_buffer(ctx, file.data(), file.size());
  spng_ihdr header{};
  int status = spng_get_ihdr(ctx, &header);
  std::size_t size = 0;
  if (status == 0) status = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
  if (status != 0) {
    error = spng_strerror(status);
    return nullptr;
  }
  auto image = std::make_shared<DecodedImage>();
  image->width = int(header.width);
  image->height = int(header.height);
  image->rgba.resize(size);
  status = spng_decode_image(ctx, image->rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (status != 0) {
    error = spng_strerror(status);
    return nullptr;
  }
  return image;
}

#else

bool haveSpngDecoder() { return false; }

DecodedImagePtr decodeImageWithSpng(const std::string&, std::string& error) {
  error = "built without libspng";
  return nullptr;
}

#endif

}  // namespace engine
