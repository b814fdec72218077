// The special character bitmaps of the database, and the check that a path
// read from project data stays inside the project folder.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/editor_project.h"
#include "game/records/graphic_records.h"

// The two pictures of every special character bitmap entry (entry 0 is
// skipped); false, with "%s の読み込みに失敗！", when one cannot be loaded.
bool LoadCharaBitmaps(cCharaBitmaps& pictures, const std::vector<cEdCharaExcBmp>& table);

// True when a path read from project data names a place inside the project
// folder: relative, no step above its start, and no link leading out of the
// current folder. Any other path is treated as a missing file.
bool IsProjectLocalPath(const std::string& path);
