// File operations of the open stage in the editor: stage palette files
// ("data\zufa\*.zufa"), reading a stage file on the loading thread, and the
// recovery of a stage file whose save was interrupted.
//
// Stage palette file: the data version, then the block, character and item
// palettes, each an int32 count followed by that many records. No end marker.
#pragma once

#include <functional>
#include <string>

#include "game/records/stage_data.h"

// Writes the stage's three palettes; false when the file could not be
// written (the old file then stays as it was).
bool SaveStagePalette(cStageData& stage, const char* path);
// Replaces the stage's three palettes by those of the file, then applies the
// stage inheritance of the placed cells again. False for a missing, newer or
// damaged file; the palettes are then unchanged. With stripCR, carriage
// returns are removed from every string of every entry.
bool LoadStagePalette(cStageData& stage, const char* path, int stripCR);

// Where the safe save of a stage keeps the previous file while it writes the
// new one: under "data\work\", named by the stage's whole path, so stages
// of the same name in different folders never share a copy.
std::string StageWorkCopyPath(const std::string& stagePath);

// Checks the end marker of a stage file. A damaged file is replaced by its
// safe-save copy when there is one; the damaged file stays until the copy
// is in its place, and the user is told the outcome. Always true.
bool CheckAndRecoverFile(const char* path);

// Reads a stage file (with findNewest, the newest versioned file of path)
// into the open stage on the loading thread. Messages that arrive meanwhile
// are held and handled once the read has ended; a quit among them ends the
// wait and is passed on. False, reported, when the read failed;
// beforeFailureBox runs just before the failure is shown (to close a wait
// window that would stay behind the message).
bool LoadStageFileThreaded(const char* path, int findNewest, const std::function<void()>& beforeFailureBox = {});

// The part of text from start, length characters long (-1: to the end). A
// negative start shortens length by as much and starts at 0.
std::string StrMid(const std::string& text, int start, int length);
