#pragma once
// Checks an asset root against the per-screen name lists (assets/manifest/<Screen>.txt):
// every scene file of the set parses and every image, particle file and embedded file it
// uses exists; every node, animation, frame, image, sound and particle name a screen asks
// for is present. Problems are reported as "<screen>: missing node 'girl1/mainBone' in
// gamePlayScene2.csb" and the like.
#include <string>
#include <vector>

namespace assetcheck {

struct CheckResult {
  std::vector<std::string> problems;  // one line each, in a stable order
  int screens = 0;                    // manifest files read
  int entries = 0;                    // manifest entries checked (after brace expansion)
  int sceneFiles = 0;                 // scene files of the set that were parsed
  bool ok() const { return problems.empty(); }
};

// assetRoot: the root the six search paths are appended to; manifestDir: the name lists.
CheckResult checkAssets(const std::string& assetRoot, const std::string& manifestDir);

}  // namespace assetcheck
