/*
 * Checks the curl and offline HTTP clients against a loopback server shared by the suite. Requests
 * return at once and their replies wait in queue_, so a test issues its requests and then pumps
 * the queue until the expected replies have come. Replies are matched to requests by tag, and the
 * trace lines gathered in lines_ show what was logged. Later tests destroy or cancel clients with
 * replies outstanding and then keep pumping to prove that nothing is delivered.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/CurlHttpClient.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/OfflineHttp.h"

using engine::HttpResponse;

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new nettest::LoopbackServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->running()) << "the loopback server did not start";
    trace_.addListener([this](std::string_view, const std::string& line) { lines_.push_back(line); });
  }
  std::string url(const std::string& path) { return server_->url(path); }

  static nettest::LoopbackServer* server_;
  engine::MainThreadQueue queue_;
  engine::Trace trace_;
  std::vector<std::string> lines_;
};
nettest::LoopbackServer* HttpClientTest::server_ = nullptr;

TEST_F(HttpClientTest, RepliesAndHostileAnswersArriveOnTheMainThread) {
  struct Case {
    std::string path;
    bool ok;
    long status;
    std::string body;  // checked when ok
  };
  const std::vector<Case> cases = {
      {"/text?body=on%7Con", true, 200, "on|on"},
      {"/status/404", false, 404, ""},
      {"/status/500", false, 500, ""},
      {"/bytes?n=65536", true, 200, std::string()},  // exactly the bound
      {"/bytes?n=65537", false, 200, ""},            // one byte over
      {"/cut?n=4000", false, 200, ""},               // connection closed mid-body
      {"/redirect?to=file:///etc/passwd", false, 302, ""},
      {"/redirect?to=%2Ftext%3Fbody%3Dmoved", true, 200, "moved"},
  };
  engine::CurlHttpClient client(queue_, &trace_);
  client.setConnectTimeout(4);
  // Replies are stored by tag and each tag is the request's path, so the paths must differ or the
  // count would never reach the number of cases.
  std::map<std::string, HttpResponse> replies;
  const auto mainThread = std::this_thread::get_id();
  bool offThread = false;
  for (const auto& c : cases) {
    client.get(url(c.path), c.path, [&](const HttpResponse& r) {
      // The flag stays set once a callback runs on another thread, so one stray delivery among
      // many is enough to fail.
      offThread |= std::this_thread::get_id() != mainThread;
      replies[r.tag] = r;
    });
  }
  EXPECT_TRUE(client.busy());
  queue_.runPending();  // nothing is delivered inside get()
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return replies.size() == cases.size(); }));
  EXPECT_FALSE(client.busy());
  EXPECT_FALSE(offThread);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse& r = replies[c.path];
    EXPECT_EQ(r.url, url(c.path));
    EXPECT_EQ(r.succeeded, c.ok);
    // A failed request keeps the status it received: 404 for an error page, 302 for a redirect
    // that was not followed.
    EXPECT_EQ(r.statusCode, c.status);
    if (c.ok) {
      EXPECT_TRUE(r.error.empty());
      // An empty expected body means it is not compared here; the 65536-byte reply is checked by
      // its size further down.
      if (!c.body.empty()) {
        EXPECT_EQ(r.body, c.body);
      }
    } else if (c.status == 200) {
      // Status 200 with a failure means the transfer itself went wrong, so the error text has to
      // explain it. Plain HTTP error statuses are not held to this.
      EXPECT_FALSE(r.error.empty());
      EXPECT_TRUE(r.body.empty());  // a cut or oversized body is never handed out
    }
  }
  EXPECT_EQ(replies["/bytes?n=65536"].body.size(), 65536u);
  // The message must name the limit, 65536, which is not part of the requested size of 65537.
  EXPECT_NE(replies["/bytes?n=65537"].error.find("65536"), std::string::npos);

  int requests = 0, answers = 0;
  for (const auto& l : lines_) {
    requests += l.find("\"ev\":\"http_request\"") != std::string::npos;
    // The closing quote after http keeps this from also matching http_request lines.
    answers += l.find("\"ev\":\"http\"") != std::string::npos;
  }
  EXPECT_EQ(requests, int(cases.size()));
  EXPECT_EQ(answers, int(cases.size()));
  // The text runs to the closing brace, so it fixes the order of the fields and allows nothing
  // after them.
  const std::string expected = "\"ev\":\"http\",\"url\":" + engine::Trace::quote(url("/status/404")) +
                               ",\"tag\":\"/status/404\",\"status\":404,\"ok\":false}";
  bool found = false;
  for (const auto& l : lines_) found |= l.find(expected) != std::string::npos;
  EXPECT_TRUE(found);
}

TEST_F(HttpClientTest, NonHttpUrlsAndSlowRepliesFail) {
  engine::CurlHttpClient client(queue_, &trace_);
  // The limit of 0.3 s is far below the 3 s the slow path takes, so that request ends by timeout.
  client.setTotalTimeout(0.3);
  std::map<std::string, HttpResponse> replies;
  for (const std::string& u :
       {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"), url("/slow?s=3")}) {
    client.get(u, u, [&](const HttpResponse& r) { replies[r.tag] = r; });
  }
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return replies.size() == 3; }));
  for (const auto& [u, r] : replies) {
    SCOPED_TRACE(u);
    EXPECT_FALSE(r.succeeded);
    // No status was received in any of the three cases, which is reported as 0.
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
  }
}

TEST_F(HttpClientTest, DestroyedClientOrCancelAllNeverCallsBack) {
  int calls = 0;
  {
    engine::CurlHttpClient client(queue_, &trace_);
    client.get(url("/slow?s=0.3"), "pending", [&](const HttpResponse&) { ++calls; });
    client.get(url("/text?body=x"), "quick", [&](const HttpResponse&) { ++calls; });
    // Let the quick reply reach the queue but not the callback, then drop the client.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Pumping for 0.8 s outlasts the slow reply of 0.3 s and would also deliver the quick one if it
  // were still queued.
  nettest::pumpUntil(
      queue_, [] { return false; }, 0.8);
  EXPECT_EQ(calls, 0);

  engine::CurlHttpClient client(queue_, &trace_);
  client.get(url("/slow?s=0.3"), "cancelled", [&](const HttpResponse&) { ++calls; });
  client.cancelAll();
  // Cancelling takes effect at once, without waiting for the transfer to end or the queue to run.
  EXPECT_FALSE(client.busy());
  std::string after;
  // The same client must still accept and answer requests after cancelAll.
  client.get(url("/text?body=after"), "after", [&](const HttpResponse& r) { after = r.body; });
  ASSERT_TRUE(nettest::pumpUntil(queue_, [&] { return !after.empty(); }));
  // Another 0.6 s goes past the time the cancelled reply was due, so a late delivery would be
  // counted.
  nettest::pumpUntil(
      queue_, [] { return false; }, 0.6);
  EXPECT_EQ(after, "after");
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, OfflineClientFailsEveryRequestOnTheNextFrame) {
  engine::OfflineHttpClient client(queue_, &trace_);
  std::vector<HttpResponse> replies;
  client.get(url("/text?body=x"), "Get Response", [&](const HttpResponse& r) { replies.push_back(r); });
  client.get("http://nowhere.invalid/", "dropped", [&](const HttpResponse& r) { replies.push_back(r); });
  // Failures are held back until the queue runs, so callers see the same order of events as with a
  // real connection.
  EXPECT_TRUE(replies.empty());
  EXPECT_TRUE(client.busy());
  queue_.runPending();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_FALSE(replies[0].succeeded);
  EXPECT_EQ(replies[0].statusCode, 0);
  EXPECT_EQ(replies[0].tag, "Get Response");
  EXPECT_FALSE(client.busy());
  client.get("http://x/", "gone", [&](const HttpResponse& r) { replies.push_back(r); });
  // The failure is already waiting in the queue; cancelling must drop it too, so the count stays
  // at two.
  client.cancelAll();
  queue_.runPending();
  EXPECT_EQ(replies.size(), 2u);
}

}  // namespace
