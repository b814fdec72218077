// Writes the factory data of a new project (the "default" folder) and the
// demo project, both through the project's own record writers. Folders are
// program paths (code page 932), as every record writer takes them.
#pragma once

#include <string>
#include <vector>

namespace demo {

// The stage files of the demo, one world each, as the world map names them.
const std::vector<std::string>& DemoStagePaths();
// The challenge mode's stages of the same worlds, "c" and the world number.
const std::vector<std::string>& ChallengeStagePaths();

// Writes the data of a new project into folder (created when missing):
// System.dat, the database tables, WorldMap.dat, CommonPalette.vazed, the
// editor's GValInfo.dat and PrjOption.dat, and the default stage. False when
// a file could not be written.
bool WriteDefaultData(const std::string& folder);

// Writes the demo project into root: System.ini, data\ (system data,
// database, world map, common palette, three stages, the editor's files),
// default\, the pictures under bmp\, the editor's tool-bar pictures under
// e_bmp\, the sounds under wave\, the title music under bgm\ and the editor's
// settings naming world 1-1 as the stage to open (e_data\). False when a
// file could not be written.
bool WriteDemoProject(const std::string& root);

}  // namespace demo
