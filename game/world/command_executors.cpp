#include "game/world/command_executors.h"

#include <algorithm>
#include <iterator>

void InitCommandExecutors() {
    std::fill(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), nullptr);
    // Command groups register their kinds below, one line each.
    RegisterStatusCommands();
}
