// Screen capture writes the drawn frame as a PNG and reports on the main thread.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Trace.h"
#include "engine/render/PngWriter.h"
#include "engine/services/FileUtils.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/SdlScreenCapture.h"
#include "tests/render/RenderFixture.h"
#include "tests/render/TempDir.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;

// Starts at zero calls, so a test can tell a callback that never ran from one that reported
// failure; both leave ok false.
struct Result {
  int calls = 0;
  bool ok = false;
  std::string path;
};

class CaptureTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Keeps just the "capture" lines, so the counts checked on traced are not disturbed by other
    // kinds of trace output.
    trace.addListener([this](std::string_view kind, const std::string& line) {
      if (kind == "capture") traced.push_back(line);
    });
  }

  engine::ScreenCapture::Callback recordInto(Result& r) {
    // The callback holds r by reference, so the Result must outlive every queue run that could
    // still deliver to it.
    return [&r](bool ok, const std::string& path) {
      ++r.calls;
      r.ok = ok;
      r.path = path;
    };
  }

  // Only the capture's own file, no temporaries, may be left in a directory.
  static std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }

  TempDir dir;
  // The writable folder lies inside the temporary directory, which is why a listing of dir also
  // shows "writable".
  engine::FileUtils files{dir.path(), dir.path() + "/writable"};
  engine::MainThreadQueue queue;
  engine::Trace trace;
  std::vector<std::string> traced;
  // Declared last: it is built from files, queue and trace, and is destroyed before them.
  engine::SdlScreenCapture capture{files, queue, &trace};
};

TEST_F(CaptureTest, WritesTheNextDrawnFrameAndCallsBackOnTheMainThread) {
  Result result;
  capture.captureScreen(recordInto(result), "GalleryImageName.png");
  EXPECT_TRUE(capture.pending());

  auto tex = solidTexture(1, 1, {255, 255, 255, 255});
  // The quad spans 480x320 design points from the bottom-left origin. At two points per pixel that
  // is 240x160 of the 480x320 frame, and white texels tinted red come out red.
  renderer.submitQuad(tex.get(), engine::Rect(0, 0, 1, 1), engine::Size(480, 320),
                      engine::AffineTransform{1, 0, 0, 1, 0, 0}, {255, 0, 0, 255}, 0);
  drawFrame();
  // This call takes up the request, so pending() turns false here although the callback still
  // waits for runPending().
  capture.afterFrameDrawn(*backend);
  EXPECT_FALSE(capture.pending());
  EXPECT_EQ(result.calls, 0);  // delivered through the main-thread queue, not inline
  queue.runPending();

  std::string expected = files.getWritablePath() + "GalleryImageName.png";
  ASSERT_EQ(result.calls, 1);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.path, expected);
  EXPECT_THAT(filesIn(files.getWritablePath()), ::testing::ElementsAre("GalleryImageName.png"));
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_THAT(traced[0], ::testing::HasSubstr("\"ok\":true"));

  SDL_Surface* loaded = IMG_Load(expected.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // Converts to a fixed R, G, B, A byte order, so the lambda below can index four bytes per pixel
  // whatever format the PNG was loaded in.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, kFrameW);
  EXPECT_EQ(rgba->h, kFrameH);
  auto pixel = [&](int x, int y) {
    // Rows are stepped by pitch, not w * 4, because SDL may pad each row.
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
  };
  // Image rows run from the top: pixel (10, 310) is about design point (20, 20), inside the quad,
  // while (470, 10) is about (940, 620), outside it.
  EXPECT_THAT(pixel(10, kFrameH - 10), IsRgb(255, 0, 0, 0));  // the quad fills the bottom-left quarter
  EXPECT_THAT(pixel(kFrameW - 10, 10), IsRgb(0, 0, 0, 0));
  SDL_FreeSurface(rgba);
}

TEST_F(CaptureTest, FailuresReportFalseAndLeaveNoFileUnderTheName) {
  // The unnamed stream closes at the end of the statement, leaving a regular file where the first
  // case needs a directory.
  std::ofstream(dir.file("plainfile")) << "x";
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {
      {"parent is a file", dir.file("plainfile") + "/shot.png"},
      {"missing directory", dir.file("missing/deeper") + "/shot.png"},
      {"relative into a missing folder", "nowhere/shot.png"},
  };
  // One drawn frame serves all three captures, so each failure comes from its path and not from a
  // lack of pixels.
  drawFrame();
  for (const Case& c : cases) {
    Result result;
    capture.captureScreen(recordInto(result), c.name);
    capture.afterFrameDrawn(*backend);
    queue.runPending();
    EXPECT_EQ(result.calls, 1) << c.what;
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_FALSE(fs::exists(result.path)) << c.what;
  }
  // The listing covers the top level alone, so it also shows that "missing" was not created on the
  // way to the failure.
  EXPECT_THAT(filesIn(dir.path()), ::testing::UnorderedElementsAre("plainfile", "writable"));
  EXPECT_TRUE(filesIn(files.getWritablePath()).empty());
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_THAT(traced[0], ::testing::HasSubstr("\"ok\":false"));
}

TEST_F(CaptureTest, WithoutADrawnFrameTheCaptureFails) {
  Result result;
  capture.captureScreen(recordInto(result), "early.png");
  // No drawFrame() came before, so there is no frame to save; the request must still end in
  // exactly one callback, with false.
  capture.afterFrameDrawn(*backend);
  queue.runPending();
  EXPECT_EQ(result.calls, 1);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(fs::exists(files.getWritablePath() + "early.png"));
}

TEST_F(CaptureTest, CallbacksNotYetRunAreDroppedWithTheService) {
  Result result;
  {
    // The block destroys the service after its callback was queued but before the queue runs. The
    // result lives outside the block, so a late call would be counted.
    engine::SdlScreenCapture shortLived(files, queue, nullptr);
    shortLived.captureScreen(recordInto(result), "late.png");
    drawFrame();
    shortLived.afterFrameDrawn(*backend);
  }
  queue.runPending();
  EXPECT_EQ(result.calls, 0);
}

TEST(PngWriterTest, ReplacesAnExistingFileWholeAndRejectsBadSizes) {
  TempDir dir;
  std::string path = dir.file("out.png");
  std::ofstream(path) << "old contents";
  // 4 * 3 * 2 = 24 bytes is exactly a 3x2 RGBA image. The 30x20 call below would need 2400, so it
  // must be refused before any file appears.
  std::vector<std::uint8_t> rgba(4 * 3 * 2, 200);
  ASSERT_TRUE(engine::writePng(path, rgba, 3, 2));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, 3);
  EXPECT_EQ(loaded->h, 2);
  SDL_FreeSurface(loaded);

  std::string error;
  EXPECT_FALSE(engine::writePng(dir.file("short.png"), rgba, 30, 20, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("30x20"));
  EXPECT_FALSE(fs::exists(dir.file("short.png")));
}

}  // namespace
}  // namespace rendertest
