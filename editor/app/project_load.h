// Loading the project into the editor's process-wide objects: the default
// data, the records, the colour tables, the standard pictures, the special
// character bitmaps, and the rewrite of project files older than this
// program.
#pragma once

#include <string>
#include <vector>

#include "editor/app/editor_project.h"
#include "platform/base/win_types.h"

// Makes sure the folder "data" exists: when it is missing, asks to copy it
// from "default". With neither folder the missing folders are named in an
// error box and on standard error. False when there is no "data" afterwards.
bool CreateEditorDefaultData(HWND owner);

// Loads the whole project; false (after the failing loader's message) when
// any required file is missing, damaged or too new.
bool LoadProject();

// Rewrites the system data, the database tables and the world map whose
// files are older than this program's data version.
void UpgradeProject();

// The two pictures of every special character bitmap entry (entry 0 is
// skipped); false, with "%s の読み込みに失敗！", when one cannot be loaded.
bool LoadCharaBitmaps(cCharaBitmaps& pictures, const std::vector<cEdCharaExcBmp>& table);

// True when a path read from project data names a place inside the project
// folder: relative, no step above its start, and no link leading out of the
// current folder. Any other path is treated as a missing file.
bool IsProjectLocalPath(const std::string& path);

// The conversion palette read from "bmp\plt\Palette2.bmp".
extern RGBQUAD ConversionPalette[256];
