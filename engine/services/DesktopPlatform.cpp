/*
 * Filters links by scheme before they reach the opener, and ends the process through a replaceable
 * handler. openURL() runs isAllowedUrl() first, then records the link, traces it and calls opener_
 * only when openUrls_ is set. The default opener starts a child process and leaves the waiting to
 * a detached thread, so the caller does not block until the child exits.
 */
#include "engine/services/DesktopPlatform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

extern char** environ;

namespace engine {
namespace {

void spawnXdgOpen(const std::string& url) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself and does not promise to set errno.
  if (rc != 0) {
    logError("cannot open %s: xdg-open: %s", url.c_str(), std::strerror(rc));
    return;
  }
  // Reap the opener in the background so no zombie is left.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

}  // namespace

DesktopPlatform::DesktopPlatform(Trace* trace, bool openUrls)
    : trace_(trace),
      openUrls_(openUrls),
      opener_(spawnXdgOpen),
      exitHandler_([](int status) { std::exit(status); }) {}

bool DesktopPlatform::isAllowedUrl(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) scheme += char(std::tolower(static_cast<unsigned char>(url[i])));
  if (scheme != "market" && scheme != "http" && scheme != "https") return false;
  // A scheme with nothing after it, such as "http:", is refused.
  if (url.size() == colon + 1) return false;
  // Control bytes are refused; bytes from 0x80 up pass, as the loop variable is unsigned.
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

void DesktopPlatform::openURL(const std::string& url) {
  if (!isAllowedUrl(url)) {
    logError("refusing to open URL %s: only market:, http: and https: links are opened",
             Trace::quote(url).c_str());
    return;
  }
  opened_.push_back(url);
  if (trace_) trace_->emit("url", {{"url", url}});
  if (openUrls_ && opener_) opener_(url);
}

void DesktopPlatform::endProcess(int status) {
  if (exitHandler_) exitHandler_(status);
}

}  // namespace engine
