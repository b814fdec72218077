// The input method's composition state: open while the user is composing
// Japanese text that is not yet confirmed.
#pragma once

#include <string>

#include "platform/win/window_core.h"

// A null window is the toolkit's own active window (a message box).
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
constexpr DWORD GCS_RESULTSTR = 0x0800;

// Bytes of the composition string (GCS_COMPSTR) or of the confirmed result
// (GCS_RESULTSTR); with a buffer, copies at most size bytes of it.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD size);

namespace platform {

// The back end sets the composition (code page 932) from the toolkit's input
// method events; tests set it directly.
void SetImeComposition(const std::string& cp932);
// The confirmed text that GCS_RESULTSTR reads while it is delivered.
void SetImeResult(const std::string& cp932);
// For tests: ImmGetContext fails while set.
void SetImeUnavailable(bool unavailable);

}  // namespace platform
