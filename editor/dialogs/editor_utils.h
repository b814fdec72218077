// Small editor helpers: the system version the dialog scale was measured
// on, free memory for the undo history, and the line tool's stepping.
#pragma once

// 1 when the running system reports this major and minor version.
int IsWindowsVersion(int major, int minor);
// The available physical memory in bytes, at most 0xFFFFFFFF.
unsigned GetFreePhysMemory();
// Moves the point (cells) one step towards the target cell in ten sub-steps
// of 0.1 x step along the main axis; true once the point is in the target
// cell.
bool LineToolStep(double* x, double* y, int targetX, int targetY, double step);
