// The input method's composition state: open while the user is composing
// Japanese text that is not yet confirmed.
#pragma once

#include <string>

#include "platform/win/window_core.h"

// A null window is the toolkit's own active window (a message box).
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// Bytes of the composition string (GCS_COMPSTR); with a buffer, copies it.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD size);

namespace platform {

// The back end sets the composition (code page 932) from the toolkit's input
// method events; tests set it directly.
void SetImeComposition(const std::string& cp932);
// For tests: ImmGetContext fails while set.
void SetImeUnavailable(bool unavailable);

}  // namespace platform
