#pragma once
// The driver's own test scene (--test-app): named sprites that log their taps, so the
// driver's commands can be tested apart from the game.
#include <memory>

#include "engine/Application.h"

std::unique_ptr<engine::Application> createDriverTestApplication();
