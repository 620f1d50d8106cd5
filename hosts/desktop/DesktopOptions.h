#pragma once
// Command-line options of the desktop host, shared by the window and the headless driver.
#include <optional>
#include <string>

struct DesktopOptions {
  bool headless = false;
  std::string script;  // empty: no script
  std::string trace;   // empty: no trace file; "-": standard output
  std::optional<double> duration;
  std::optional<long> seed;
  std::string writable;  // empty: defaultWritableDir()
  std::string assets;    // empty: defaultAssetsDir()
  int frameWidth = 960;
  int frameHeight = 640;
  std::string contentServer;  // empty: no network
  std::optional<int> hostBanner;
  std::optional<double> hostClose;
  bool strict = false;
  bool testApp = false;  // run the driver's own test scene instead of the game
  bool help = false;
};

namespace desktop {

// Fills options from argv (argv[0] is the program). False with error set on an unknown
// option, a missing value or a malformed one.
bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error);
const char* desktopUsage();

// $XDG_DATA_HOME/moxelund when that variable is absolute, else ~/.local/share/moxelund.
std::string defaultWritableDir();
std::string defaultAssetsDir();  // the placeholder set generated into the build tree

}  // namespace desktop
