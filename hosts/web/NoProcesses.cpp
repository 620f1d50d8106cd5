// A page starts no processes. DesktopPlatform's default link opener (xdg-open) is
// replaced on the page by openInBrowser and never runs in the driver (it only traces
// links), but it is linked in: this refuses it as a system without processes would.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
