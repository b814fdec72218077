// The base animation of a character: one looping sequence per animation of
// its animation set.
#pragma once

#include "engine/anime/anime_seq.h"

class cEdAnimeSet;

// For pattern j of animation i the step {cell, time x 6 ticks, 1}, then a
// step that loops to the start.
AnimeSequenceTable BuildBaseAnimeTable(const cEdAnimeSet& set);
