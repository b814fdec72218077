// The control block of the overlay loop that runs while a wait, a message,
// an effect or a picture pauses the game. The game thread fills it and the
// stage's window list before it starts thPause, and touches neither until it
// has joined that thread again: thread start and join order the hand-over.
#pragma once

#include <cstdint>

struct cOverlayControl {
    static constexpr int kWait = 0;
    static constexpr int kMessage = 1;
    static constexpr int kEffect = 2;
    static constexpr int kPicture = 3;

    std::int32_t m_nMode = kWait;
    std::int32_t m_bWaitKey = 0;    // ends at the advance key
    std::int32_t m_nFrames = 0;     // else after this many frames
    std::int32_t m_bContinued = 0;  // the message continues the previous one
};

// Sets the overlay of a pausing message or picture (mode kMessage or
// kPicture) from its display mode: mode 2 runs for the frames, every other
// mode (to the advance key, to the end of the stage, or unknown) waits for
// the advance key, since no timer would end it. 1 when the message sound
// plays: a message waiting for the key that does not continue the previous
// one.
int SetPauseOverlay(cOverlayControl& overlay, int mode, int displayMode, int frames, int continued);
