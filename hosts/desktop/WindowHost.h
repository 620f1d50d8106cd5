#pragma once

struct DesktopOptions;

// Runs the game in a desktop window until it is closed; returns the process exit code.
int runWindowed(const DesktopOptions& options);
