/*
 * Sends each background-music request to whichever player the track's kind selects. Init opens the
 * outside MIDI library through cGgsPlayer, binds the Ogg player and sizes the channel arrays.
 * SetTrack then fills a track's Ogg or MIDI record from its file extension and records the kind in
 * kinds. Play tries Ogg, then MIDI, as the kind allows, and stops the other player when one
 * succeeds. The tables are held by pointer, and only kinds bounds an index, so each table must
 * hold at least trackCount records.
 */
#include "engine/sound/bgm_manager.h"

#include <string>

#include "engine/core/checked_access.h"
#include "engine/core/paths.h"

// Release runs first, while initialised still says what is open; the clears after it run whether
// or not Init ever ran.
cBgmManager::~cBgmManager() {
    Release();
    channels.clear();
    kinds.clear();
    midi.Clear();
    ogg.Release();
}

int cBgmManager::Init(int channelCount, OggTrack* oggTable, MidiTrack* midiTable, int trackCount, int directMusic) {
    initialised = 1;
    // ggs.Open gives 1 only when the library loaded and its device opened, and every later MIDI
    // call branches on midiLibrary.
    midiLibrary = ggs.Open(directMusic);
    if (!midiLibrary) midi.Clear();
    // Without the Ogg library the error is shown and the result is 0, but
    // the channels and tables are still set up so that MIDI tracks play.
    const int vox = ogg.LoadDll();
    SetChannels(channelCount);
    oggTracks = oggTable;
    midiTracks = midiTable;
    kinds.assign(trackCount > 0 ? static_cast<std::size_t>(trackCount) : 0, kUnknown);
    return vox;
}

int cBgmManager::SetChannels(int n) {
    if (!initialised) return 1;
    if (n < 0) n = 0;
    if (!midiLibrary) midi.Resize(n);
    ogg.Create(n);
    channels.assign(static_cast<std::size_t>(n), 0);
    return 1;
}

// A track of both tables, reported through the checked access when it is out
// of range; never usable while the tables are absent.
bool cBgmManager::TrackUsable(int track) {
    if (!oggTracks || !midiTracks) return false;
    // The bound is kinds, sized by Init, not the tables themselves; an index out of range goes
    // through VectorAt only to be reported.
    if (track < 0 || static_cast<std::size_t>(track) >= kinds.size()) {
        VectorAt(kinds, track);
        return false;
    }
    return true;
}

int cBgmManager::SetTrack(int track, const char* fileName, int volume) {
    if (!initialised) return 1;
    if (!TrackUsable(track)) return 0;
    OggTrack& o = oggTracks[track];
    MidiTrack& m = midiTracks[track];
    const std::string name = fileName ? fileName : "";
    std::string ext;
    if (!GetExt(ext, name)) {
        CopyToPathBuffer(o.fileName, "");
        CopyToPathBuffer(m.fileName, "");
        o.volume = m.volume = 0;
        kinds[track] = kUnknown;
        return 0;
    }
    if (ext == "mid" || ext == "MID") {
        std::string lower;
        // The name is stored with the extension "mid", the exact lowercase form that both MIDI
        // players check for.
        ReplaceExt(lower, name, "mid");
        CopyToPathBuffer(m.fileName, lower);
        m.volume = volume;
        kinds[track] = kMidi;
        return 1;
    }
    if (ext == "ogg" || ext == "OGG") {
        CopyToPathBuffer(o.fileName, name);
        o.volume = volume;
        kinds[track] = kOgg;
        return 1;
    }
    // An unrecognised extension goes to both tables as kUnknown, so Play tries it as Ogg and then
    // as MIDI; SetTrack still returns 0.
    CopyToPathBuffer(o.fileName, name);
    CopyToPathBuffer(m.fileName, name);
    o.volume = m.volume = volume;
    kinds[track] = kUnknown;
    return 0;
}

int cBgmManager::PlayOgg(int channel, int track, int loop) {
    return ogg.Play(channel, &oggTracks[track], loop, oggTracks[track].volume);
}

int cBgmManager::PlayMidi(int channel, int track, int loop) {
    if (midiLibrary) return ggs.Play(channel, &midiTracks[track], loop, midiTracks[track].volume);
    return midi.Play(channel, midiTracks[track].fileName, loop);
}

void cBgmManager::StopMidi(int pause) {
    if (midiLibrary)
        ggs.Stop(pause);
    else
        midi.StopAll(pause);
}

void cBgmManager::SetChannelState(int channel, int state) {
    if (!channels.empty()) VectorAt(channels, channel) = state;
}

int cBgmManager::Play(int channel, int track, int loop, int pause, int force) {
    if (!initialised) return 1;
    // Asking again for the current track does nothing unless force is set.
    if (track == currentTrack && !force) return 1;
    currentTrack = track;
    if (TrackUsable(track)) {
        const int kind = kinds[track];
        if (kind == kUnknown || kind == kOgg) {
            if (PlayOgg(channel, track, loop)) {
                SetChannelState(channel, kOgg);
                // For a kUnknown track the MIDI side gets the caller's pause value; for a kOgg
                // track it is stopped outright.
                StopMidi(kind == kUnknown ? pause : 0);
                return 1;
            }
        }
        if (kind == kUnknown || kind == kMidi) {
            if (PlayMidi(channel, track, loop)) {
                SetChannelState(channel, kMidi);
                ogg.Stop();
                return 1;
            }
        }
    }
    SetChannelState(channel, 0);
    // Forgetting the current track lets a later Play of the same number try again without force.
    currentTrack = -1;
    ogg.Stop();
    StopMidi(0);
    return 0;
}

void cBgmManager::Stop() {
    if (!initialised) return;
    StopMidi(0);
    ogg.Stop();
}

void cBgmManager::Release() {
    if (!initialised) return;
    ogg.Release();
    if (midiLibrary)
        ReleaseGgs();
    else
        midi.Clear();
    initialised = 0;
}
