// The system pictures that stage play draws from, the two shot sheets made
// from the shot picture, and the exclusive character bitmaps of the database.
#pragma once

#include <array>

// The numbers of the 64 system pictures the stage loads, in loading order:
// 2 to 44, 46, 47, 48, 50, 52 and 56 to 71.
const std::array<int, 64>& StagePictureNumbers();
// Loads the stage's system pictures from the picture table; when the stage
// follows a stage only the eight backgrounds (56 to 63). False when one that
// is not optional could not be made.
bool LoadStagePictures(bool followsStage);
// Releases the 64 system pictures and the exclusive bitmaps.
void ReleaseStagePictures();

// Pictures 64 and 65: the 16 x 16 cells of pictures 20 and 21 (8 columns,
// 30 rows), each centred in a 32 x 32 cell on colour 0.
void PrepareShotSheets();
// Off_CharaBmp: four surfaces per character-bitmap entry from entry 1 on,
// plain, mirrored by its cell, and the same two for the second drawing set.
// A picture that cannot be loaded is reported and stays empty.
void LoadExclusiveBitmaps();
