// The outside MIDI player library "GuruGuruSMF4.dll". It does not exist on
// this system: loading it always fails and the music manager uses the
// engine's own MIDI players. Calls through the binding whose entry is missing
// return 15 (or do nothing when they have no result).
#pragma once

#include "engine/sound/music_tracks.h"

// 0 when the library is loaded, 1 when it cannot be.
int LoadGgsDll();
void ReleaseGgs();

class cGgsPlayer {
public:
    // 1 when the library is loaded and its device opened.
    int Open(int directMusic);
    // 1 when the file was accepted and started.
    int Play(int channel, const MidiTrack* record, int loop, int volume);
    void Stop(int pause);

    int list = 0;    // the channel last played
    int volume = 0;  // the master volume last set, -127..0
};
