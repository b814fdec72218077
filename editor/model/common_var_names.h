// The names of the project's common variables ("data\GValInfo.dat").
#pragma once

#include <vector>

#include "game/records/stage_data.h"

constexpr std::size_t kCommonVarNames = 1000;

// Reads the list: false when the file is missing, too new or damaged (the
// list is then unchanged). A count of 0 or less leaves the list as it was.
bool LoadGValInfo(std::vector<cEdValInfo>& list, const char* path);
// Writes the list; false when the file could not be written (the old file
// then stays) or while the stop flag is set.
bool SaveGValInfo(std::vector<cEdValInfo>& list, const char* path);
// Loads the list and makes it exactly 1000 names; false (reported with the
// editor's load-failure message) when the file could not be loaded.
bool LoadCommonVarNames(std::vector<cEdValInfo>& list, const char* path);
