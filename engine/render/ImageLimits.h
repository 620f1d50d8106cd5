#pragma once
// The engine's limits on image size, checked on the file's header before any pixel is
// decoded, so that a small file declaring a huge image (a decompression bomb) is refused
// without allocating for it. Knows the headers of PNG, JPEG and BMP; any other format is
// refused (GIF too: SDL_image's GIF decoder frees memory it does not own on damaged files).
#include <optional>
#include <string>

namespace engine {

constexpr int kMaxImageSide = 8192;                 // pixels, either side
constexpr long long kMaxImagePixels = 4096 * 4096;  // width × height (64 MiB as RGBA)

enum class ImageFormat { Unknown, Png, Jpeg, Bmp };

struct ImageSize {
  int width = 0, height = 0;
  ImageFormat format = ImageFormat::Unknown;  // set by readImageHeader
};

// The size and format an image file declares in its header; nothing, with the reason in
// `why`, for an unreadable file, an unknown format or a broken header. A decoder must
// then decode it as that format only (a file may also look like another format).
std::optional<ImageSize> readImageHeader(const std::string& path, std::string& why);

// Whether a size lies within the limits; `why` says which limit it breaks.
bool imageSizeWithinLimits(ImageSize size, std::string& why);

// A check for downloads (DownloadUnit::check): "" when the file is an image within the
// limits that really decodes, otherwise why it is not.
std::string checkDecodableImage(const std::string& path);

}  // namespace engine
