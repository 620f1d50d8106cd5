#pragma once
// The screen height in device pixels as the banner arithmetic sees it, and the vertical
// scale that leaves a banner strip free at the top.
#include <optional>

namespace game {

// The view's vertical scale factor × the window height in pixels, truncated; 0 without
// a director.
int deviceSceneHeight();

// 1 − banner ÷ device height for a banner height within 0 .. the device height; nothing
// for any other height (a host's odd answer must not turn a scene inside out).
std::optional<float> bannerSceneScale(int bannerHeight, int deviceHeight);

}  // namespace game
