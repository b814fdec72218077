// Background music: numbered tracks, each with an Ogg and a MIDI file name,
// played on channels. Ogg files play through the Ogg player library, MIDI
// files through the MIDI library when it opens, else through the engine's
// own MIDI players. Only one kind sounds at a time.
#pragma once

#include <vector>

#include "engine/sound/ggs_player.h"
#include "engine/sound/midi_player.h"
#include "engine/sound/music_tracks.h"
#include "engine/sound/vox_player.h"

class cBgmManager {
public:
    enum { kUnknown = 0, kOgg = 1, kMidi = 2 };

    cBgmManager() = default;
    cBgmManager(const cBgmManager&) = delete;
    cBgmManager& operator=(const cBgmManager&) = delete;
    ~cBgmManager();

    // 1 ready; 0 when "Vox.dll" could not be bound (MIDI still plays then).
    int Init(int channelCount, OggTrack* oggTable, MidiTrack* midiTable, int trackCount, int directMusic);
    int SetChannels(int channelCount);
    // 1 when the extension gave the kind.
    int SetTrack(int track, const char* fileName, int volume);
    // 1 when something plays or nothing had to change; 0 when nothing could start.
    int Play(int channel, int track, int loop, int pause, int force);
    void Stop();
    void Release();

    int initialised = 0;
    cVoxPlayer ogg;
    OggTrack* oggTracks = nullptr;
    int midiLibrary = 0;
    cGgsPlayer ggs;
    cMidiStreamSet midi;
    MidiTrack* midiTracks = nullptr;
    int currentTrack = -1;
    std::vector<int> kinds;
    std::vector<int> channels;

private:
    bool TrackUsable(int track);
    int PlayOgg(int channel, int track, int loop);
    int PlayMidi(int channel, int track, int loop);
    void StopMidi(int pause);
    void SetChannelState(int channel, int state);
};
