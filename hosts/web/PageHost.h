#pragma once
// The host side of the message bridge on the page: outgoing messages are traced as on
// the desktop (host_out) and handed to the page's JavaScript host object
// (moxelundHost.receive(json)), which a publisher replaces with its own ad code.
// Incoming messages come back through mox_host_message(), into the same entry the JNI
// function uses, traced as host_in.
#include "hosts/desktop/SimulatedHost.h"

namespace web {

class PageHost : public desktop::SimulatedHost {
 public:
  explicit PageHost(engine::Context& context);  // answers nothing itself: the page does
  void sendToHost(const std::string& json) override;
};

}  // namespace web
