// The PNG decoders on fixtures of each kind the game may meet: every colour type at 8 bits,
// palette and colour-key transparency, every row filter; the libdeflate decoder, libspng
// and SDL_image must give the same pixels, and broken files give errors, not crashes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/ImageDecoder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Appends v with its high byte first, the order PNG uses for lengths, sizes and CRCs: 0x00000107
// becomes 00 00 01 07.
void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(v >> shift));
}

// The length counts the body alone, while the CRC runs over type and body; those two are put in
// one buffer so that a single crc32 call can take them.
void chunk(Bytes& png, const char* type, const Bytes& body) {
  put32(png, std::uint32_t(body.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  put32(png, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// The predictor of filter type 4: of left (a), up (b) and corner (c), the one nearest to a + b -
// c. Ties go to a, then b, and decoders count on that order. With 10, 20 and 15 the estimate is
// 15, the distances are 5, 5 and 0, and c wins.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG of w x h samples (channels each), row y filtered with type y % 5.
Bytes makePng(int w, int h, int colourType, int channels, const Bytes& samples, const Bytes& palette = {},
              const Bytes& trns = {}) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32(header, std::uint32_t(w));
  put32(header, std::uint32_t(h));
  header.insert(header.end(), {8, (unsigned char)colourType, 0, 0, 0});
  chunk(png, "IHDR", header);
  // PNG wants the palette before tRNS and both before IDAT. An empty argument leaves its chunk
  // out.
  if (!palette.empty()) chunk(png, "PLTE", palette);
  if (!trns.empty()) chunk(png, "tRNS", trns);
  const std::size_t row = std::size_t(w) * channels;
  Bytes filtered;
  for (int y = 0; y < h; ++y) {
    const int type = y % 5;
    filtered.push_back((unsigned char)type);
    for (std::size_t i = 0; i < row; ++i) {
      const int x = samples[y * row + i];
      // Neighbours come from the unfiltered samples, one whole pixel back rather than one byte:
      // with 4 channels byte 5 is predicted from byte 1. Those outside the image count as 0.
      const int left = i >= std::size_t(channels) ? samples[y * row + i - channels] : 0;
      const int up = y > 0 ? samples[(y - 1) * row + i] : 0;
      const int corner = y > 0 && i >= std::size_t(channels) ? samples[(y - 1) * row + i - channels] : 0;
      const int predicted = type == 0   ? 0
                            : type == 1 ? left
                            : type == 2 ? up
                            : type == 3 ? (left + up) / 2
                                        : paeth(left, up, corner);
      // The difference is kept modulo 256: 10 predicted as 200 is stored as 66, and a decoder gets
      // 66 + 200 = 266, which wraps to 10.
      filtered.push_back((unsigned char)(x - predicted));
    }
  }
  // compressBound gives the worst case, so the buffer is large enough; compress then sets size to
  // the length really used, and the resize drops the rest.
  uLongf size = compressBound(uLong(filtered.size()));
  Bytes compressed(size);
  compress(compressed.data(), &size, filtered.data(), uLong(filtered.size()));
  compressed.resize(size);
  chunk(png, "IDAT", compressed);
  chunk(png, "IEND", {});
  return png;
}

class PngDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mox-png-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const Bytes& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // caller gets its path.
    std::ofstream(dir_ + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return dir_ + name;
  }
  std::string dir_;
};

TEST_F(PngDecodeTest, EveryKindDecodesAlikeInAllDecoders) {
  if (!engine::haveDeflateDecoder()) GTEST_SKIP() << "built without libdeflate";
  // Ten rows use each of the five filters twice.
  const int w = 7, h = 10;
  auto samples = [&](int channels) {
    Bytes s(std::size_t(w) * h * channels);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (unsigned char)(i * 37 + i / 5 * 11);
    return s;
  };
  Bytes palette;
  for (int i = 0; i < 16; ++i)
    palette.insert(palette.end(), {(unsigned char)(i * 16), (unsigned char)(255 - i * 9), 77});
  Bytes indices(std::size_t(w) * h);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = (unsigned char)(i % 16);
  Bytes grey = samples(1), rgb = samples(3);
  // The colour keys are taken from the image itself, as 16-bit numbers with a zero high byte, so
  // at least one pixel matches: rgb-key names the second pixel (111, 148, 196), grey-key the third
  // (74).
  struct Case {
    const char* name;
    Bytes png;
  } cases[] = {
      {"rgba", makePng(w, h, 6, 4, samples(4))},
      {"rgb", makePng(w, h, 2, 3, rgb)},
      {"rgb-key", makePng(w, h, 2, 3, rgb, {}, {0, rgb[3], 0, rgb[4], 0, rgb[5]})},
      {"grey", makePng(w, h, 0, 1, grey)},
      {"grey-key", makePng(w, h, 0, 1, grey, {}, {0, grey[2]})},
      {"grey-alpha", makePng(w, h, 4, 2, samples(2))},
      {"palette", makePng(w, h, 3, 1, indices, palette, {0, 128, 255, 10})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = write(std::string(c.name) + ".png", c.png), e1, e2, e3;
    bool unsupported = true;
    engine::DecodedImagePtr ours = engine::decodePngWithDeflate(path, e1, unsupported);
    engine::DecodedImagePtr spng = engine::decodeImageWithSpng(path, e2);
    engine::DecodedImagePtr sdl = engine::decodeImageWithSdl(path, e3);
    ASSERT_FALSE(unsupported);
    ASSERT_TRUE(ours && spng && sdl) << e1 << " / " << e2 << " / " << e3;
    EXPECT_EQ(ours->width, w);
    EXPECT_EQ(ours->height, h);
    EXPECT_TRUE(ours->rgba == spng->rgba);
    // SDL_image does not turn a grey colour key into transparency; libspng and we do.
    if (std::string(c.name) != "grey-key") {
      EXPECT_TRUE(ours->rgba == sdl->rgba);
    }
  }
  // The palette's transparency: index 0 alpha 0, index 1 128, index 4 (past tRNS) opaque.
  std::string error;
  bool unsupported = true;
  // Reads the file the loop wrote. The first row holds indices 0 to 6, so there pixel n shows
  // palette entry n, with its alpha at 4 * n + 3.
  auto image = engine::decodePngWithDeflate(dir_ + "palette.png", error, unsupported);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rgba[3], 0);
  EXPECT_EQ(image->rgba[7], 128);
  EXPECT_EQ(image->rgba[4 * 4 + 3], 255);
  EXPECT_EQ(image->rgba[4 * 4], 64);
}

TEST_F(PngDecodeTest, OtherKindsGoToLibspngAndBrokenFilesGiveErrors) {
  if (!engine::haveDeflateDecoder()) GTEST_SKIP() << "built without libdeflate";
  Bytes good = makePng(4, 4, 6, 4, Bytes(64, 200));
  Bytes sixteen = good;
  sixteen[8 + 8 + 8] = 16;  // IHDR's bit depth, with the chunk's CRC made to match again
  // The CRC covers 4 type bytes and 13 body bytes from offset 12, and is stored at 29 to 32. With
  // it matching, the bit depth is the one thing left to refuse.
  const std::uint32_t crc = std::uint32_t(crc32(0, &sixteen[12], 17));
  for (int i = 0; i < 4; ++i) sixteen[29 + i] = (unsigned char)(crc >> (24 - 8 * i));
  std::string error;
  bool unsupported = false;
  EXPECT_FALSE(engine::decodePngWithDeflate(write("sixteen.png", sixteen), error, unsupported));
  EXPECT_TRUE(unsupported);

  Bytes badCrc = good;
  // IEND's 12 bytes and IDAT's 4 CRC bytes come last, so this hits the first byte of zlib's own
  // checksum at the end of the compressed data.
  badCrc[badCrc.size() - 20] ^= 0x40;  // inside the IDAT chunk
  Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
  Bytes noHeader(good.begin(), good.begin() + 8);
  noHeader.insert(noHeader.end(), good.begin() + 33, good.end());  // IHDR cut out
  for (const auto& [name, bytes] :
       {std::pair<const char*, Bytes>{"crc", badCrc}, {"truncated", truncated}, {"noheader", noHeader}}) {
    SCOPED_TRACE(name);
    error.clear();
    // A broken file must be told apart from an unsupported one, so the flag starts as true and the
    // decoder has to clear it.
    unsupported = true;
    EXPECT_FALSE(engine::decodePngWithDeflate(write(std::string(name) + ".png", bytes), error, unsupported));
    EXPECT_FALSE(unsupported);
    EXPECT_FALSE(error.empty());
    // Through the engine's entry point the same files are refused or reported, never decoded.
    std::string why;
    EXPECT_FALSE(engine::decodeImage(dir_ + name + ".png", why));
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
