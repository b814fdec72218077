// The drawing-mode part of the environment report and the video memory query.
#pragma once

#include "platform/base/win_types.h"

// Mode, depth and video memory lines, then the Direct3D report when
// Direct3D draws; the capability table with flag set.
int ReportDisplayMode(int flag);
// The Direct3D report: 0 without Direct3D.
int ReportD3DCaps(int flag);
// Total and free video memory in whole megabytes; 0 without DirectDraw.
void DDGetVideoMemory(DWORD* total, DWORD* free);
