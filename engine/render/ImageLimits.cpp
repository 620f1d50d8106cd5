/*
 * Learns an image file's format and declared size from a few header bytes and judges that size
 * before a decoder allocates for it. The leading magic bytes choose one parser for PNG, JPEG or
 * BMP, and all three pass their numbers through the same range check, so a returned size is
 * positive and fits an int. The download check chains the header, the limits and a full decode,
 * and stops at the first that fails. Failures come back as an empty optional, false or a message,
 * with the reason carried in `why`.
 */
#include "engine/render/ImageLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/render/ImageDecoder.h"

namespace engine {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A short read counts as a failure too, so callers never parse bytes that were not filled in. The
// offset is absolute, which makes the order of reads irrelevant.
bool readAt(FILE* f, long offset, std::uint8_t* out, std::size_t n) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}
// Built byte by byte, so the host's byte order and the alignment of p do not matter: the bytes 04
// 00 give 1024 here and 4 in le16.
std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
std::uint32_t le16(const std::uint8_t* p) { return std::uint32_t(p[1]) << 8 | p[0]; }
std::uint32_t le32(const std::uint8_t* p) { return le16(p + 2) << 16 | le16(p); }

// Takes 64-bit values so that an unsigned PNG width and the absolute value of a BMP height arrive
// unwrapped: 0x80000000 is 2147483648, one more than INT32_MAX, and is refused. The format stays
// Unknown until readImageHeader sets it.
std::optional<ImageSize> sized(std::int64_t w, std::int64_t h, std::string& why) {
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) {
    why = "its header declares a size of " + std::to_string(w) + "x" + std::to_string(h);
    return std::nullopt;
  }
  return ImageSize{int(w), int(h)};
}

std::optional<ImageSize> pngHeader(FILE* f, std::string& why) {
  std::uint8_t ihdr[16];  // length, "IHDR", width, height
  if (!readAt(f, 8, ihdr, sizeof ihdr) || std::memcmp(ihdr + 4, "IHDR", 4) != 0) {
    why = "its PNG header is broken";
    return std::nullopt;
  }
  return sized(be32(ihdr + 8), be32(ihdr + 12), why);
}

// Walks the marker segments up to the first start-of-frame, which holds the size.
std::optional<ImageSize> jpegHeader(FILE* f, std::string& why) {
  long at = 2;
  // The cap counts fill bytes as well, so a long run of 0xFF ends as a broken header instead of
  // being walked to its end.
  for (int segments = 0; segments < 4096; ++segments) {
    std::uint8_t m[2];
    if (!readAt(f, at, m, 2) || m[0] != 0xFF) break;
    if (m[1] == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const std::uint8_t marker = m[1];
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image or scan data before any frame
    std::uint8_t seg[7];                          // length, then for a frame: precision, height, width
    if (!readAt(f, at + 2, seg, 2)) break;
    const std::uint32_t length = be16(seg);
    if (length < 2) break;
    // C4, C8 and CC lie inside the frame range but are Huffman tables, a reserved code and
    // arithmetic coding settings, none of which holds a size.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Height precedes width in the segment: 00 11 08 04 38 07 80 is 1920x1080, hence the swapped
      // offsets below.
      if (length < 7 || !readAt(f, at + 2, seg, 7)) break;
      return sized(be16(seg + 5), be16(seg + 3), why);
    }
    // The length includes its own two bytes but not the marker's: a segment at 2 with length 16 is
    // followed by one at 20.
    at += 2 + long(length);
  }
  why = "its JPEG header is broken (no frame header)";
  return std::nullopt;
}

std::optional<ImageSize> bmpHeader(FILE* f, std::string& why) {
  std::uint8_t d[12];  // DIB header size, then width and height (16 bits each in the old OS/2 header)
  const bool read = readAt(f, 14, d, 8);
  if (read && le32(d) == 12) return sized(le16(d + 4), le16(d + 6), why);
  // Eight bytes cover the whole size in the old header; a newer one has its 32-bit height in the
  // next four, at offset 22.
  if (!read || !readAt(f, 22, d + 8, 4)) {
    why = "its BMP header is broken";
    return std::nullopt;
  }
  std::int64_t w = std::int32_t(le32(d + 4)), h = std::int32_t(le32(d + 8));
  return sized(w, std::llabs(h), why);  // a negative height means rows top to bottom
}

}  // namespace

std::optional<ImageSize> readImageHeader(const std::string& path, std::string& why) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    why = std::string("cannot open it: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::uint8_t magic[8] = {};
  std::size_t n = std::fread(magic, 1, sizeof magic, f.get());
  // Stamps the format only on a size that was found; an empty result passes through with `why` as
  // the parser left it.
  auto as = [](std::optional<ImageSize> size, ImageFormat format) {
    if (size) size->format = format;
    return size;
  };
  if (n == 8 && std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0)
    return as(pngHeader(f.get(), why), ImageFormat::Png);
  if (n >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
    return as(jpegHeader(f.get(), why), ImageFormat::Jpeg);
  if (n >= 6 && (std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0)) {
    why =
        "it is a GIF image, which is not read (the GIF decoder at hand frees memory it does not own on "
        "damaged files)";
    return std::nullopt;
  }
  if (n >= 2 && magic[0] == 'B' && magic[1] == 'M') return as(bmpHeader(f.get(), why), ImageFormat::Bmp);
  why = n == 0 ? "the file is empty" : "it is not a PNG, JPEG or BMP image";
  return std::nullopt;
}

// Both limits are inclusive: 8192x2048 is exactly 4096 * 4096 pixels and passes, 8192x2049 does
// not. `why` is left alone on success.
bool imageSizeWithinLimits(ImageSize size, std::string& why) {
  if (size.width > kMaxImageSide || size.height > kMaxImageSide) {
    why = "it is " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", larger than " +
          std::to_string(kMaxImageSide) + " pixels a side";
    return false;
  }
  if ((long long)size.width * size.height > kMaxImagePixels) {
    why = "it is " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", more than " +
          std::to_string(kMaxImagePixels) + " pixels";
    return false;
  }
  return true;
}

std::string checkDecodableImage(const std::string& path) {
  std::string why;
  std::optional<ImageSize> size = readImageHeader(path, why);
  if (!size) return "not an image: " + why;
  if (!imageSizeWithinLimits(*size, why)) return "image refused: " + why;
  if (!decodeImage(path, why)) return "the image does not decode: " + why;
  return "";
}

}  // namespace engine
