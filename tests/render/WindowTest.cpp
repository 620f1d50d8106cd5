// The windowed game under a private Xvfb display: it opens, takes a click as a touch
// and ends cleanly when asked to close. Skipped where Xvfb is not installed.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/render/TempDir.h"

extern char** environ;

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& outputFile) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings(extraEnv);
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);  // extra entries win: listed first
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Waits for a child to end within the time limit; -1 if it did not.
int waitExit(pid_t pid, std::chrono::seconds limit) {
  auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// Asks the game to close (SIGTERM, when `terminate`) and waits for it; kills it when it
// does not end in time. Its exit status, or -1 when it had to be killed.
int endGame(pid_t pid, bool terminate) {
  if (terminate) kill(pid, SIGTERM);
  int code = waitExit(pid, std::chrono::seconds(15));
  if (code < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return code;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
  auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pid written in an X server's lock file, or 0.
pid_t lockOwner(const std::string& lockFile) {
  std::ifstream in(lockFile);
  long pid = 0;
  return in >> pid ? pid_t(pid) : 0;
}

class XvfbDisplay {
 public:
  bool start(const std::string& xvfb, const std::string& log) {
    for (int n = 90; n < 190; ++n) {
      std::string number = std::to_string(n);
      std::string socket = std::string("/tmp/.X11-unix/X").append(number);
      if (fs::exists(socket) || fs::exists(std::string("/tmp/.X").append(number).append("-lock"))) continue;
      std::string display = std::string(":").append(number);
      pid_ = spawn({xvfb, display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {}, log);
      if (pid_ <= 0) return false;
      // The display is ours once its lock file names our server: another test (or another
      // checkout's run) may have started one on the same number a moment before.
      std::string lock = std::string("/tmp/.X").append(number).append("-lock");
      if (waitFor([&] { return fs::exists(socket) && lockOwner(lock) > 0; }, std::chrono::seconds(10)) &&
          lockOwner(lock) == pid_) {
        display_ = display;
        return true;
      }
      stop();  // lost a race for that display number; try the next
    }
    return false;
  }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (waitExit(pid_, std::chrono::seconds(5)) < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    pid_ = -1;
  }
  ~XvfbDisplay() { stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The windowed game on a private display: a scratch folder, its trace, and the game
// started there with the display and the given environment.
struct WindowedGame {
  TempDir dir;
  XvfbDisplay x;
  std::string game = std::string(MOX_BUILD_DIR) + "/moxelund";
  std::string trace = dir.file("trace.jsonl");

  bool startDisplay(const std::string& xvfb) { return x.start(xvfb, dir.file("xvfb.log")); }
  pid_t spawnGame(std::vector<std::string> env) {
    env.push_back("DISPLAY=" + x.display());
    return spawn({game, "--trace", trace, "--writable", dir.file("writable")}, env, dir.file("game.log"));
  }
  std::string log() const { return readFile(dir.file("game.log")); }
};

TEST(WindowTest, OpensTakesAClickAsATouchAndClosesOnRequest) {
  std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  WindowedGame run;
  ASSERT_EQ(access(run.game.c_str(), X_OK), 0) << run.game;
  ASSERT_TRUE(run.startDisplay(xvfb)) << readFile(run.dir.file("xvfb.log"));

  // The test hook pushes a click at the window's centre once the game runs; SIGTERM is
  // the close request (SDL turns it into a quit). In sanitizer builds the X11 and GL
  // libraries SDL loads leak at exit and are unloaded, beyond suppression by name, so
  // leak checking is off for the windowed child only (other memory errors still abort).
  pid_t pid = run.spawnGame({"SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0",
                             "MOX_WINDOW_TEST_INPUT=15:down:480,320;17:up:480,320"});
  ASSERT_GT(pid, 0);
  bool clicked = waitFor([&] { return readFile(run.trace).find("\"phase\":\"up\"") != std::string::npos; },
                         std::chrono::seconds(30));
  int code = endGame(pid, true);
  std::string text = readFile(run.trace);
  EXPECT_TRUE(clicked) << run.log();
  EXPECT_THAT(text, ::testing::HasSubstr("\"ev\":\"touch\",\"phase\":\"down\",\"x\":480,\"y\":320"));
  EXPECT_EQ(code, 0) << run.log();
  EXPECT_THAT(text, ::testing::HasSubstr("\"ev\":\"exit\",\"code\":0"));
}

// Without a display the window host says so in one line, with the way to run without
// one, and ends with a failure status instead of running an invisible game.
TEST(WindowTest, WithoutADisplayItSaysSoInOneLineAndFails) {
  std::string game = std::string(MOX_BUILD_DIR) + "/moxelund";
  TempDir dir;
  pid_t pid = spawn({game, "--writable", dir.file("writable")},
                    {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "LSAN_OPTIONS=detect_leaks=0"},
                    dir.file("game.log"));
  ASSERT_GT(pid, 0);
  int code = endGame(pid, false);
  std::string log = readFile(dir.file("game.log"));
  EXPECT_GT(code, 0) << log;
  EXPECT_THAT(log, ::testing::HasSubstr("--headless"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// Without a sound device the game plays silently: one line of ours, none of the sound
// library's own errors.
TEST(WindowTest, WithoutASoundDeviceItPlaysSilentlyWithOneLogLine) {
  std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  WindowedGame run;
  ASSERT_TRUE(run.startDisplay(xvfb)) << readFile(run.dir.file("xvfb.log"));
  pid_t pid = run.spawnGame(
      {"SDL_AUDIODRIVER=alsa", "AUDIODEV=moxelund-no-such-device", "LSAN_OPTIONS=detect_leaks=0"});
  ASSERT_GT(pid, 0);
  bool started = waitFor([&] { return readFile(run.trace).find("\"name\":\"Splash\"") != std::string::npos; },
                         std::chrono::seconds(30));
  endGame(pid, true);
  std::string log = run.log();
  EXPECT_TRUE(started) << log;
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("ALSA lib")));
  std::size_t first = log.find("audio: no sound device");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("audio:", first + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace rendertest
