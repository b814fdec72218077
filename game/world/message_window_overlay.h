// How a pausing message or picture sets the stage's overlay control
// (cOverlayControl, world_stage.h). The game thread fills the control and
// the stage's window list before it starts thPause and touches neither until
// it has joined that thread again: thread start and join order the hand-over.
#pragma once

struct cOverlayControl;

// Overlay modes.
constexpr int kOverlayWait = 0;
constexpr int kOverlayMessage = 1;
constexpr int kOverlayEffect = 2;
constexpr int kOverlayPicture = 3;
constexpr int kOverlayNotice = 4;  // the extra-life notice

// Sets the overlay of a pausing message or picture (mode kOverlayMessage or
// kOverlayPicture) from its display mode: mode 2 runs for the frames, every
// other mode (to the advance key, to the end of the stage, or unknown) waits
// for the advance key, since no timer would end it. 1 when the message sound
// plays: a message waiting for the key that does not continue the previous
// one. A message waiting for the key that does not continue the previous one
// ignores the key for its first 10 frames.
int SetPauseOverlay(cOverlayControl& overlay, int mode, int displayMode, int frames, int continued);
