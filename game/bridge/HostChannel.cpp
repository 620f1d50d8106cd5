/*
 * Keeps one process-wide pointer to the current channel, null until one is installed; a later
 * install replaces the earlier one.
 */
#include "game/bridge/HostChannel.h"

namespace game {
namespace {
HostChannel* activeChannel = nullptr;
}

void HostChannel::install(HostChannel* channel) { activeChannel = channel; }

HostChannel* HostChannel::active() { return activeChannel; }

void HostChannel::uninstall(HostChannel* channel) {
  if (activeChannel == channel) activeChannel = nullptr;
}

}  // namespace game
