// Loading a stage file into the current stage on the worker thread thLoad
// while the calling thread keeps its messages moving.
#pragma once

#include <functional>

#include "engine/core/thread.h"
#include "game/records/ed_chara.h"
#include "game/records/stage_data.h"

extern cThread thLoad;

// Reads the stage name (the newest versioned file of it with search set)
// into CurrentStage. With a settings copy, it receives the settings for
// replays; with a player definition, the placed player character. 1 on
// success, 0 on failure (reported).
int LoadStageFile(const char* name, int search, cStageData* settings, cEdChara* player);
// Whether the last LoadStageFile that failed told the player itself (a box
// and a report line): a caller then shows no second box for the same fault.
bool StageLoadFailureShown();
// Runs work on thLoad while this thread waits and handles its messages: at
// once, or with hold set, after the work has ended. A WM_QUIT stops the stage
// reader at its next cell, ends the wait (quit set) and is posted again.
// False when the thread could not start.
bool ReadOnLoadThread(std::function<void()> work, bool hold, bool& quit);
// The worker: loads CurrentStage from its stage path.
unsigned StageLoadProc(void* unused);
// 1 when the stage file may be read, 0 when its end marker is wrong
// (reported, and the program stops).
int CheckStageEnd(const char* path);
