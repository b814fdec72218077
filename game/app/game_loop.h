// The game-loop thread: one scene-manager step per frame while the
// application is active.
#pragma once

unsigned GameLoop(void* argument);
