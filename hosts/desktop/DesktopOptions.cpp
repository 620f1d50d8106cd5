/*
 * Turns the command line into DesktopOptions and supplies the default directories.
 * parseDesktopOptions walks the arguments once, splits off an inline value, and picks the branch
 * by option name; small lambdas fetch values and word the errors. It stops at the first error,
 * leaving options read before it already stored, and a repeated option overwrites the earlier
 * value.
 */
#include "hosts/desktop/DesktopOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace desktop {
namespace {

bool parseNumber(std::string_view text, double& out) {
  // strtod needs a terminated string, which a string_view does not promise.
  std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // The whole text must be consumed, so "1.5s" fails. An overflow such as "1e999" sets errno, and
  // the finite test rejects "inf" and "nan", which strtod accepts. On failure out stays untouched.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parseInteger(std::string_view text, long& out) {
  std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // Base 10 is fixed: "010" is ten, and "0x10" fails because parsing stops at the x.
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

bool parseFrame(std::string_view text, int& w, int& h) {
  // Splits at the first x, so "960x640" gives 960 and 640, while "960x640x2" fails on "640x2".
  auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  long lw = 0, lh = 0;
  if (!parseInteger(text.substr(0, x), lw) || !parseInteger(text.substr(x + 1), lh)) return false;
  // The range is checked while the values are still long, so the narrowing to int below cannot
  // lose digits.
  if (lw < 1 || lh < 1 || lw > 16384 || lh > 16384) return false;
  w = int(lw);
  h = int(lh);
  return true;
}

}  // namespace

const char* desktopUsage() {
  return "usage: moxelund [--headless] [--script FILE] [--trace FILE|-] [--duration S] [--seed N]\n"
         "                [--writable DIR] [--assets DIR] [--frame WxH] [--content-server URL]\n"
         "                [--host-banner PX] [--host-close S] [--strict] [--test-app]\n";
}

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    // Both "--opt VALUE" and "--opt=VALUE".
    bool inlineValue = false;
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      // Only the first equals sign splits, so "--script=a=b" yields the value "a=b".
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= argc) {
        error = "option " + std::string(arg) + " needs a value";
        return false;
      }
      // Advances the outer loop's index so the value is not read again as an option. The next
      // argument is taken whatever it looks like, which lets "--seed -5" work.
      value = argv[++i];
      return true;
    };
    auto bad = [&](const char* what) {
      error = "option " + std::string(arg) + ": '" + std::string(value) + "' is not " + what;
      return false;
    };
    auto flag = [&](bool& target) {
      if (inlineValue) {
        error = "option " + std::string(arg) + " takes no value";
        return false;
      }
      target = true;
      return true;
    };

    if (arg == "--headless") {
      if (!flag(o.headless)) return false;
    } else if (arg == "--strict") {
      if (!flag(o.strict)) return false;
    } else if (arg == "--test-app") {
      if (!flag(o.testApp)) return false;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after help, so a bad option later in the line still returns an error.
      if (!flag(o.help)) return false;
    } else if (arg == "--script" || arg == "--trace" || arg == "--writable" || arg == "--assets" ||
               arg == "--content-server") {
      if (!takeValue()) return false;
      // Empty means "not given" in these fields, so "--trace=" is refused.
      if (value.empty()) return bad("a non-empty value");
      std::string& target = arg == "--script"     ? o.script
                            : arg == "--trace"    ? o.trace
                            : arg == "--writable" ? o.writable
                            : arg == "--assets"   ? o.assets
                                                  : o.contentServer;
      target = value;
    } else if (arg == "--duration" || arg == "--host-close") {
      if (!takeValue()) return false;
      double v = 0;
      if (!parseNumber(value, v) || v < 0) return bad("a non-negative number of seconds");
      (arg == "--duration" ? o.duration : o.hostClose) = v;
    } else if (arg == "--seed") {
      if (!takeValue()) return false;
      long v = 0;
      if (!parseInteger(value, v)) return bad("an integer");
      o.seed = v;
    } else if (arg == "--host-banner") {
      if (!takeValue()) return false;
      long v = 0;
      if (!parseInteger(value, v) || v < 0 || v > 100000) return bad("a pixel height");
      o.hostBanner = int(v);
    } else if (arg == "--frame") {
      if (!takeValue()) return false;
      if (!parseFrame(value, o.frameWidth, o.frameHeight)) return bad("a frame size WxH");
    } else {
      // Uses argv[i] because arg may have lost its "=value" part; no value was taken in this
      // branch, so i still points at the option.
      error = "unknown option " + std::string(argv[i]);
      return false;
    }
  }
  return true;
}

std::string defaultWritableDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/moxelund";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/moxelund";
  // A relative path, so the data then lands under the current working directory.
  return "moxelund-data";
}

std::string defaultAssetsDir() { return std::string(MOX_BUILD_DIR) + "/assets"; }

}  // namespace desktop
