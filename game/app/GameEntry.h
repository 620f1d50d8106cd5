#pragma once
// The game's application object, as the hosts create it at start.
#include <memory>

namespace engine {
class Application;
}

std::unique_ptr<engine::Application> createGameApplication();
