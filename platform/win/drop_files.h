// Files dropped on a window: a window that accepts them gets WM_DROPFILES
// with a drop handle, from which it reads the paths (code page 932) and
// which it gives back with DragFinish. The real back end delivers drops of
// local files; tests drop through platform::DropFiles.
#pragma once

#include <string>
#include <vector>

#include "platform/win/window_core.h"

struct DropTag;
using HDROP = DropTag*;

void DragAcceptFiles(HWND hwnd, BOOL accept);
// Index 0xFFFFFFFF: the number of files. A null buffer: the length of the
// path. Otherwise copies at most size - 1 bytes and a terminating zero and
// returns the bytes copied; 0 for an index past the files.
UINT DragQueryFileA(HDROP drop, UINT index, char* file, UINT size);
void DragFinish(HDROP drop);

namespace platform {

bool AcceptsDroppedFiles(HWND hwnd);
// Posts WM_DROPFILES with the paths to a window that accepts dropped files;
// false (and nothing posted) when it does not or there are no paths.
bool DropFiles(HWND hwnd, const std::vector<std::string>& cp932Paths);
// Drop handles made and not yet finished.
int LiveDrops();

}  // namespace platform
