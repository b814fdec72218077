// The workers of the block, character and item summon commands: the
// record's formation once, each position handed to stage play.
#pragma once

#include "game/world/shot.h"

class cCharaBase;

// inputDir: the direction code of the input the running flow started with.
void SpawnBlockSummons(cCharaBase& shooter, cEdShot& shot, int inputDir);
void SpawnCharaSummons(cCharaBase& shooter, cEdShot& shot, int inputDir);
void SpawnItemSummons(cCharaBase& shooter, cEdShot& shot, int inputDir);
