#pragma once
// The Android outgoing channel: each message text goes to the host's static
// com.Vostrel.Moxelund.AndroidNDKHelper.RecieveCppMessage(String).
#include <jni.h>

#include "game/bridge/HostChannel.h"

namespace android {

class JniHostChannel : public game::HostChannel {
 public:
  // Keeps the VM; looks the host class up now (through the loader that loads the
  // library) and again at send time while it is missing.
  void attach(JavaVM* vm, JNIEnv* env);
  void detach(JNIEnv* env);
  // A missing class or method sends nothing and reports nothing; the lookup's Java
  // exception is cleared.
  void sendToHost(const std::string& json) override;

  static JniHostChannel& instance();  // the one the library installs at load

 private:
  JavaVM* vm_ = nullptr;
  jclass hostClass_ = nullptr;  // global reference
};

}  // namespace android
