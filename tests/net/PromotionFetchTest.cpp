// The promotion fetcher against a real content server on 127.0.0.1: both rule files, the
// three image downloads, and hostile answers, through the curl client and downloader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/render/PngWriter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/CurlDownloader.h"
#include "engine/services/CurlHttpClient.h"
#include "engine/services/FileUtils.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "game/ads/Promotion.h"
#include "game/ads/exitMenu.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/Creation.h"
#include "game/toolkit/loadAd.h"

namespace fs = std::filesystem;
namespace keys = game::keys;

namespace {

// tests/net/promotion_server.py serving ROOT on a free loopback port.
class ContentServer {
 public:
  // The child's stdout becomes the write end of the pipe, and the parent blocks in fscanf until
  // the script prints its port there. A constructed object therefore either knows the port or has
  // failed. If fork or exec fails, the read meets end of file, port_ stays 0 and running() is
  // false.
  explicit ContentServer(const std::string& root) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // the server goes with the test, even on a crash
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execlp("python3", "python3", MOX_SOURCE_DIR "/tests/net/promotion_server.py", root.c_str(), nullptr);
      // Reached only when execlp fails. _exit leaves without running the exit handlers or flushing
      // the stdio buffers the child copied from the test process.
      _exit(127);
    }
    // The parent must drop its copy of the write end. While it stayed open, a child that died
    // before printing a port would never give end of file, and fscanf would wait forever.
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    if (in && std::fscanf(in, "%d", &port_) != 1) port_ = 0;
    // Closes out[0] as well, since the stream owns that descriptor.
    if (in) std::fclose(in);
  }
  // The guard matters because pid_ is -1 when no child was started, and kill(-1, ...) would signal
  // every process the user may signal. waitpid then reaps the killed child so that no zombie is
  // left behind.
  ~ContentServer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return port_ > 0; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// A file that can't be opened gives an empty string, not an error, so comparing two missing files
// would succeed.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A concrete loadAd node for the exit menu test, which needs a parent for the menu.
class Host : public game::loadAd {
 public:
  static Host* create() { return game::createWithBuildStep<Host>(); }
};

// Gives each test its own temp directory, server process and log sink. A test calls startWorld()
// first, puts files under root_ with serve(), mode() or serveSheet(), triggers callForLinks() and
// then pumps, because replies are handled only while the main queue runs.
class PromotionFetch : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/mox-promo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    root_ = dir_ + "/www";
    // The file helpers open plain ofstreams, which don't create directories, so each directory
    // that a test writes to must exist beforehand.
    fs::create_directories(root_ + "/vostrel_extra/universal");
    fs::create_directories(root_ + "/img");
    server_ = std::make_unique<ContentServer>(root_);
    ASSERT_TRUE(server_->running()) << "the content server did not start";
    // Only error texts are kept. The sink captures this, so TearDown has to remove it before the
    // fixture goes away.
    sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (engine::isError(level)) errors_.push_back(text);
    });
    engine::setLogToStderr(false);
    // The fetcher is a process-wide singleton. Without the reset, its callback count and parsed
    // files would carry over from the previous test.
    game::Promotion::resetInstance();
  }
  // The order counts: the engine goes first, while the log sink and the server still exist, and
  // the directory goes last, once nothing uses it. The stderr setting is global, so it is put back
  // for other tests in the same binary.
  void TearDown() override {
    world_.reset();
    game::Promotion::resetInstance();
    engine::removeLogSink(sink_);
    engine::setLogToStderr(true);
    server_.reset();
    fs::remove_all(dir_);
  }

  // The world with the curl backends; totalTimeout bounds each rule request.
  void startWorld(bool withServer = true, double totalTimeout = 10) {
    engine::Engine::Options options;
    options.assetRoot = std::string(MOX_BUILD_DIR) + "/assets";
    options.writablePath = dir_ + "/writable";
    options.store = [](engine::Engine&) { return std::make_unique<engine::MemoryKeyValueStore>(); };
    // totalTimeout is captured by value, so the factory doesn't depend on the lifetime of this
    // call's parameter.
    options.http = [totalTimeout](engine::Engine& e) {
      auto http = std::make_unique<engine::CurlHttpClient>(e.mainQueue(), &e.trace());
      http->setTotalTimeout(totalTimeout);
      return http;
    };
    options.downloader = [](engine::Engine& e) {
      return std::make_unique<engine::CurlDownloader>(e.files(), e.mainQueue(), &e.trace());
    };
    world_ = std::make_unique<engine::Engine>(std::move(options));
    world_->trace().addListener([this](std::string_view kind, const std::string& line) {
      // "http_request" is recorded when a request goes out, "http" when it has ended, well or
      // badly, and "download" for an image transfer. The tests count these lines to tell what was
      // asked for and what has come back.
      if (kind == "http_request" || kind == "http" || kind == "download") net_.push_back(line);
    });
    for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
      world_->files().addSearchPath(path);
    // When this is left unset, the requests carry the bare path with no host.
    if (withServer) world_->context().contentServer = server_->base();
    resetLikeTheSplash();
  }
  // Puts the stored keys into the state a fetch starts from. kNull marks "nothing stored", which
  // the tests compare against. The completion flags must be false, because a true exit flag makes
  // callForLinks() skip the exit file.
  void resetLikeTheSplash() {
    for (const char* key : {keys::kRulesMetaResponce, keys::kRulesExitMetaResponce, keys::kExitImagePath,
                            keys::kAdImagePath, keys::kNewImagePath})
      store().setStringForKey(key, keys::kNull);
    store().setBoolForKey(keys::kLoadingImages, true);
    store().setBoolForKey(keys::kDownloadAdImageComplete, false);
    store().setBoolForKey(keys::kDownloadExitImageComplete, false);
    store().setBoolForKey(keys::kDownloadThumbImageComplete, false);
  }

  // The temporary stream closes at the end of the statement, so the whole file is on disk before a
  // later request can read it. An earlier file of the same name is replaced.
  void serve(const std::string& path, const std::string& body) {
    std::ofstream(root_ + path, std::ios::binary) << body;
  }
  // Writes a side file, the served name plus ".mode", that tells the server how to answer for that
  // path. It stays in force until it is overwritten or removed.
  void mode(const std::string& path, const std::string& line) {
    std::ofstream(root_ + path + ".mode") << line;
  }
  // One uniform RGBA image; the default side of 400 takes 400 * 400 * 4 = 640000 bytes. A failed
  // ASSERT here returns from this helper only and doesn't stop the calling test.
  void serveSheet(const std::string& path, int side = 400) {
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4, 200);
    ASSERT_TRUE(engine::writePng(root_ + path, rgba, side, side));
  }
  std::string url(const std::string& path) const { return server_->base() + path; }
  // Nine fields split by "|". Their order has to stay as it is: another test sends bare values
  // such as "7" and still gets them by position.
  std::string rulesWith(const std::string& thumb, const std::string& ad) const {
    return "r0=on|r1=off|useCase=3|load=4|show=2|new=com.n.one,com.n.two|thumb=" + thumb +
           "|app=com.p.app|ad=" + ad;
  }
  std::string exitFile() const {
    return "<ids>com.e.zero,com.e.one,com.e.two,com.e.three</ids><img>" + url("/img/sheet.png") + "</img>";
  }

  bool pump(const std::function<bool()>& done, double seconds = 10) {
    return nettest::pumpUntil(world_->mainQueue(), done, seconds);
  }
  // The closing quote in the pattern keeps "http" from also counting "http_request" lines. An
  // empty fragment is found in any line, so it counts all of that kind.
  int countNet(const std::string& kind, const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : net_)
      n += line.find("\"ev\":\"" + kind + "\"") != std::string::npos &&
           line.find(fragment) != std::string::npos;
    return n;
  }
  engine::KeyValueStore& store() { return *world_->context().store; }
  std::string writable() { return world_->files().getWritablePath(); }
  // Fetched anew on each use, since tests replace the instance with resetInstance() and a held
  // reference would dangle.
  game::Promotion& promotion() { return *game::Promotion::instance(); }

  // Each path serves both as a file name below root_ and as the fragment searched for in traced
  // URLs.
  static constexpr const char* kRules = "/vostrel_extra/universal/start_universal_landscape.txt";
  static constexpr const char* kExit = "/vostrel_extra/universal/back_exit.xml";

  std::string dir_, root_;
  std::unique_ptr<ContentServer> server_;
  std::unique_ptr<engine::Engine> world_;
  std::vector<std::string> net_, errors_;
  int sink_ = 0;
};

TEST_F(PromotionFetch, BothFilesAreStoredParsedAndTheirImagesDownloaded) {
  startWorld();
  // The newline follows directly on the ad URL, the last field. The stored text has to keep it,
  // while the ad download must still succeed.
  serve(kRules, rulesWith(url("/img/thumb.png"), url("/img/ad.png")) + "\n");
  serve(kExit, exitFile());
  // The three images have different sides (200, 300 and 400), so their bytes differ and a swapped
  // target path would show in the comparisons below.
  serveSheet("/img/thumb.png", 200);
  serveSheet("/img/ad.png", 300);
  serveSheet("/img/sheet.png");

  promotion().callForLinks();
  // One callback is counted per finished image, hence three.
  ASSERT_TRUE(pump([&] { return promotion().getCallbackCount() == 3; }));

  EXPECT_EQ(store().getStringForKey(keys::kRulesMetaResponce), readFile(root_ + kRules));
  EXPECT_EQ(store().getStringForKey(keys::kRulesExitMetaResponce), exitFile());
  EXPECT_EQ(store().getIntegerForKey(keys::kUseCase), 3);
  EXPECT_EQ(store().getIntegerForKey(keys::kLoad), 4);
  EXPECT_EQ(store().getIntegerForKey(keys::kShow), 2);
  EXPECT_TRUE(promotion().isRule0On());
  EXPECT_FALSE(promotion().isRule1On());
  EXPECT_EQ(promotion().getExitFile().ids[3], "com.e.three");
  EXPECT_EQ(promotion().getRulesFile().promoAppId, "com.p.app");

  // Each image lands at its final path; only the exit image's completion key stays true.
  EXPECT_EQ(store().getStringForKey(keys::kExitImagePath), writable() + "exitImage.png");
  EXPECT_EQ(readFile(writable() + "exitImage.png"), readFile(root_ + "/img/sheet.png"));
  EXPECT_EQ(store().getStringForKey(keys::kAdImagePath), writable() + "adImage.png");
  EXPECT_EQ(readFile(writable() + "adImage.png"), readFile(root_ + "/img/ad.png"));
  EXPECT_EQ(store().getStringForKey(keys::kNewImagePath), writable() + "newImage.png");
  EXPECT_EQ(readFile(writable() + "newImage.png"), readFile(root_ + "/img/thumb.png"));
  EXPECT_TRUE(store().getBoolForKey(keys::kDownloadExitImageComplete));
  // The default of true makes this stricter: it passes only if false was really stored, not if the
  // key is absent.
  EXPECT_FALSE(store().getBoolForKey(keys::kDownloadAdImageComplete, true));
  EXPECT_FALSE(store().getBoolForKey(keys::kDownloadThumbImageComplete, true));
  EXPECT_TRUE(store().getBoolForKey(keys::kLoadingImages));
  // The streamed part is evaluated only on failure, so front() is never called on an empty vector.
  EXPECT_TRUE(errors_.empty()) << errors_.front();

  // Once the exit image is there, a new call asks only for the rules, and no image is
  // downloaded a second time.
  int exitRequests = countNet("http_request", kExit);
  promotion().callForLinks();
  // Checked before any pumping, which works because requests are traced during callForLinks()
  // itself.
  EXPECT_EQ(countNet("http_request", kExit), exitRequests);
  EXPECT_EQ(countNet("http_request", kRules), 2);
  ASSERT_TRUE(pump([&] { return countNet("http", kRules) == 2; }));
  // A predicate that never holds turns the pump into a fixed wait of 0.3 s, giving an unwanted
  // download time to show up before the counts are checked.
  pump([] { return false; }, 0.3);
  EXPECT_EQ(promotion().getCallbackCount(), 3);
  EXPECT_EQ(countNet("download", ""), 3);
}

TEST_F(PromotionFetch, EmptyImageFieldsDownloadNothingAndA404StoresNothing) {
  startWorld();
  serve(kRules, rulesWith("", ""));
  mode(kExit, "status 404");
  promotion().callForLinks();
  // Waits for both replies, the rules and the exit file, whatever their result.
  ASSERT_TRUE(pump([&] { return countNet("http", "") == 2; }));
  pump([] { return false; }, 0.3);

  EXPECT_EQ(countNet("download", ""), 0);
  EXPECT_EQ(store().getStringForKey(keys::kAdImagePath), keys::kNull);
  EXPECT_EQ(store().getStringForKey(keys::kNewImagePath), keys::kNull);
  // The rules were still parsed, so the missing downloads come from the empty fields and not from
  // a rejected file.
  EXPECT_EQ(store().getIntegerForKey(keys::kUseCase), 3);
  // The 404 of the exit file: loading cleared, nothing stored.
  EXPECT_FALSE(store().getBoolForKey(keys::kLoadingImages, true));
  EXPECT_EQ(store().getStringForKey(keys::kRulesExitMetaResponce), keys::kNull);
  EXPECT_EQ(store().getStringForKey(keys::kExitImagePath), keys::kNull);
  EXPECT_FALSE(promotion().isExitFileParsed());
}

TEST_F(PromotionFetch, HostileRulesRepliesKeepTheStoredTextAndClearLoading) {
  struct Case {
    std::string mode, body;
  };
  const std::vector<Case> cases = {
      {"status 500", "x"},
      {"slow 3", rulesWith("", "")},  // slower than the 1 s bound
      {"cut", std::string(4000, 'x')},
      {"", std::string(65 * 1024, 'x')},  // over the 64 KiB bound
      {"redirect file:///etc/passwd", "x"},
  };
  // The 1 s bound is what makes the "slow 3" case fail, and quickly.
  startWorld(true, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.empty() ? "over the bound" : c.mode);
    game::Promotion::resetInstance();
    serve(kRules, c.body);
    // A mode left by the previous case would otherwise also apply to the case with an empty mode,
    // which needs a plain answer.
    fs::remove(root_ + std::string(kRules) + ".mode");
    if (!c.mode.empty()) mode(kRules, c.mode);
    store().setStringForKey(keys::kRulesMetaResponce, "kept");
    // Deliberately not 3, the value in the slow case's body: had that reply been parsed, the check
    // below would see 3.
    store().setIntegerForKey(keys::kUseCase, 2);
    store().setBoolForKey(keys::kDownloadExitImageComplete, true);  // rules request only
    store().setBoolForKey(keys::kLoadingImages, true);
    // net_ keeps growing over the cases, so the wait is for one reply more than before; in the
    // third case, from 2 to 3.
    int replies = countNet("http", kRules);
    promotion().callForLinks();
    ASSERT_TRUE(pump([&] { return countNet("http", kRules) == replies + 1; }));
    EXPECT_FALSE(store().getBoolForKey(keys::kLoadingImages, true));
    EXPECT_EQ(store().getStringForKey(keys::kRulesMetaResponce), "kept");
    EXPECT_EQ(store().getIntegerForKey(keys::kUseCase), 2);
    EXPECT_FALSE(promotion().isRulesFileParsed());
  }
}

TEST_F(PromotionFetch, OversizedFilesStayInsideTheTables) {
  startWorld();
  // Twelve fields, one without "=", and a new-app list of six.
  serve(kRules, "on|r1=on|7|load=x|show=1|a,b,c,d,e,f||||x|y|z");
  serve(kExit, "<ids>a,b,c,d,e,f,g,h,i,j,k,l</ids><img>" + url("/img/sheet.png") + "</img>");
  serveSheet("/img/sheet.png");
  promotion().callForLinks();
  // A failed download also counts as a callback, so this waits for two replies and one finished
  // attempt.
  ASSERT_TRUE(pump([&] { return countNet("http", "") == 2 && promotion().getCallbackCount() == 1; }));
  EXPECT_TRUE(promotion().isRule0On());
  EXPECT_TRUE(promotion().isRule1On());
  // The third field is a bare "7" without a key, and the whole field is taken as the value.
  EXPECT_EQ(store().getIntegerForKey(keys::kUseCase), 7);
  // "load=x" holds no number and reads as 0.
  EXPECT_EQ(store().getIntegerForKey(keys::kLoad), 0);
  // Index 3 still holds the fourth name although the lists had six and twelve entries, so the
  // excess did not overwrite it.
  EXPECT_EQ(promotion().getRulesFile().newAppIds[3], "d");
  EXPECT_EQ(promotion().getExitFile().ids[3], "d");
  // The sheet URL sat past the ninth token: the exit download is tried with none and fails.
  EXPECT_FALSE(store().getBoolForKey(keys::kDownloadExitImageComplete, true));
  EXPECT_FALSE(fs::exists(writable() + "exitImage.png"));
  int truncations = 0;
  // errors_ can also hold the line of the failed download, so only the truncation messages are
  // counted.
  for (const std::string& e : errors_) truncations += e.find("the rest is ignored") != std::string::npos;
  EXPECT_EQ(truncations, 2);
}

TEST_F(PromotionFetch, FailedImageDownloadsLeaveNothingUnderTheFinalName) {
  const std::vector<std::string> modes = {"status 404", "cut", "redirect file:///etc/passwd"};
  startWorld();
  serve(kExit, exitFile());
  // With the rules refused, the exit image is the only download and its single callback ends the
  // wait.
  mode(kRules, "status 404");
  for (const std::string& m : modes) {
    SCOPED_TRACE(m);
    game::Promotion::resetInstance();
    resetLikeTheSplash();
    serveSheet("/img/sheet.png");
    mode("/img/sheet.png", m);
    // Planted so that the test can tell "nothing was written" from "the old file was left": an
    // outdated image must not remain to pass for the new one.
    std::ofstream(writable() + "exitImage.png") << "stale";
    promotion().callForLinks();
    ASSERT_TRUE(pump([&] { return promotion().getCallbackCount() == 1; }));
    EXPECT_FALSE(fs::exists(writable() + "exitImage.png"));
    EXPECT_FALSE(store().getBoolForKey(keys::kDownloadExitImageComplete, true));
    // The exit file itself arrived intact, yet its text must not stay stored when its image
    // failed.
    EXPECT_EQ(store().getStringForKey(keys::kRulesExitMetaResponce), keys::kNull);
  }
}

// What a server sends as the icon sheet must be an image within the limits that decodes;
// anything else is a failed download: no file, the completion key not set, an error.
TEST_F(PromotionFetch, DownloadsThatAreNotUsableImagesFail) {
  // The length is given explicitly because the literal contains zero bytes, at which a plain C
  // string would end: 8 signature bytes, 4 length bytes and the 4 letters of IHDR make 16.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // The last two bodies begin like a genuine PNG, so looking at the first bytes alone would accept
  // them.
  const std::pair<const char*, std::string> bodies[] = {
      {"html", "<!DOCTYPE html><html><body>404 not found</body></html>"},
      {"garbage", std::string("\x01\x02\x03garbage\xff", 11)},
      {"empty", ""},
      {"bomb", png + std::string("\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 13) + std::string(4096, '\0')},
      {"broken png", png + std::string("\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 13) + "IDATnonsense"},
  };
  startWorld();
  serve(kExit, exitFile());
  mode(kRules, "status 404");
  for (const auto& [name, body] : bodies) {
    SCOPED_TRACE(name);
    game::Promotion::resetInstance();
    resetLikeTheSplash();
    serve("/img/sheet.png", body);
    errors_.clear();
    promotion().callForLinks();
    ASSERT_TRUE(pump([&] { return promotion().getCallbackCount() == 1; }));
    EXPECT_FALSE(fs::exists(writable() + "exitImage.png"));
    EXPECT_FALSE(store().getBoolForKey(keys::kDownloadExitImageComplete, true));
    // Exactly one, because net_ is emptied at the end of each round; the same goes for errors_ at
    // the start.
    EXPECT_EQ(countNet("download", "\"ok\":false"), 1);
    bool named = false;
    for (const std::string& e : errors_) named |= e.find(url("/img/sheet.png")) != std::string::npos;
    EXPECT_TRUE(named) << "an error line names the download";
    net_.clear();
  }
  // A real sheet still arrives.
  game::Promotion::resetInstance();
  // The control case: the same URL and settings succeed once the body is a proper image, so the
  // failures above were due to the bodies.
  resetLikeTheSplash();
  serveSheet("/img/sheet.png");
  promotion().callForLinks();
  ASSERT_TRUE(pump([&] { return promotion().getCallbackCount() == 1; }));
  EXPECT_TRUE(fs::exists(writable() + "exitImage.png"));
  EXPECT_TRUE(store().getBoolForKey(keys::kDownloadExitImageComplete));
}

// Without a content server both requests still go out through the HTTP client and fail
// there, as on a device without network; the fetcher takes the dead-server path.
TEST_F(PromotionFetch, WithoutAContentServerEveryRequestGoesOutAndFails) {
  startWorld(false);
  store().setStringForKey(keys::kRulesMetaResponce, "kept");
  store().setBoolForKey(keys::kLoadingImages, true);
  promotion().callForLinks();
  // Both requests are on record before the queue has run, each with a path in place of a full URL.
  EXPECT_EQ(countNet("http_request", "\"url\":\"/vostrel_extra/universal/"), 2);
  ASSERT_TRUE(pump([&] { return countNet("http", "\"ok\":false") == 2; }));
  EXPECT_FALSE(store().getBoolForKey(keys::kLoadingImages, true));
  EXPECT_EQ(store().getStringForKey(keys::kRulesMetaResponce), "kept");
  // Two "http_request" and two "http" lines make four; a download line would raise the count.
  EXPECT_EQ(net_.size(), 4u);  // no downloads
}

TEST_F(PromotionFetch, ExitMenuShowsTheFetchedAppsInTheWideLayout) {
  startWorld();
  mode(kRules, "status 404");
  serve(kExit, exitFile());
  serveSheet("/img/sheet.png");
  promotion().callForLinks();
  // Waits for the flag and not for a callback count, since the menu depends on the image being
  // marked complete.
  ASSERT_TRUE(pump([&] { return store().getBoolForKey(keys::kDownloadExitImageComplete); }));

  engine::Scene* scene = engine::Scene::create();
  Host* host = Host::create();
  scene->addChild(host);
  world_->director().runWithScene(scene);
  game::exitMenu* menu = game::exitMenu::createExitMenu(nullptr, host);
  ASSERT_NE(menu, nullptr);
  host->addChild(menu, 100);
  // The reply can't be handled until the queue is pumped, so right after creation the menu has no
  // root yet.
  EXPECT_EQ(menu->getRoot(), nullptr);  // the exit file is asked for again first
  ASSERT_TRUE(pump([&] { return menu->getRoot() != nullptr; }));
  ASSERT_TRUE(menu->isWideLayout());
  // The texture name is the path of the downloaded file, which shows that the icon comes from the
  // fetched sheet and not from a bundled image.
  EXPECT_EQ(menu->getExitAd(0)->getTextureName(), writable() + "exitImage.png");
  EXPECT_EQ(menu->getExitFile().ids[2], "com.e.two");
  EXPECT_TRUE(menu->isBusy());
}

}  // namespace
