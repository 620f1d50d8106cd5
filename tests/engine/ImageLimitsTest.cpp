// Image headers are read before decoding, and images over the engine's limits are
// refused from their header alone.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageLimits.h"
#include "engine/render/Texture.h"
#include "tests/engine/ScratchDirTest.h"

namespace fs = std::filesystem;

namespace {

class ImageLimitsTest : public enginetest::ScratchDirTest {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    writeFile(dir_ + "/" + name, bytes);
    return dir_ + "/" + name;
  }
  // An 8-bit grey PNG of w x h, really encoded (all zero: small on disk).
  std::string writeGreyPng(const std::string& name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    EXPECT_NE(s, nullptr) << SDL_GetError();
    std::string path = dir_ + "/" + name;
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return path;
  }
};

std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string le32(std::uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string png(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
         std::string("\x08\x06\0\0\0", 5);
}

struct HeaderCase {
  const char* name;
  std::string bytes;
  int width, height;  // 0: no size read
};

TEST_F(ImageLimitsTest, HeadersOfEachFormatGiveTheDeclaredSizeAndBrokenOnesNone) {
  const std::string jpegApp =
      std::string("\xFF\xD8\xFF\xE0", 4) + std::string("\x00\x10JFIF\0\1\1\0\0\1\0\1\0\0", 16);
  const HeaderCase cases[] = {
      {"png", png(16384, 16384), 16384, 16384},
      {"png without IHDR", std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IDAT" + be32(1) + be32(1), 0, 0},
      {"png zero width", png(0, 10), 0, 0},
      {"png truncated", png(10, 10).substr(0, 20), 0, 0},
      // A JFIF segment, a fill byte, then a progressive frame header: 300 high, 20000 wide.
      {"jpeg", jpegApp + std::string("\xFF\xFF\xC2\x00\x11\x08\x01\x2C\x4E\x20\x03", 11), 20000, 300},
      {"jpeg scan before frame", jpegApp + std::string("\xFF\xDA\x00\x02", 4), 0, 0},
      {"jpeg endless", std::string("\xFF\xD8\xFF\xE0\x00\x00", 6), 0, 0},
      // GIF is not read at all (its decoder frees memory it does not own on damaged files).
      {"gif", std::string("GIF89a\x10\x00\x10\x00\x80\0\0", 13) + std::string(6, '\0') + ";", 0, 0},
      {"bmp top-down", "BM" + std::string(12, '\0') + le32(40) + le32(640) + le32(std::uint32_t(-480)), 640,
       480},
      {"bmp os2", "BM" + std::string(12, '\0') + le32(12) + std::string("\x20\x00\x10\x00", 4), 32, 16},
      {"html", "<!DOCTYPE html><html>not found</html>", 0, 0},
      {"empty", "", 0, 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    std::optional<engine::ImageSize> size = engine::readImageHeader(write("image", c.bytes), why);
    ASSERT_EQ(size.has_value(), c.width > 0) << why;
    if (size) {
      EXPECT_EQ(size->width, c.width);
      EXPECT_EQ(size->height, c.height);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST_F(ImageLimitsTest, LimitsHoldPerSideAndInTotalPixels) {
  const std::pair<engine::ImageSize, bool> cases[] = {
      {{8192, 2048}, true}, {{4096, 4096}, true},  {{8193, 1}, false},
      {{1, 8193}, false},   {{4097, 4096}, false}, {{8192, 8192}, false},
  };
  for (auto [size, ok] : cases) {
    std::string why;
    EXPECT_EQ(engine::imageSizeWithinLimits(size, why), ok) << size.width << "x" << size.height;
    EXPECT_EQ(why.empty(), ok);
  }
}

// A small file that really encodes 4200 x 4200 pixels (over the total): refused from the
// header, before its 70 MB of pixels are decoded; a real image within the limits decodes.
TEST_F(ImageLimitsTest, DecoderRefusesAnImageOverTheLimitsFromItsHeader) {
  std::string bomb = writeGreyPng("bomb.png", 4200, 4200);
  ASSERT_LT(fs::file_size(bomb), 200000u);
  engine::AutoreleasePool pool;
  EXPECT_EQ(engine::decodeImageFile("adImage.png", bomb), nullptr);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("adImage.png"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("4200x4200"), std::string::npos) << errors_[0];
  EXPECT_EQ(errors_[0].find("decode"), std::string::npos) << "refused before decoding: " << errors_[0];

  errors_.clear();
  engine::Texture* fine = engine::decodeImageFile("fine.png", writeGreyPng("fine.png", 300, 200));
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(fine->getPixelsWide(), 300);
  EXPECT_TRUE(errors_.empty());
}

// The decoder reads a file only as the format its header names: real JPEG and BMP files
// decode, a broken JPEG that also holds an SVG document is not handed to the SVG renderer
// (which would draw it at the size it declares).
TEST_F(ImageLimitsTest, FilesDecodeOnlyAsTheFormatTheirHeaderNames) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, 0xff8040ff);
  ASSERT_EQ(IMG_SaveJPG(s, (dir_ + "/photo.jpg").c_str(), 80), 0) << IMG_GetError();
  ASSERT_EQ(SDL_SaveBMP(s, (dir_ + "/icon.bmp").c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  for (const char* name : {"photo.jpg", "icon.bmp"}) {
    std::string error;
    engine::DecodedImagePtr image = engine::decodeImage(dir_ + "/" + name, error);
    ASSERT_NE(image, nullptr) << name << ": " << error;
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 6);
  }
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6000\" height=\"6000\">"
      "<rect width=\"6000\" height=\"6000\" fill=\"red\"/></svg>";
  // A frame header of 257 x 257 with no NUL byte before the SVG text (SDL_image's SVG
  // check reads the start of the file as a C string).
  const std::string frame("\xFF\xD8\xFF\xC0\x01\x11\x08\x01\x01\x01\x01\x03", 12);
  std::string error;
  EXPECT_EQ(engine::decodeImage(write("mixed.jpg", frame + svg), error), nullptr);
  EXPECT_EQ(error.find("6000"), std::string::npos) << "drawn as SVG: " << error;
  // A damaged GIF on which SDL_image's GIF decoder frees memory it does not own (found by
  // the fuzzer): GIF is not read at all.
  error.clear();
  EXPECT_EQ(engine::decodeImage(MOX_SOURCE_DIR "/fuzz/corpus/image_header_fuzz/gif-bad-free.gif", error),
            nullptr);
  EXPECT_NE(error.find("GIF"), std::string::npos) << error;
}

}  // namespace
