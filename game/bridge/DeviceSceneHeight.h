#pragma once
// The screen height in device pixels as the banner arithmetic sees it.
namespace game {

// The view's vertical scale factor × the window height in pixels, truncated; 0 without
// a director.
int deviceSceneHeight();

}  // namespace game
