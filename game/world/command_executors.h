// Builds the command executor table from the command groups.
#pragma once

#include "game/world/flow_run.h"

// Fills CommandExecutorTable; each command group sets its own kinds.
void InitCommandExecutors();

// The command groups.
void RegisterStatusCommands();  // "ステータスの操作"
void RegisterPresentationCommands();  // the presentation commands (kinds 19, 26 to 36)
void RegisterActionCommands();  // action_commands.h
