// Playing a stage straight from a stage file (or the stage copy at the head
// of a replay file): at start-up, from the title's free mode and again when
// such a stage ends.
#pragma once

#include <string>

// Fresh game progress, the stage loaded into the loaded stage, stage and area
// 1, the free mode's lives (infinite for a stage started at boot), and the
// path kept as the progress's stage path. With findNewest the newest
// "<name>.brek_NNN" of path is loaded. 1 on success; 0 when the path is too
// long, does not name a plain file or cannot be loaded (reported).
int StartStageFromFile(const std::string& path, int findNewest);

// Installs the stage start as the window thread's stage request work.
void InstallStageStartService();
