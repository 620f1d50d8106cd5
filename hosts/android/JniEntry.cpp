// The library's JNI entry points: load-time set-up and the host's incoming messages.
#include <jni.h>

#include <string>

#include "hosts/android/HostMessageQueue.h"
#include "hosts/android/JniHostChannel.h"
#include "hosts/android/Utf16.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  android::JniHostChannel::instance().attach(vm, env);
  game::HostChannel::install(&android::JniHostChannel::instance());
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) env = nullptr;
  game::HostChannel::uninstall(&android::JniHostChannel::instance());
  android::JniHostChannel::instance().detach(env);
}

// The host's native static void CPPNativeCallHandler(String json). A null string is read
// as empty text (a parse error).
JNIEXPORT void JNICALL Java_com_Vostrel_Moxelund_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jobject,
                                                                                       jstring json) {
  std::string text;
  if (json) {
    jsize length = env->GetStringLength(json);
    const jchar* chars = env->GetStringChars(json, nullptr);
    if (!chars) {
      env->ExceptionClear();
      return;
    }
    text = android::utf8FromUtf16(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    env->ReleaseStringChars(json, chars);
  }
  android::deliverHostMessage(std::move(text));
}

}  // extern "C"
