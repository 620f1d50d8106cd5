/*
 * Checks how desktop command lines turn into a DesktopOptions value. The parse helper supplies the
 * program name, and the tests cover a line with many options at once, the defaults, and a table of
 * lines that must fail. A failed parse returns false and leaves a message naming the option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/DesktopOptions.h"

namespace {

// Takes the list by value, so putting the program name in slot 0 leaves the caller's list alone.
// The real arguments then start at index 1, as in main.
bool parse(std::vector<const char*> args, DesktopOptions& o, std::string& error) {
  args.insert(args.begin(), "moxelund");
  return desktop::parseDesktopOptions(int(args.size()), args.data(), o, error);
}

TEST(DesktopOptions, EveryOptionIsRead) {
  DesktopOptions o;
  std::string error;
  // Mixes both spellings, "--trace=-" and "--script s.txt". The values "-" and "-7" must be read
  // as values although they start with a dash.
  ASSERT_TRUE(parse({"--headless",
                     "--script",
                     "s.txt",
                     "--trace=-",
                     "--duration",
                     "12.5",
                     "--seed",
                     "-7",
                     "--writable",
                     "/tmp/w",
                     "--assets",
                     "/tmp/a",
                     "--frame",
                     "1280x720",
                     "--content-server",
                     "http://127.0.0.1:8080",
                     "--host-banner",
                     "90",
                     "--host-close",
                     "2",
                     "--strict"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.trace, "-");
  EXPECT_EQ(o.duration, 12.5);
  EXPECT_EQ(o.seed, -7);
  EXPECT_EQ(o.writable, "/tmp/w");
  EXPECT_EQ(o.assets, "/tmp/a");
  EXPECT_EQ(o.frameWidth, 1280);
  EXPECT_EQ(o.frameHeight, 720);
  EXPECT_EQ(o.contentServer, "http://127.0.0.1:8080");
  EXPECT_EQ(o.hostBanner, 90);
  EXPECT_EQ(o.hostClose, 2.0);
  EXPECT_TRUE(o.strict);
}

TEST(DesktopOptions, DefaultsWithoutOptions) {
  DesktopOptions o;
  std::string error;
  ASSERT_TRUE(parse({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.frameWidth, 960);
  EXPECT_EQ(o.frameHeight, 640);
  // The optional fields stay empty when not given, so an absent banner differs from one of height
  // 0.
  EXPECT_FALSE(o.hostBanner.has_value());
  EXPECT_FALSE(o.hostClose.has_value());
  EXPECT_FALSE(o.duration.has_value());
}

TEST(DesktopOptions, MalformedOptionsAreRefusedWithTheirName) {
  // Covers an unknown name, a missing or empty value, wrong number forms, a zero frame width and a
  // value given to a plain switch.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"},
      {"--script"},
      {"--duration", "x"},
      {"--duration", "-1"},
      {"--seed", "1.5"},
      {"--frame", "960"},
      {"--frame", "0x640"},
      {"--frame", "axb"},
      {"--host-banner", "-3"},
      {"--host-close", "soon"},
      {"--headless=yes"},
      {"--trace", ""},
  };
  for (const auto& args : cases) {
    DesktopOptions o;
    std::string error;
    EXPECT_FALSE(parse(args, o, error)) << args[0];
    // Cuts the argument at '=' to get the bare name: "--headless=yes" must be reported as
    // "--headless". Without '=', find gives npos and substr keeps the whole argument.
    EXPECT_NE(error.find(std::string(args[0]).substr(0, std::string(args[0]).find('='))), std::string::npos)
        << args[0] << " -> " << error;
  }
}

}  // namespace
