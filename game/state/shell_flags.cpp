/*
 * Defines the eleven shared flags, each starting at 0, and ResetShellFlags, which stores 0 into
 * all of them.
 */
#include "game/state/shell_flags.h"

std::atomic<int> ActiveFlag{0};
std::atomic<int> InitialisedFlag{0};
std::atomic<int> RequestDoneFlag{0};
std::atomic<int> RequestResultFlag{0};
std::atomic<int> NameEntryDoneFlag{0};
std::atomic<int> StageQuitFlag{0};
std::atomic<int> WindowedFlag{0};
std::atomic<int> ColorDepth{0};
std::atomic<int> FrameTimerFlag{0};
std::atomic<int> StageFromFileFlag{0};
std::atomic<int> FreeStageStartFlag{0};

namespace game {

void ResetShellFlags() {
    // The list names every flag defined above; a flag added to this file must be added here too,
    // or a reset leaves it set.
    for (std::atomic<int>* f : {&ActiveFlag, &InitialisedFlag, &RequestDoneFlag, &RequestResultFlag,
                                &NameEntryDoneFlag, &StageQuitFlag, &WindowedFlag, &ColorDepth, &FrameTimerFlag,
                                &StageFromFileFlag, &FreeStageStartFlag})
        f->store(0);
}

}  // namespace game
