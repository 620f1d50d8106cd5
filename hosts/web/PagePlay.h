#pragma once
// The game played on the page: the canvas fills the browser window (exact fit, following
// resizes and rotation), the browser's animation frame drives the loop at the game's
// 30 frames per second, input is the single touch, settings and photos persist in
// IndexedDB. Returns at once; the browser runs the loop.
struct DesktopOptions;

namespace web {

// False when the page cannot host the game (no canvas or renderer); the error is logged.
bool startPlay(const DesktopOptions& options);

}  // namespace web
