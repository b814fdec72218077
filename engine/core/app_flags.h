// Start-up flags of the game player that the engine and the records read.
#pragma once

// 1 when the game player was started by the editor for test play; set once at
// start-up before the project is loaded.
extern int TestPlayFlag;
// 1 in the game player, 0 in the editor: the game player drops what only the
// editor needs when it reads flows (memos, test-play-only flows).
extern int GamePlayerFlag;
