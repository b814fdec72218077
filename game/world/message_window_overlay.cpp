#include "game/world/message_window_overlay.h"

#include "game/world/message_window.h"
#include "game/world/world_stage.h"

int SetPauseOverlay(cOverlayControl& overlay, int mode, int displayMode, int frames, int continued) {
    overlay.m_nMode = mode;
    overlay.m_bContinued = continued;
    if (displayMode == cMessageWindow::kTimed) {
        overlay.m_bWaitKey = 0;
        overlay.m_nFrames = frames;
        return 0;
    }
    overlay.m_bWaitKey = 1;
    overlay.m_nFrames = 0;
    return mode == kOverlayMessage && !continued ? 1 : 0;
}
