#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/ImageCache.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/services/FileUtils.h"

namespace fs = std::filesystem;

namespace {

class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mox-images-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) errors_.push_back(text);
    });
    engine::setLogToStderr(false);
  }
  void TearDown() override {
    engine::setLogToStderr(true);
    engine::removeLogSink(sink_);
    fs::remove_all(dir_);
  }
  // A w x h image of one colour; returns its full path.
  std::string png(const std::string& name, int w, int h, std::uint8_t shade) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, shade);
    EXPECT_TRUE(engine::writePng(dir_ + name, rgba, w, h));
    return dir_ + name;
  }

  std::string dir_;
  int sink_ = 0;
  std::vector<std::string> errors_;
  engine::AutoreleasePool pool_;
};

TEST_F(ImageCacheTest, RepeatsCostNoDecodeAndAChangedFileIsDecodedAnew) {
  engine::ImageCache cache;
  std::string a = png("a.png", 4, 2, 10), error;
  engine::DecodedImagePtr first = cache.load(a, error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(cache.load(a, error), first);
  EXPECT_EQ(cache.decodeCount(), 1u);
  EXPECT_EQ(cache.bytes(), 4u * 2 * 4);

  // A new version of the file (another size, a later time) replaces the cached one.
  png("a.png", 3, 3, 200);
  fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(5));
  engine::DecodedImagePtr second = cache.load(a, error);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->width, 3);
  EXPECT_EQ(second->rgba[0], 200);
  EXPECT_EQ(cache.decodeCount(), 2u);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.bytes(), 3u * 3 * 4);

  EXPECT_FALSE(cache.load(dir_ + "missing.png", error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ImageCacheTest, BoundedInBytesTheLeastRecentlyUsedGoFirst) {
  // Room for two 8x8 images (256 bytes each), not three.
  engine::ImageCache cache(600);
  std::string a = png("a.png", 8, 8, 1), b = png("b.png", 8, 8, 2), c = png("c.png", 8, 8, 3);
  std::string big = png("big.png", 16, 16, 4), error;
  cache.load(a, error);
  cache.load(b, error);
  cache.load(a, error);  // a is now more recent than b
  cache.load(c, error);  // b goes
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_LE(cache.bytes(), 600u);
  std::size_t decodes = cache.decodeCount();
  cache.load(a, error);
  cache.load(c, error);
  EXPECT_EQ(cache.decodeCount(), decodes);
  cache.load(b, error);
  EXPECT_EQ(cache.decodeCount(), decodes + 1);

  // An image larger than the whole cache is given but not kept, and evicts nothing.
  EXPECT_TRUE(cache.load(big, error));
  EXPECT_EQ(cache.size(), 2u);
  cache.setCapacity(300);
  EXPECT_EQ(cache.size(), 1u);
  cache.setCapacity(0);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

// The texture cache is emptied on every screen; the pixels stay decoded below it.
TEST_F(ImageCacheTest, EmptyingTheTextureCacheKeepsTheDecodedPixels) {
  png("a.png", 4, 4, 9);
  engine::FileUtils files(dir_, dir_ + "w/");
  engine::ImageCache images;
  engine::TextureCache textures(files, &images);
  engine::Texture* first = textures.addImage("a.png");
  ASSERT_TRUE(first);
  engine::DecodedImagePtr pixels = first->getImage();
  textures.removeAllTextures();
  pool_.drain();
  engine::Texture* again = textures.addImage("a.png");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->getImage(), pixels);  // shared, neither decoded nor copied
  EXPECT_EQ(images.decodeCount(), 1u);

  // A broken file still gives one error naming it, and nothing is cached for it.
  std::ofstream(dir_ + "broken.png") << "\x89PNG\r\n\x1a\n not really";
  errors_.clear();
  textures.prefetch({"broken.png", "a.png", "missing.png"});
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(textures.addImage("broken.png"), nullptr);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("broken.png"), std::string::npos);
  EXPECT_EQ(images.size(), 1u);
}

// Building a scene file decodes what it names on the workers first; the tree is the same
// node for node with or without threads, and each image is decoded once.
TEST_F(ImageCacheTest, SceneFilesDecodeTheirImagesAheadOnTheWorkers) {
  for (int i = 0; i < 6; ++i) png("img" + std::to_string(i) + ".png", 5 + i, 3, std::uint8_t(i * 40));
  std::ofstream(dir_ + "inner.csb") << R"({"format": "moxelund-scene", "version": 1, "root":
    {"kind": "node", "children": [{"kind": "sprite", "name": "deep", "image": "img4.png"},
                                  {"kind": "sprite", "name": "deeper", "image": "img5.png"}]}})";
  std::ofstream(dir_ + "outer.csb") << R"({"format": "moxelund-scene", "version": 1, "root":
    {"kind": "node", "children": [
      {"kind": "sprite", "name": "s0", "image": "img0.png"},
      {"kind": "sprite", "name": "s1", "image": "img1.png"},
      {"kind": "button", "name": "b", "image": "img2.png", "pressed": "img3.png"},
      {"kind": "file", "name": "f", "file": "inner.csb"}]}})";

  std::vector<std::string> shapes;
  for (int threads : {0, 3}) {
    SCOPED_TRACE(threads);
    engine::FileUtils files(dir_, dir_ + "w/");
    engine::WorkerPool workers(threads);
    engine::ImageCache images;
    engine::TextureCache textures(files, &images, &workers);
    engine::SceneReader reader(files);
    engine::Context context;
    context.files = &files;
    context.textures = &textures;
    context.scenes = &reader;
    context.workers = &workers;
    engine::ScopedContext scoped(context);

    engine::RefPtr<engine::Node> root(reader.readNode("outer.csb"));
    ASSERT_TRUE(root);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(images.decodeCount(), 6u);
    EXPECT_EQ(images.size(), 6u);
    std::string shape;
    for (const char* name : {"s0", "s1", "deep", "deeper"}) {
      auto* sprite = dynamic_cast<engine::Sprite*>(root->getChildByName(name)
                                                       ? root->getChildByName(name)
                                                       : root->getChildByName("f")->getChildByName(name));
      ASSERT_TRUE(sprite) << name;
      shape += std::string(name) + ":" + std::to_string(int(sprite->getContentSize().width)) + ";";
    }
    shapes.push_back(shape);

    // The next screen empties the texture cache and builds the same file: no decode.
    root = engine::RefPtr<engine::Node>();
    textures.removeAllTextures();
    pool_.drain();
    engine::RefPtr<engine::Node> again(reader.readNode("outer.csb"));
    EXPECT_EQ(images.decodeCount(), 6u);
  }
  EXPECT_EQ(shapes[0], shapes[1]);
  EXPECT_EQ(shapes[0], "s0:5;s1:6;deep:9;deeper:10;");
}

// libspng and our libdeflate decoder (when built in) give the same pixels as SDL_image on
// every image of the game.
TEST_F(ImageCacheTest, BothDecodersAgreeOnTheGamesImages) {
  if (!engine::haveSpngDecoder()) GTEST_SKIP() << "built without libspng";
  std::string root = std::string(MOX_BUILD_DIR) + "/assets";
  if (!fs::exists(root)) GTEST_SKIP() << "no generated assets at " << root;
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".png") continue;
    std::string e1, e2;
    engine::DecodedImagePtr a = engine::decodeImageWithSpng(entry.path(), e1);
    engine::DecodedImagePtr b = engine::decodeImageWithSdl(entry.path(), e2);
    ASSERT_TRUE(a && b) << entry.path() << ": " << e1 << " / " << e2;
    EXPECT_EQ(a->width, b->width);
    EXPECT_EQ(a->height, b->height);
    EXPECT_TRUE(a->rgba == b->rgba) << entry.path();
    engine::DecodedImagePtr c = engine::decodeImage(entry.path(), e1);  // the libdeflate path, when built in
    ASSERT_TRUE(c) << e1;
    EXPECT_TRUE(c->rgba == b->rgba) << entry.path();
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
