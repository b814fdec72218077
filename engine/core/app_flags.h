// Start-up flags of the game player that the engine and the records read.
#pragma once

// 1 when the game player was started by the editor for test play; set once at
// start-up before the project is loaded.
extern int TestPlayFlag;
