#pragma once
// Starts tests/net/test_server.py on a free loopback port for the length of a test suite,
// and pumps the main-thread queue while real replies arrive.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "engine/services/MainThreadQueue.h"

namespace nettest {

class LoopbackServer {
 public:
  LoopbackServer() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // the server goes with the test, even on a crash
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execlp("python3", "python3", MOX_SOURCE_DIR "/tests/net/test_server.py", nullptr);
      _exit(127);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    int port = 0;
    if (in && std::fscanf(in, "%d", &port) == 1) port_ = port;
    if (in) std::fclose(in);
  }
  ~LoopbackServer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool running() const { return port_ > 0; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Runs the queue until done() holds or the bound passes; true when done() held.
inline bool pumpUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
                      double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    queue.runPending();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  queue.runPending();
  return done();
}

}  // namespace nettest
