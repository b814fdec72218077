// Term lists of the system data drawn on the back buffer.
#pragma once

class cSystemData;

// Draws count terms from first one a line, with a blank in front of each for
// a cursor, in a window at (x, y) on the back buffer with game font 1.
void DrawTextList(const cSystemData& data, int x, int y, int first, int count, int cursor);
