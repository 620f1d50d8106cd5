/*
 * Runs the curl and offline downloaders against a loopback HTTP server shared by the suite, with a
 * new temporary directory, queue and trace for each test. A test starts a batch and then pumps
 * queue_, since callbacks wait there until the test's own thread runs them. The callbacks from
 * record() file each outcome under its storage path, and finished() tells the pump when to stop.
 * The outcomes are then compared with the files on disk, the trace lines and the logged errors.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/CurlDownloader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/OfflineHttp.h"

namespace fs = std::filesystem;
using engine::DownloadUnit;

namespace {

// Builds the pattern expected from the server's /bytes path: byte i is i % 251, so byte 251 is 0
// again. As 251 is prime, a lost or repeated block of, say, 4096 bytes shifts the pattern by 80
// and is noticed.
std::string expectedBytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char(i % 251);
  return s;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// proves that the file exists.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DownloaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new nettest::LoopbackServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->running()) << "the loopback server did not start";
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/mox-dl-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    files_ = std::make_unique<engine::FileUtils>(dir_ + "/assets", dir_ + "/writable");
    // Tests append file names straight to this path, so it has to end with a separator.
    writable_ = files_->getWritablePath();
    trace_.addListener([this](std::string_view kind, const std::string& line) {
      if (kind == "download") lines_.push_back(line);
    });
    // Only error lines are kept, which lets tests tell refused input from ordinary network
    // failures by counting them.
    sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (engine::isError(level)) errors_.push_back(text);
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed before the fixture is destroyed.
    engine::removeLogSink(sink_);
    fs::remove_all(dir_);
  }
  std::string url(const std::string& path) { return server_->url(path); }
  // The callbacks write into the fixture, keyed by the storage path given in the unit, so paths
  // must be distinct for the results to stay apart.
  engine::Downloader::Callbacks record() {
    return {[this](const DownloadUnit& u, const std::string& e) { failed_[u.storagePath] = e; },
            [this](const DownloadUnit& u, double f) { progress_[u.storagePath].push_back(f); },
            [this](const DownloadUnit& u) { succeeded_.push_back(u.storagePath); }};
  }
  // Counts ended units over the whole test, not per batch. Failures sit in a map, so two failures
  // for one path would count once and a pump could wait in vain.
  std::size_t finished() const { return failed_.size() + succeeded_.size(); }
  // Files in the writable directory other than the given ones (temporaries left behind).
  std::vector<std::string> strayFiles(const std::vector<std::string>& allowed) {
    std::vector<std::string> stray;
    for (const auto& e : fs::recursive_directory_iterator(writable_)) {
      if (!e.is_regular_file()) continue;
      // Paths are compared as text, so the allowed ones must be spelled as the iterator yields
      // them, starting with writable_.
      if (std::find(allowed.begin(), allowed.end(), e.path().string()) == allowed.end()) {
        stray.push_back(e.path().string());
      }
    }
    return stray;
  }

  static nettest::LoopbackServer* server_;
  std::string dir_, writable_;
  std::unique_ptr<engine::FileUtils> files_;
  engine::MainThreadQueue queue_;
  engine::Trace trace_;
  std::vector<std::string> lines_, errors_, succeeded_;
  std::map<std::string, std::string> failed_;
  std::map<std::string, std::vector<double>> progress_;
  int sink_ = 0;
};
nettest::LoopbackServer* DownloaderTest::server_ = nullptr;

TEST_F(DownloaderTest, CompletedDownloadLandsAtItsFinalPathWithProgress) {
  engine::CurlDownloader downloader(*files_, queue_, &trace_);
  downloader.setConnectionTimeout(4);
  const std::string image = writable_ + "exitImage.png";
  const std::string nested = writable_ + "promo/adImage.png";
  // The older file must be replaced as a whole by the new bytes.
  std::ofstream(image) << "an older image";
  // The promo directory does not exist yet, so the downloader has to create it. The redirect
  // target is percent-encoded so that its own query, n=10, is not read as part of the outer one.
  downloader.downloadBatch({{url("/bytes?n=300000"), image}, {url("/redirect?to=%2Fbytes%3Fn%3D10"), nested}},
                           "exitLoader", record());
  // The downloader still counts as busy here because no callback has been run yet.
  EXPECT_TRUE(downloader.busy());
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return finished() == 2; }));
  EXPECT_FALSE(downloader.busy());
  EXPECT_TRUE(failed_.empty()) << failed_.begin()->second;
  EXPECT_EQ(readFile(image), expectedBytes(300000));
  EXPECT_EQ(readFile(nested), expectedBytes(10));
  EXPECT_TRUE(strayFiles({image, nested}).empty());
  ASSERT_FALSE(progress_[image].empty());
  EXPECT_LE(progress_[image].back(), 1.0);
  ASSERT_EQ(lines_.size(), 2u);
  bool traced = false;
  for (const auto& l : lines_) {
    // The two downloads may end in either order, so both lines are searched. Quoting the path as
    // the trace does keeps the match valid for characters that need escaping.
    traced |= l.find("\"path\":" + engine::Trace::quote(image) + ",\"ok\":true") != std::string::npos;
  }
  EXPECT_TRUE(traced);
}

TEST_F(DownloaderTest, FailedDownloadLeavesNothingUnderTheFinalName) {
  engine::CurlDownloader downloader(*files_, queue_, &trace_);
  // With this bound, the case of 100001 bytes is one byte too long.
  downloader.setMaxFileBytes(100000);
  struct Case {
    const char* name;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"a.png", "/status/404"},
      {"b.png", "/status/500"},
      {"c.png", "/cut?n=50000"},
      {"d.png", "/bytes?n=100001"},  // over the bound
      {"e.png", "/redirect?to=file:///etc/passwd"},
  };
  std::vector<DownloadUnit> units;
  for (const auto& c : cases) {
    std::string target = writable_ + c.name;
    // The temporary stream closes at the end of the statement, so the old file is complete on disk
    // before the batch starts.
    std::ofstream(target) << "stale";  // an older download must not survive a failed one
    units.push_back({url(c.path), target});
  }
  downloader.downloadBatch(units, "promotionLoader", record());
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return finished() == cases.size(); }));
  EXPECT_TRUE(succeeded_.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(fs::exists(writable_ + c.name));
    // Looking up a path that never failed inserts an empty string, so this also catches a missing
    // failure callback.
    EXPECT_FALSE(failed_[writable_ + c.name].empty());
  }
  EXPECT_TRUE(strayFiles({}).empty());
  EXPECT_EQ(errors_.size(), 1u);  // the oversized file is bad input; the rest are network failures
}

// A unit's check sees the complete file before it takes its name; a refused file is a
// failed download (an error line, nothing under the final name) and a kept one lands.
TEST_F(DownloaderTest, FilesRefusedByTheirCheckFailAndLeaveNothing) {
  engine::CurlDownloader downloader(*files_, queue_, &trace_);
  std::vector<std::string> checked;
  // The check gets the path of the fetched file and returns the reason for refusal, or an empty
  // string to accept. It refuses its first call and accepts the second.
  auto check = [&](const std::string& fetched) -> std::string {
    checked.push_back(fetched);
    EXPECT_EQ(readFile(fetched).size(), 64u) << "the check sees the whole file";
    return checked.size() == 1 ? "not wanted" : "";
  };
  const std::string refused = writable_ + "refused.png", kept = writable_ + "kept.png";
  std::ofstream(refused) << "stale";
  downloader.downloadBatch({{url("/bytes?n=64"), refused, check}}, "exitLoader", record());
  // The first batch must end before the second starts; otherwise the refusal could fall on the
  // file meant to be kept.
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return finished() == 1; }));
  downloader.downloadBatch({{url("/bytes?n=64"), kept, check}}, "exitLoader", record());
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return finished() == 2; }));
  EXPECT_EQ(failed_[refused], "not wanted");
  EXPECT_FALSE(fs::exists(refused));
  EXPECT_EQ(readFile(kept), expectedBytes(64));
  EXPECT_TRUE(strayFiles({kept}).empty());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("not wanted"), std::string::npos) << errors_[0];
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_NE(lines_[0].find("\"ok\":false"), std::string::npos) << lines_[0];
}

TEST_F(DownloaderTest, StoragePathsOutsideTheWritableDirectoryAndNonHttpUrlsAreRefused) {
  engine::CurlDownloader downloader(*files_, queue_, &trace_);
  fs::create_directories(dir_ + "/elsewhere");
  // A path through this link begins with the writable directory as text yet leads outside it, so
  // comparing prefixes would not be enough to refuse it.
  fs::create_symlink(dir_ + "/elsewhere", writable_ + "link");
  const std::vector<DownloadUnit> units = {
      {url("/bytes?n=10"), writable_ + "../escaped.png"},
      {url("/bytes?n=10"), dir_ + "/elsewhere/abs.png"},
      {url("/bytes?n=10"), writable_ + "link/through-symlink.png"},
      {url("/bytes?n=10"), writable_},
      {url("/bytes?n=10"), ""},
      {"file:///etc/passwd", writable_ + "passwd"},
  };
  downloader.downloadBatch(units, "thumbLoader", record());
  // The refusals are logged inside downloadBatch, so they can be counted before pumping, while the
  // failure callbacks still wait in the queue.
  EXPECT_EQ(errors_.size(), units.size());
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return finished() == units.size(); }));
  EXPECT_TRUE(succeeded_.empty());
  EXPECT_FALSE(fs::exists(dir_ + "/escaped.png"));
  EXPECT_TRUE(fs::is_empty(dir_ + "/elsewhere"));
  EXPECT_FALSE(fs::exists(writable_ + "passwd"));
  // A relative path is taken inside the writable directory.
  succeeded_.clear();
  downloader.downloadBatch({{url("/bytes?n=5"), "newImage.png"}}, "thumbLoader", record());
  // The six earlier failures still count in finished(), so the wait is on the success list
  // instead.
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return !succeeded_.empty(); }));
  EXPECT_EQ(readFile(writable_ + "newImage.png"), expectedBytes(5));
}

TEST_F(DownloaderTest, DestroyedDownloaderNeverCallsBackAndLeavesNoTemporaryFile) {
  {
    engine::CurlDownloader downloader(*files_, queue_, &trace_);
    downloader.downloadBatch(
        {{url("/slow?s=0.5"), writable_ + "slow.png"}, {url("/cut?n=100000"), writable_ + "x.png"}},
        "exitLoader", record());
    // After 100 ms the slow download is still running, while the cut one has had time to fail and
    // leave its result in the queue. Destruction must silence both.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The condition is never true, so this pumps for the full 0.8 s, longer than the slow reply
  // takes.
  nettest::pumpUntil(
      queue_, [] { return false; }, 0.8);
  EXPECT_EQ(finished(), 0u);
  EXPECT_TRUE(progress_.empty());
  EXPECT_TRUE(strayFiles({}).empty());
}

TEST_F(DownloaderTest, OfflineDownloaderFailsEveryUnitOnTheNextFrame) {
  engine::OfflineDownloader downloader(queue_, &trace_);
  downloader.downloadBatch({{url("/bytes?n=5"), writable_ + "adImage.png"}}, "promotionLoader", record());
  // Even a failure known at once must not call back from inside downloadBatch; it arrives with the
  // next run of the queue.
  EXPECT_EQ(finished(), 0u);
  queue_.runPending();
  EXPECT_EQ(failed_.size(), 1u);
  EXPECT_FALSE(fs::exists(writable_ + "adImage.png"));
}

}  // namespace
