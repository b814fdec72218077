// The procedures of the overlay threads of stage play. Each runs a frame
// loop of its own (wait, restore, input, the stage drawn frozen, present)
// while the game-loop thread waits in cThread::Join and touches nothing; the
// thread start and the join hand the scene over.
#pragma once

// thPause: shows the stage under the scene's overlay control until its
// frames run out or button 1 is pressed anew. 0 when the scene was already
// quitting, else 1. Its input is a private copy of the input vector: the
// game's input is as it was once the overlay ends.
unsigned PauseThreadProc(void* stageScene);
// thRanking: shows the ranking table of the cursor, with the place just
// entered marked, until button 1; button 4 turns to the next shown table.
unsigned RankingThreadProc(void* stageScene);
