// The game player's own command-line switches, taken out of what is left for
// the game (the stage path of test play).
#pragma once

#include <string>

struct PlayerArguments {
    // Run on the headless window system: no display is needed and nothing is
    // shown (tests, tools).
    bool headless = false;
    // The other arguments, joined by single spaces.
    std::string commandLine;
};

PlayerArguments ParsePlayerArguments(int argc, const char* const* argv);

// What the player says on standard error when there is no display to show
// the game on; reason says why ("DISPLAY is not set", ...).
std::string NoDisplayMessage(const std::string& reason);
