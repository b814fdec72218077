/*
 * Separates the player's own --headless switch from the arguments passed on to the game, and words
 * the message shown when there is no display.
 */
#include "game/app/player_arguments.h"

#include <cstring>

PlayerArguments ParsePlayerArguments(int argc, const char* const* argv) {
    PlayerArguments parsed;
    bool first = true;
    // Starts at 1 and skips null entries. For example, "a --headless b" gives headless true and
    // commandLine "a b".
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        if (std::strcmp(argv[i], "--headless") == 0) {
            parsed.headless = true;
            continue;
        }
        if (!first) parsed.commandLine += ' ';
        parsed.commandLine += argv[i];
        first = false;
    }
    return parsed;
}

std::string NoDisplayMessage(const std::string& reason) {
    return "Tessaly_Game: no display to show the game on (" + reason +
           ").\n"
           "Start it from a desktop session, or pass --headless to run it without a window.\n";
}
