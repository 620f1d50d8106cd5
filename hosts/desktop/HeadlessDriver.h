#pragma once
// The headless driver: the real game on the simulated clock (frames of exactly 1/30 s),
// no window and no sound device, fed by a script and observed through the trace.
struct DesktopOptions;

namespace desktop {

// Plays options.script (or runs options.duration seconds) and returns the exit status:
// 0 on success; 1 when a script line fails, an `until` times out, the launch fails or
// --strict saw an error; 2 when the options cannot start a run.
int runHeadless(const DesktopOptions& options);

}  // namespace desktop
