/*
 * Maps a pausing message's display mode onto the overlay control: a timed mode gets its frames,
 * every other mode waits for the key.
 */
#include "game/world/message_window_overlay.h"

#include "game/world/message_window.h"
#include "game/world/world_stage.h"

int SetPauseOverlay(cOverlayControl& overlay, int mode, int displayMode, int frames, int continued) {
    if (displayMode == cMessageWindow::kTimed) {
        SetOverlay(overlay, mode, 0, frames, continued);
        return 0;
    }
    SetOverlay(overlay, mode, 1, 0, continued);
    return mode == kOverlayMessage && !continued ? 1 : 0;
}
