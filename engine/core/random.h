// The runtime's random generator, one state per thread: the exact sequence
// that replays depend on.
#pragma once

void SeedRandom(unsigned seed);
int NextRandom();            // 0 to 32767
int GetRandom(int a, int b); // from the lower to the higher, both included
