/*
 * Checks decoding of image files into textures and the ownership rules of the texture cache. Each
 * test writes its images into a temporary directory; one decodes by full path, the others go
 * through FileUtils and TextureCache by bare name, which works because "misc" is added as a search
 * path. Failures are read from the error lines that the log sink gathers, and lifetimes from
 * reference counts once the autorelease pool is drained.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

namespace fs = std::filesystem;

namespace {

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mox-tex-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ + "/assets/misc");
    sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) errors_.push_back(text);
    });
  }
  void TearDown() override {
    engine::removeLogSink(sink_);
    fs::remove_all(dir_);
  }
  // A 3x2 image: top row red, green, blue (opaque); bottom row half-transparent white,
  // fully transparent, opaque black.
  void writePng(const std::string& path) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, so the table below
    // can be copied as it is.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(s, nullptr) << SDL_GetError();
    const std::uint8_t px[2][3][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                                      {{255, 255, 255, 128}, {0, 0, 0, 0}, {0, 0, 0, 255}}};
    // Rows are copied one by one because the pitch may be larger than the 12 bytes (3 pixels of 4)
    // that a row uses.
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, px[y], 12);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }

  std::string dir_;
  int sink_ = 0;
  std::vector<std::string> errors_;
  engine::AutoreleasePool pool_;
};

TEST_F(TextureTest, DecodesAPngIntoStraightRgbaRowsTopToBottom) {
  writePng(dir_ + "/img.png");
  engine::Texture* t = engine::decodeImageFile("img.png", dir_ + "/img.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getName(), "img.png");
  EXPECT_EQ(t->getPixelsWide(), 3);
  EXPECT_EQ(t->getPixelsHigh(), 2);
  auto eq = [](engine::Color4B c, int r, int g, int b, int a) {
    return c.r == r && c.g == g && c.b == b && c.a == a;
  };
  EXPECT_TRUE(eq(t->pixelAt(0, 0), 255, 0, 0, 255));
  EXPECT_TRUE(eq(t->pixelAt(1, 0), 0, 255, 0, 255));
  EXPECT_TRUE(eq(t->pixelAt(2, 0), 0, 0, 255, 255));
  // Straight alpha leaves the white at 255; premultiplied, it would read 128.
  EXPECT_TRUE(eq(t->pixelAt(0, 1), 255, 255, 255, 128));
  // Only alpha is compared, as a fully transparent pixel shows no colour.
  EXPECT_EQ(t->pixelAt(1, 1).a, 0);
  EXPECT_TRUE(eq(t->pixelAt(2, 1), 0, 0, 0, 255));
  // Outside the image is transparent.
  EXPECT_EQ(t->pixelAt(-1, 0).a, 0);
  EXPECT_EQ(t->pixelAt(3, 0).a, 0);
  EXPECT_EQ(t->pixelAt(0, 2).a, 0);
}

TEST_F(TextureTest, BrokenOrMissingImagesLogTheirNameAndGiveNull) {
  // Three ways to fail: a PNG signature followed by junk, a file of zero bytes, and a name with no
  // file.
  std::ofstream(dir_ + "/assets/misc/broken.png") << "\x89PNG\r\n\x1a\n but not really";
  std::ofstream(dir_ + "/assets/misc/empty.png");
  engine::FileUtils files(dir_ + "/assets", dir_ + "/w");
  files.addSearchPath("misc");
  engine::TextureCache cache(files);
  for (const char* name : {"broken.png", "empty.png", "missing.png"}) {
    SCOPED_TRACE(name);
    errors_.clear();
    EXPECT_EQ(cache.addImage(name), nullptr);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(name), std::string::npos) << errors_[0];
  }
  // A failed load leaves no entry behind.
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureTest, CacheHoldsOneReferenceAndDropsOnlyWhatItAloneHolds) {
  writePng(dir_ + "/assets/misc/a.png");
  writePng(dir_ + "/assets/misc/b.png");
  engine::FileUtils files(dir_ + "/assets", dir_ + "/w");
  files.addSearchPath("misc");
  engine::TextureCache cache(files);
  engine::Texture* a = cache.addImage("a.png");
  engine::Texture* b = cache.addImage("b.png");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(cache.addImage("a.png"), a);  // cached, not decoded twice
  // Draining releases what still waits in the pool, so the count of 1 below is the cache's own
  // reference.
  pool_.drain();
  EXPECT_EQ(a->getReferenceCount(), 1u);

  engine::RefPtr<engine::Texture> user(a);  // a sprite still shows a
  // A weak pointer lets the test ask whether b is gone without touching freed memory.
  engine::WeakPtr<engine::Texture> weakB(b);
  // With user, a has two references and stays; b has only the cache's and is destroyed.
  cache.removeUnusedTextures();
  EXPECT_EQ(cache.getTextureForKey("a.png"), a);
  EXPECT_EQ(cache.getTextureForKey("b.png"), nullptr);
  EXPECT_FALSE(weakB);

  // Unlike removeUnusedTextures, this also lets go of textures in use: a falls from 2 references
  // to 1.
  cache.removeAllTextures();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(user->getPixelsWide(), 3);  // the user's reference keeps it alive
  EXPECT_EQ(user->getReferenceCount(), 1u);
}

}  // namespace
