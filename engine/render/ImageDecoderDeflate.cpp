// PNG decoding for the common case (8 bits a channel, not interlaced: grey, grey and
// alpha, RGB, RGBA, palette), with the image data inflated by libdeflate in one piece.
// Our placeholder images are large flat areas that zlib's streaming inflate crawls
// through; libdeflate inflates a full-screen one in a tenth of a millisecond instead of
// five. Every chunk's CRC is checked, like libspng does. Anything else is left to libspng.
#include "engine/render/ImageDecoder.h"

#ifdef MOX_HAVE_LIBDEFLATE
#include <libdeflate.h>

#include <cstring>
#include <fstream>
#include <iterator>
#endif

namespace engine {

#ifdef MOX_HAVE_LIBDEFLATE

namespace {

std::uint32_t be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One per thread: the decoders run on workers.
libdeflate_decompressor* decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> mine(
      libdeflate_alloc_decompressor());
  return mine.get();
}

int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// line[i] += above[i]: the rows never overlap, which lets the compiler use vector adds.
void addRow(unsigned char* __restrict line, const unsigned char* __restrict above, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) line[i] = (unsigned char)(line[i] + above[i]);
}

// Undoes the row filters in place; false on an unknown filter type.
bool unfilter(unsigned char* raw, std::size_t rowBytes, int height, int bpp) {
  unsigned char* previous = nullptr;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = raw + std::size_t(y) * (rowBytes + 1);
    const int type = row[0];
    unsigned char* line = row + 1;
    switch (type) {
      case 0:
        break;
      case 1:
        for (std::size_t i = std::size_t(bpp); i < rowBytes; ++i)
          line[i] = (unsigned char)(line[i] + line[i - bpp]);
        break;
      case 2:
        if (previous) addRow(line, previous, rowBytes);
        break;
      case 3:
        for (std::size_t i = 0; i < rowBytes; ++i) {
          const int left = i >= std::size_t(bpp) ? line[i - bpp] : 0, up = previous ? previous[i] : 0;
          line[i] = (unsigned char)(line[i] + (left + up) / 2);
        }
        break;
      case 4:
        for (std::size_t i = 0; i < rowBytes; ++i) {
          const int left = i >= std::size_t(bpp) ? line[i - bpp] : 0, up = previous ? previous[i] : 0;
          const int corner = previous && i >= std::size_t(bpp) ? previous[i - bpp] : 0;
          line[i] = (unsigned char)(line[i] + paeth(left, up, corner));
        }
        break;
      default:
        return false;
    }
    previous = line;
  }
  return true;
}

}  // namespace

bool haveDeflateDecoder() { return true; }

DecodedImagePtr decodePngWithDeflate(const std::string& fullPath, std::string& error, bool& unsupported) {
  unsupported = false;
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return nullptr;
  }
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
    error = "not a PNG file";
    return nullptr;
  }
  std::uint32_t width = 0, height = 0;
  int colourType = -1;
  std::vector<unsigned char> data, palette, transparency;
  bool ended = false;
  for (std::size_t at = 8; !ended;) {
    if (file.size() - at < 12) {
      error = "the file ends inside a chunk";
      return nullptr;
    }
    const std::uint32_t length = be32(&file[at]);
    if (length > file.size() - at - 12) {
      error = "a chunk runs past the end of the file";
      return nullptr;
    }
    const unsigned char* type = &file[at + 4];
    const unsigned char* body = &file[at + 8];
    if (libdeflate_crc32(0, type, length + 4) != be32(body + length)) {
      error = "a chunk's CRC does not match";
      return nullptr;
    }
    const bool first = at == 8;
    at += 12 + std::size_t(length);
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (!first || length != 13) {
        error = "a bad header chunk";
        return nullptr;
      }
      width = be32(body);
      height = be32(body + 4);
      colourType = body[9];
      // 8 bits a channel, deflate, adaptive filters, not interlaced; the rest goes to libspng.
      if (body[8] != 8 || body[10] != 0 || body[11] != 0 || body[12] != 0 ||
          !(colourType == 0 || colourType == 2 || colourType == 3 || colourType == 4 || colourType == 6)) {
        unsupported = true;
        return nullptr;
      }
    } else if (first) {
      error = "the header chunk is missing";
      return nullptr;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      palette.assign(body, body + length);
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      transparency.assign(body, body + length);
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      data.insert(data.end(), body, body + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    }
  }
  if (width == 0 || height == 0 || width > std::uint32_t(kMaxImageSide) ||
      height > std::uint32_t(kMaxImageSide)) {
    error = "a bad image size";
    return nullptr;
  }
  static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  const int channels = kChannels[colourType];
  if (colourType == 3 && (palette.empty() || palette.size() % 3 != 0)) {
    error = "a palette image without a palette";
    return nullptr;
  }
  const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
  std::vector<unsigned char> raw((rowBytes + 1) * height);
  std::size_t inflated = 0;
  if (libdeflate_zlib_decompress(decompressor(), data.data(), data.size(), raw.data(), raw.size(),
                                 &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != raw.size()) {
    error = "corrupt image data";
    return nullptr;
  }
  if (!unfilter(raw.data(), rowBytes, int(height), channels)) {
    error = "an unknown row filter";
    return nullptr;
  }

  auto image = std::make_shared<DecodedImage>();
  image->width = int(width);
  image->height = int(height);
  if (colourType == 6) {
    // RGBA already: close up the filter bytes in place and keep the buffer.
    for (std::uint32_t y = 0; y < height; ++y)
      std::memmove(raw.data() + std::size_t(y) * rowBytes, raw.data() + std::size_t(y) * (rowBytes + 1) + 1,
                   rowBytes);
    raw.resize(rowBytes * height);
    image->rgba = std::move(raw);
    return image;
  }
  image->rgba.resize(std::size_t(width) * height * 4);
  unsigned char* out = image->rgba.data();
  // A colour key (tRNS of a grey or RGB image) makes that one value transparent.
  const bool keyed =
      (colourType == 0 && transparency.size() >= 2) || (colourType == 2 && transparency.size() >= 6);
  for (std::uint32_t y = 0; y < height; ++y) {
    const unsigned char* p = raw.data() + std::size_t(y) * (rowBytes + 1) + 1;
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
      switch (colourType) {
        case 2:
          out[0] = p[0], out[1] = p[1], out[2] = p[2];
          out[3] = keyed && p[0] == transparency[1] && p[1] == transparency[3] && p[2] == transparency[5]
                       ? 0
                       : 255;
          p += 3;
          break;
        case 0:
          out[0] = out[1] = out[2] = p[0];
          out[3] = keyed && p[0] == transparency[1] ? 0 : 255;
          p += 1;
          break;
        case 4:
          out[0] = out[1] = out[2] = p[0];
          out[3] = p[1];
          p += 2;
          break;
        case 3: {
          const std::size_t index = p[0];
          ++p;
          if (index * 3 + 2 >= palette.size()) {
            out[0] = out[1] = out[2] = 0;  // an index past the palette reads black, as libpng does
          } else {
            out[0] = palette[index * 3], out[1] = palette[index * 3 + 1], out[2] = palette[index * 3 + 2];
          }
          out[3] = index < transparency.size() ? transparency[index] : 255;
          break;
        }
      }
    }
  }
  return image;
}

#else

bool haveDeflateDecoder() { return false; }

DecodedImagePtr decodePngWithDeflate(const std::string&, std::string& error, bool& unsupported) {
  unsupported = true;
  error = "built without libdeflate";
  return nullptr;
}

#endif

}  // namespace engine
