#include "game/world/command_executors.h"

#include <algorithm>
#include <iterator>

#include "game/world/action_commands.h"
#include "game/world/move_commands.h"

void InitCommandExecutors() {
    std::fill(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), nullptr);
    // Command groups register their kinds below, one line each.
    RegisterMoveCommands();
    RegisterStatusCommands();
    RegisterPresentationCommands();
    RegisterActionCommands();
}
