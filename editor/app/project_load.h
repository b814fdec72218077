// Loading the project into the editor's process-wide objects: the default
// data, the records, the colour tables, the standard pictures, the special
// character bitmaps, and the rewrite of project files older than this
// program.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/project_pictures.h"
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

// The conversion palette read from "bmp\plt\Palette2.bmp".
extern RGBQUAD ConversionPalette[256];
