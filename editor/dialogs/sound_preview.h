// Listening to a wave or MIDI file from a dialog: one editor-wide player of
// slots, each holding one opened file, playing one slot at a time. Wave
// files play through the engine's mixer, MIDI files through its MIDI
// player. Paths are project paths (code page 932), found case-insensitively.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sound/midi_player.h"
#include "platform/audio/direct_sound.h"
#include "platform/base/win_types.h"

// Sent to the notify window when a previewed MIDI file has played to its end:
// wParam MCI_NOTIFY_SUCCESSFUL, lParam the slot's device id.
constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;

class cSoundPreview {
public:
    struct Slot {
        std::string deviceType;  // "waveaudio" or "sequencer"
        std::string element;     // the file
        UINT deviceId = 0;       // 0: closed
        LPDIRECTSOUNDBUFFER wave = nullptr;
        std::unique_ptr<cMidiStream> midi;
        DWORD bytesPerSecond = 0;
    };

    cSoundPreview();
    ~cSoundPreview();
    cSoundPreview(const cSoundPreview&) = delete;
    cSoundPreview& operator=(const cSoundPreview&) = delete;

    // Closes everything, then opens one slot per name of the null-terminated
    // list; a name that cannot be opened leaves its slot closed.
    bool Open(const char* deviceType, const char* const* names);
    bool ChangeSound(int slot, const char* deviceType, const char* file);
    // Stops what plays, then plays the slot (from the position in
    // milliseconds unless fromCurrent); with notify, MM_MCINOTIFY goes to the
    // window when a MIDI file ends.
    void Play(HWND notifyWindow, int slot, int notify, int fromCurrent, int from);
    // pause 0 stops and rewinds; 1 pauses.
    void Stop(int pause);
    void CloseAll();

    int enabled = 1;
    std::vector<Slot> slots;
    int current = -1;
    int count = 0;

private:
    bool OpenSlot(Slot& slot);
    void CloseSlot(Slot& slot);
};

// Previews a file by its extension (wav/WAV through the mixer, mid/MID with
// notification through the MIDI player): 1 when it plays (or the player is
// disabled), 0 when it cannot be previewed. The path is never changed.
int PlaySoundFile(HWND notifyWindow, cSoundPreview* player, int slot, const char* path, int from);
