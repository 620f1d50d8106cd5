#pragma once
// The outgoing side of the host bridge: where a finished message text goes.
// Android installs the JNI channel when the library is loaded; the desktop installs its
// simulated host. With no channel installed, messages are dropped silently, as on a host
// without the message class.
#include <string>

namespace game {

class HostChannel {
 public:
  virtual ~HostChannel() = default;
  // One compact JSON envelope {"calling_method_name": ..., "calling_method_params": ...}.
  virtual void sendToHost(const std::string& json) = 0;

  // The channel outgoing messages use; not owned. Null uninstalls. Main thread only.
  static void install(HostChannel* channel);
  static HostChannel* active();
  // Uninstalls channel only if it is still the active one (for destructors).
  static void uninstall(HostChannel* channel);
};

}  // namespace game
