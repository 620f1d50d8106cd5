// Captures compressed on worker threads: the frame only reads its pixels back; the file is
// complete when the callback runs on the main thread, and the next frame's queue waits for
// it, so the callback comes exactly one frame after the capture.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "engine/core/Trace.h"
#include "engine/core/WorkerPool.h"
#include "engine/services/FileUtils.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/SdlScreenCapture.h"
#include "tests/render/RenderFixture.h"
#include "tests/render/TempDir.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;

class CaptureWorkerTest : public RenderFixture {
 protected:
  TempDir dir;
  engine::FileUtils files{dir.path(), dir.path() + "/writable"};
  engine::MainThreadQueue queue;
  engine::Trace trace;
};

TEST_F(CaptureWorkerTest, TheCallbackSeesTheCompleteFileOneFrameLater) {
  for (int threads : {0, 3}) {
    SCOPED_TRACE(threads);
    engine::WorkerPool workers(threads);
    engine::SdlScreenCapture capture(files, queue, &trace, &workers);
    auto tex = solidTexture(1, 1, {255, 255, 255, 255});
    renderer.submitQuad(tex.get(), engine::Rect(0, 0, 1, 1), engine::Size(480, 320),
                        engine::AffineTransform{1, 0, 0, 1, 0, 0}, {0, 0, 255, 255}, 0);
    drawFrame();
    // Several captures of one frame, each file written whole before its own callback.
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
      capture.captureScreen(
          [&seen](bool ok, const std::string& path) {
            EXPECT_TRUE(ok);
            SDL_Surface* loaded = IMG_Load(path.c_str());
            ASSERT_NE(loaded, nullptr) << IMG_GetError();
            EXPECT_EQ(loaded->w, kFrameW);
            SDL_FreeSurface(loaded);
            seen.push_back(fs::path(path).filename().string());
          },
          "shot" + std::to_string(i) + ".png");
    }
    capture.afterFrameDrawn(*backend);
    EXPECT_TRUE(seen.empty());
    queue.runPending();
    EXPECT_THAT(seen, ::testing::ElementsAre("shot0.png", "shot1.png", "shot2.png", "shot3.png"));
  }
}

TEST_F(CaptureWorkerTest, AServiceGoneBeforeItsCallbackStillFinishesTheFile) {
  int calls = 0;
  {
    engine::WorkerPool workers(2);
    engine::SdlScreenCapture capture(files, queue, &trace, &workers);
    drawFrame();
    capture.captureScreen([&calls](bool, const std::string&) { ++calls; }, "late.png");
    capture.afterFrameDrawn(*backend);
  }
  queue.runPending();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(fs::exists(files.getWritablePath() + "late.png"));
  for (const auto& e : fs::directory_iterator(files.getWritablePath()))
    EXPECT_EQ(e.path().filename(), "late.png");  // no temporary left behind
}

}  // namespace
}  // namespace rendertest
