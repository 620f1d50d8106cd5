/*
 * Checks how the desktop platform handles links, exit requests and the accelerometer switch. A
 * link first has to pass a filter on its form; then it is traced, and it is handed to an opener
 * only if the platform was created with opening turned on. Two tests replace the opener with a
 * function that records its calls, and the last runs the real one against a script placed first on
 * PATH.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/services/DesktopPlatform.h"

namespace fs = std::filesystem;

namespace {

TEST(Platform, OnlyMarketAndWebLinksAreOpened) {
  engine::Trace trace;
  std::vector<std::string> lines;
  trace.addListener([&](std::string_view, const std::string& line) { lines.push_back(line); });
  engine::DesktopPlatform platform(&trace, true);
  std::vector<std::string> spawned;
  platform.setUrlOpener([&](const std::string& url) { spawned.push_back(url); });
  const std::vector<std::string> accepted = {"market://details?id=com.Vostrel.Game",
                                             "market://search?q=pub:Vostrel", "http://example.com/privacy",
                                             "HTTPS://example.com/"};
  const std::vector<std::string> refused = {
      "file:///etc/passwd", "javascript:alert(1)", "-e",         "", "market:",
      "https://a/\nb",      "xdg-open; rm -rf /",  "/usr/bin/ls"};
  // The refused links go first, so one that slipped through would show up at the front of the
  // recorded list.
  for (const auto& u : refused) platform.openURL(u);
  for (const auto& u : accepted) platform.openURL(u);
  EXPECT_EQ(spawned, accepted);
  EXPECT_EQ(platform.openedUrls(), accepted);
  // One line for each accepted link: a refused one leaves no trace either.
  ASSERT_EQ(lines.size(), accepted.size());
  EXPECT_EQ(lines[0], R"({"t":0.0000,"ev":"url","url":"market://details?id=com.Vostrel.Game"})");
}

TEST(Platform, HeadlessOnlyTracesAndExitGoesToTheHandler) {
  engine::Trace trace;
  int urlEvents = 0;
  // The comparison adds 1 for a url event and 0 for any other kind.
  trace.addListener([&](std::string_view kind, const std::string&) { urlEvents += kind == "url"; });
  engine::DesktopPlatform platform(&trace, false);
  bool spawned = false;
  platform.setUrlOpener([&](const std::string&) { spawned = true; });
  // Starts at a value other than 0, so that the 0 checked below can only come from the handler.
  int exitStatus = -1;
  platform.setExitHandler([&](int status) { exitStatus = status; });
  platform.openURL("market://search?q=pub:Vostrel");
  platform.endProcess(0);
  platform.setAccelerometerEnabled(true);
  EXPECT_FALSE(spawned);
  EXPECT_EQ(urlEvents, 1);
  EXPECT_EQ(exitStatus, 0);
  EXPECT_TRUE(platform.accelerometerEnabled());
}

// The real opener: a stand-in xdg-open on PATH records its arguments. Shell syntax in
// the link must arrive as one plain argument.
TEST(Platform, XdgOpenGetsTheLinkAsOneArgumentWithoutAShell) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/mox-open-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  std::string script = dir + "/xdg-open";
  // The script writes under a temporary name and then renames it, so the loop below finds either
  // no record or a whole one.
  std::ofstream(script)
      << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n";
  chmod(script.c_str(), 0755);
  // Copied into a string, since setenv may invalidate what getenv returned.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

  const std::string url = "https://example.com/a b;touch " + dir + "/pwned $(touch " + dir + "/pwned2)";
  engine::DesktopPlatform platform(nullptr, true);
  platform.openURL(url);
  setenv("PATH", oldPath.c_str(), 1);

  std::string args;
  // The script runs as a process of its own, so its record is polled for: up to 500 waits of 10
  // ms, about 5 s, ending as soon as there is text.
  for (int i = 0; i < 500 && args.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(script + ".args");
    std::stringstream s;
    s << in.rdbuf();
    args = s.str();
  }
  // First the number of arguments, then the link unchanged, spaces included.
  EXPECT_EQ(args, "1\n" + url + "\n");
  // A shell would have run the touch commands in the link and left these files behind.
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
  EXPECT_FALSE(fs::exists(dir + "/pwned2"));
  fs::remove_all(dir);
}

}  // namespace
