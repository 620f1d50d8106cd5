/*
 * Gives the caller sole ownership of a new GameApplication.
 */
#include "game/app/GameEntry.h"

#include "game/app/GameApplication.h"

std::unique_ptr<engine::Application> createGameApplication() { return std::make_unique<game::GameApplication>(); }
