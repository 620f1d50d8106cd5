// Both directions of the host bridge through a real JVM: the host class compiled by javac,
// the game library loaded by Java (so JNI_OnLoad runs), messages crossing via JNI.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Array.h"
#include "engine/core/Dictionary.h"
#include "engine/core/String.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/SendMessageWithParams.h"
#include "hosts/android/HostMessageQueue.h"

// The JVM uses SIGSEGV itself and keeps its allocations to the end.
extern "C" const char* __asan_default_options() {
  // The AddressSanitizer runtime looks this function up by its exact unmangled name at startup, so
  // the name and the C linkage must stay as they are.
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

// A process can hold one JVM, so it is created once for the suite and these three pointers are
// shared by the tests.
JavaVM* vm = nullptr;
// A JNIEnv belongs to the thread that obtained it. Use this one on the test thread only.
JNIEnv* env = nullptr;
jclass host = nullptr;

class Receiver : public engine::Node {
 public:
  static engine::RefPtr<Receiver> make() {
    // The new object starts with a count of one and the RefPtr adds its own, so the release leaves
    // the RefPtr as sole owner.
    engine::RefPtr<Receiver> r(new Receiver());
    r->release();
    // No scene enters this node, so it is done by hand; callbacks reach it through a queued
    // action.
    r->onEnter();
    return r;
  }
  // The data pointer must be an engine::Ref, as the cast is unchecked. Storing it in a RefPtr
  // keeps it alive after the frame drains the pool.
  void onMessage(engine::Node*, void* data) { calls.emplace_back(static_cast<engine::Ref*>(data)); }
  std::vector<engine::RefPtr<engine::Ref>> calls;
};

class JvmBridge : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The options point into this string, so it must live until JNI_CreateJavaVM returns.
    std::string classPath = std::string("-Djava.class.path=") + MOX_JVM_CLASSES;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs args{};
    // The zeroed arguments leave ignoreUnrecognized off, so an option the JVM does not know makes
    // creation fail instead of being skipped.
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    jclass local = env->FindClass("com/Vostrel/Moxelund/AndroidNDKHelper");
    ASSERT_NE(local, nullptr) << "host class not found in " << MOX_JVM_CLASSES;
    // A local reference has a limited life, while host is used by later tests, so it is promoted
    // to a global one.
    host = static_cast<jclass>(env->NewGlobalRef(local));
    // This needs host to be set, and must come before javaSends, whose native handler lives in the
    // loaded library.
    callStatic("loadLibrary", MOX_GAME_LIBRARY);
  }

  // Calls a static void (String) method of the host class; fails on a Java exception.
  static void callStatic(const char* method, const std::string& text) {
    // A fatal assertion here leaves this helper but not its caller, so the test goes on with the
    // failure recorded.
    jmethodID id = env->GetStaticMethodID(host, method, "(Ljava/lang/String;)V");
    ASSERT_NE(id, nullptr) << method;
    // NewStringUTF expects modified UTF-8, which differs from plain UTF-8 beyond the BMP. Such
    // text goes through javaSends instead.
    jstring s = env->NewStringUTF(text.c_str());
    env->CallStaticVoidMethod(host, id, s);
    env->DeleteLocalRef(s);
    // A pending exception must be cleared before most other JNI calls. DeleteLocalRef above is
    // among the few allowed while one is pending.
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      env->ExceptionClear();
      FAIL() << method << " threw";
    }
  }
  // Sends UTF-16 text from Java to the game's native handler.
  static void javaSends(const std::u16string& text) {
    jmethodID id = env->GetStaticMethodID(host, "CPPNativeCallHandler", "(Ljava/lang/String;)V");
    // The length counts UTF-16 units, so U+1F600 counts as two, and a lone surrogate crosses
    // unchanged.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    env->CallStaticVoidMethod(host, id, s);
    env->DeleteLocalRef(s);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  static std::vector<std::string> javaReceived() {
    jmethodID id = env->GetStaticMethodID(host, "takeReceived", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(host, id));
    std::vector<std::string> out;
    if (env->ExceptionCheck() || !array) {
      env->ExceptionClear();
      // A fatal assertion needs a void function, so the failure is recorded and an empty list
      // returned.
      ADD_FAILURE() << "takeReceived failed";
      return out;
    }
    for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
      auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
      const char* chars = env->GetStringUTFChars(s, nullptr);
      // The characters are copied before their buffer is released on the next line.
      out.emplace_back(chars);
      env->ReleaseStringUTFChars(s, chars);
      env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(array);
    return out;
  }

  void SetUp() override {
    context.store = &store;
    context.actions = &actions;
    context.scheduler = &scheduler;
    context.mainQueue = &queue;
    scope = std::make_unique<engine::ScopedContext>(context);
    // The host class keeps its state as long as the JVM lives, so messages left by an earlier test
    // are taken out and dropped.
    javaReceived();
  }
  // The selector list and the host's queue pointer outlive a test, but receivers and the queue do
  // not, so both are cleared before the fixture goes.
  void TearDown() override {
    while (!game::NDKHelper::getSelectorList().empty()) game::NDKHelper::RemoveAtIndex(0);
    android::setHostMessageQueue(nullptr);
    scope.reset();
  }
  // Posted messages run first, then the scheduler advances the actions. The pool drains last so
  // that autoreleased objects survive the update.
  void frame() {
    queue.runPending();
    scheduler.beginFrame();
    scheduler.update(1.0f / 30.0f);
    pool.drain();
  }

  engine::MemoryKeyValueStore store;
  engine::ActionManager actions;
  // Declared after actions, whose address it takes, so it is destroyed before them.
  engine::Scheduler scheduler{&actions};
  engine::MainThreadQueue queue;
  engine::Context context;
  engine::AutoreleasePool pool;
  std::unique_ptr<engine::ScopedContext> scope;
};

TEST_F(JvmBridge, BannerHeightFromJavaIsStoredAndAnsweredWithHideAd) {
  // A device 1080 pixels high, so that a 50-pixel banner fits.
  engine::Director director(context, &pool);
  director.setOpenGLView(engine::View::create("thisGame", engine::Size(1620, 1080)));
  context.director = &director;
  auto r = Receiver::make();
  game::NDKHelper::AddSelector("bannerSel", "returnFromBanner", game::bridgeSelector(&Receiver::onMessage),
                               r.get());
  javaSends(uR"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"50"}})");
  // Results are checked before a frame runs: with no host queue set, the message is handled inside
  // the Java call. The string "50" is stored as an integer.
  EXPECT_EQ(store.getIntegerForKey("adData"), 50);
  EXPECT_TRUE(store.getBoolForKey("scaleY"));
  EXPECT_THAT(javaReceived(), testing::ElementsAre(R"({"calling_method_name":"hideAd"})"));
  // A frame is run so that a wrongly queued callback would have its chance to appear.
  frame();
  EXPECT_TRUE(r->calls.empty()) << "the banner-size path does not call the callback";
  // The director is local to this test and the context is not, so the pointer is cleared before
  // the director is destroyed.
  context.director = nullptr;
}

TEST_F(JvmBridge, RegisteredSelectorReceivesItsConvertedParameters) {
  auto r = Receiver::make();
  game::NDKHelper::AddSelector("AdSelectors", "onCloseReturn", game::bridgeSelector(&Receiver::onMessage),
                               r.get());
  // Non-BMP text arrives as a surrogate pair in Java; a lone surrogate becomes U+FFFD.
  javaSends(
      u"{\"calling_method_name\":\"onCloseReturn\",\"calling_method_params\":"
      u"{\"a\":[1,true,2.5],\"t\":\"\u00e9\U0001F600\",\"bad\":\"x\xD800y\"}}");
  frame();
  ASSERT_EQ(r->calls.size(), 1u);
  auto* params = dynamic_cast<engine::Dictionary*>(r->calls[0].get());
  ASSERT_NE(params, nullptr);
  // The emoji must arrive as one four-byte UTF-8 sequence, not as the two three-byte surrogates of
  // JNI's modified UTF-8.
  EXPECT_EQ(params->stringForKey("t"), "\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(params->stringForKey("bad"), "x\xef\xbf\xbdy");
  auto* a = dynamic_cast<engine::Array*>(params->objectForKey("a"));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->count(), 3u);
  // Numbers and booleans inside the array all become strings, so the number 1 and true can no
  // longer be told apart.
  EXPECT_EQ(static_cast<engine::String*>(a->getObjectAtIndex(0))->getString(), "1");
  EXPECT_EQ(static_cast<engine::String*>(a->getObjectAtIndex(1))->getString(), "1");
  EXPECT_EQ(static_cast<engine::String*>(a->getObjectAtIndex(2))->getString(), "2.5");
}

TEST_F(JvmBridge, GameMessagesReachRecieveCppMessage) {
  auto* params = engine::Dictionary::create();
  params->setObject(engine::String::create("loadADMob"), "bundleid");
  game::SendMessageWithParams("loadAdMobBanner", params);
  // Null parameters leave the parameters key out of the message altogether.
  game::SendMessageWithParams("showAd", nullptr);
  // An empty method name sends nothing, so these three calls yield two messages.
  game::SendMessageWithParams("", nullptr);
  EXPECT_THAT(
      javaReceived(),
      testing::ElementsAre(
          R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})",
          R"({"calling_method_name":"showAd"})"));
}

TEST_F(JvmBridge, MessageFromAnotherThreadWaitsForTheMainThread) {
  auto r = Receiver::make();
  game::NDKHelper::AddSelector("AdSelectors", "returnFromAD", game::bridgeSelector(&Receiver::onMessage),
                               r.get());
  // From here on messages are posted to the queue instead of being handled on the thread that
  // sends them.
  android::setHostMessageQueue(&queue);
  // The check that follows needs the other thread to have sent its message by the time this call
  // returns.
  callStatic("sendFromOwnThread", R"({"calling_method_name":"returnFromAD","calling_method_params":"ok"})");
  EXPECT_FALSE(queue.empty()) << "posted, not run on the host's thread";
  EXPECT_TRUE(r->calls.empty());
  frame();  // runs the queue, which queues the callback's action
  frame();
  ASSERT_EQ(r->calls.size(), 1u);
  // A plain string parameter arrives as an engine::String rather than a dictionary; the cast
  // itself does not check this.
  EXPECT_EQ(static_cast<engine::String*>(r->calls[0].get())->getString(), "ok");
}

}  // namespace
