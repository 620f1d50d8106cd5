#pragma once
// The desktop's host side of the message bridge. Outgoing messages are traced as
// `host_out`; the simulated host answers as an Android host would, through the same
// incoming path as the JNI function, on the simulated clock:
//   banner height set: "loadAdMobBanner" → "returnFromBanner" {"bundleid": "<height>"} next frame;
//   close delay set:   "loadAdMobInterstitial" → "onCloseReturn" that many seconds later.
// Without them it answers nothing. Every incoming message is traced as `host_in`.
#include <optional>
#include <string>

#include "game/bridge/HostChannel.h"

namespace engine {
struct Context;
}

namespace desktop {

class SimulatedHost : public game::HostChannel {
 public:
  struct Options {
    std::optional<std::string> bannerHeight;  // --host-banner PX
    std::optional<float> closeDelay;          // --host-close S
  };

  // Installs itself as the active channel; the context's scheduler times the answers.
  SimulatedHost(engine::Context& context, Options options);
  ~SimulatedHost() override;  // uninstalls and cancels pending answers
  SimulatedHost(const SimulatedHost&) = delete;
  SimulatedHost& operator=(const SimulatedHost&) = delete;

  void sendToHost(const std::string& json) override;
  // An incoming message (a simulated answer or the script's `host JSON`).
  void deliver(const std::string& json);

 private:
  void answerLater(float delay, std::string json);

  engine::Context& context_;
  Options options_;
  unsigned nextAnswer_ = 0;
};

}  // namespace desktop
