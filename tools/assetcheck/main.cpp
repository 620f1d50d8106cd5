// mox_assetcheck: checks an asset set against the names the screens ask for.
//   mox_assetcheck [--assets DIR] [--manifest DIR]
// Exits 0 when everything is present, 1 with one line per problem otherwise.
#include <cstdio>
#include <string>

#include "tools/assetcheck/AssetCheck.h"

int main(int argc, char** argv) {
  std::string assets = MOX_BUILD_DIR "/assets", manifest = MOX_SOURCE_DIR "/assets/manifest";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc)
      assets = argv[++i];
    else if (a == "--manifest" && i + 1 < argc)
      manifest = argv[++i];
    else {
      std::fprintf(stderr, "usage: mox_assetcheck [--assets DIR] [--manifest DIR]\n");
      return 2;
    }
  }
  assetcheck::CheckResult r = assetcheck::checkAssets(assets, manifest);
  for (const auto& p : r.problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (!r.ok()) {
    std::fprintf(stderr, "assets-check: %zu problem(s) in %s\n", r.problems.size(), assets.c_str());
    return 1;
  }
  std::printf("assets-check: %d scene files parse; %d names of %d screens present in %s\n", r.sceneFiles,
              r.entries, r.screens, assets.c_str());
  return 0;
}
