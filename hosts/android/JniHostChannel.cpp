/*
 * Delivers message texts to a static Java method through JNI. attach stores the VM and a global
 * reference to the host class; sendToHost then obtains the calling thread's environment, resolves
 * the method and calls it, clearing Java exceptions on the way.
 */
#include "hosts/android/JniHostChannel.h"

#include "engine/core/Log.h"

namespace android {
namespace {

constexpr const char* kHostClass = "com/Vostrel/Moxelund/AndroidNDKHelper";
constexpr const char* kHostMethod = "RecieveCppMessage";
constexpr const char* kHostSignature = "(Ljava/lang/String;)V";

jclass findHostClass(JNIEnv* env) {
  jclass local = env->FindClass(kHostClass);
  if (!local) {
    env->ExceptionClear();
    return nullptr;
  }
  // A local reference ends with the native call that made it, so the cached class needs a global
  // one.
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

}  // namespace

JniHostChannel& JniHostChannel::instance() {
  static JniHostChannel channel;
  return channel;
}

void JniHostChannel::attach(JavaVM* vm, JNIEnv* env) {
  vm_ = vm;
  if (!hostClass_) hostClass_ = findHostClass(env);
}

void JniHostChannel::detach(JNIEnv* env) {
  if (hostClass_ && env) env->DeleteGlobalRef(hostClass_);
  hostClass_ = nullptr;
  vm_ = nullptr;
}

void JniHostChannel::sendToHost(const std::string& json) {
  if (!vm_) return;
  // A JNIEnv belongs to one thread, so it is fetched on every send and not stored.
  JNIEnv* env = nullptr;
  jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_EDETACHED) {
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
  } else if (state != JNI_OK) {
    return;
  }
  if (!hostClass_) hostClass_ = findHostClass(env);
  if (!hostClass_) return;
  jmethodID method = env->GetStaticMethodID(hostClass_, kHostMethod, kHostSignature);
  if (!method) {
    env->ExceptionClear();
    return;
  }
  // The envelope is ASCII (ensure-ASCII), where modified UTF-8 equals UTF-8.
  jstring text = env->NewStringUTF(json.c_str());
  if (!text) {
    env->ExceptionClear();
    return;
  }
  env->CallStaticVoidMethod(hostClass_, method, text);
  // A pending exception must be cleared before further ordinary JNI calls.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    engine::logError("host message: %s threw an exception", kHostMethod);
  }
  env->DeleteLocalRef(text);
}

}  // namespace android
