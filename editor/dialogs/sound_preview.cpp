/*
 * Keeps a vector of slots, each opening one wave or MIDI file: OpenSlot loads a file by its device
 * type and hands it a fresh device id, CloseSlot releases it, and Open, ChangeSound and CloseAll
 * refill or empty the vector through them. Play and Stop act on the slot held in current, which is
 * -1 while nothing plays. While enabled is 0 every cSoundPreview entry point except the destructor
 * returns at once. PlaySoundFile picks the device type from the extension, then calls ChangeSound
 * before Play.
 */
#include "editor/dialogs/sound_preview.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/sound/wave_file.h"
#include "engine/sound/wave_sound.h"
#include "platform/win/window_core.h"

namespace {

// Ids count up from 1 across every player, so 0 can mark a closed slot; an id is never handed out
// twice.
UINT g_nextDevice = 1;

bool IsSequencer(const std::string& type) { return type == "sequencer"; }

}  // namespace

cSoundPreview::cSoundPreview() = default;

cSoundPreview::~cSoundPreview() {
    CloseAll();
    enabled = 0;
}

bool cSoundPreview::OpenSlot(Slot& slot) {
    // A MIDI file counts as opened only when HasImage reports true; otherwise the slot gets no
    // device id.
    if (IsSequencer(slot.deviceType)) {
        auto midi = std::make_unique<cMidiStream>(slot.element.c_str());
        if (!midi->HasImage()) return false;
        slot.midi = std::move(midi);
    } else if (slot.deviceType == "waveaudio") {
        WaveData wave;
        // The wave is read only for its average byte rate, which Play needs to turn milliseconds
        // into a buffer position; its data is freed before the mixer buffer is made from the same
        // file.
        if (!LoadWave(slot.element.c_str(), &wave)) return false;
        slot.bytesPerSecond = wave.format.nAvgBytesPerSec;
        FreeWave(&wave);
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        if (!DS_CreateBuffer(&buffer, slot.element.c_str())) return false;
        slot.wave = buffer;  // null without a sound device: plays nothing
    } else {
        return false;
    }
    slot.deviceId = g_nextDevice++;
    return true;
}

void cSoundPreview::CloseSlot(Slot& slot) {
    if (slot.wave) {
        slot.wave->Stop();
        slot.wave->Release();
        slot.wave = nullptr;
    }
    slot.midi.reset();
    slot.deviceId = 0;
}

bool cSoundPreview::Open(const char* deviceType, const char* const* names) {
    // A disabled player reports success without touching its slots.
    if (!enabled) return true;
    CloseAll();
    int n = 0;
    while (names && names[n]) ++n;
    slots.clear();
    slots.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Slot& s = slots[static_cast<std::size_t>(i)];
        s.deviceType = deviceType ? deviceType : "";
        s.element = names[i];
        // A name that fails leaves a default slot with deviceId 0, which Play skips.
        if (!OpenSlot(s)) s = Slot{};
    }
    current = -1;
    count = n;
    return true;
}

bool cSoundPreview::ChangeSound(int slot, const char* deviceType, const char* file) {
    if (!enabled) return true;
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return false;
    // Whatever plays is stopped and rewound first, so current never names a slot that is about to
    // be closed.
    Stop(0);
    std::string type = deviceType ? deviceType : "";
    if (IsSequencer(type)) {
        // One sequencer at a time: every device closes, the records stay.
        for (Slot& s : slots)
            if (s.deviceId) CloseSlot(s);
    } else if (slots[slot].deviceId) {
        // For a wave file only this slot is replaced; the other slots stay open.
        CloseSlot(slots[slot]);
        slots[slot] = Slot{};
    }
    Slot& s = slots[slot];
    s.deviceType = type;
    s.element = file ? file : "";
    if (!OpenSlot(s)) {
        EcLogF("ChangeSound失敗！ %s", s.element.c_str());
        // The slot keeps the failed type and file name but stays closed.
        s.deviceId = 0;
        return false;
    }
    return true;
}

void cSoundPreview::Play(HWND notifyWindow, int slot, int notify, int fromCurrent, int from) {
    if (!enabled || slot < 0 || slot >= static_cast<int>(slots.size())) return;
    // Only one slot plays at a time, so the one playing stops before another starts.
    if (current >= 0) Stop(0);
    Slot& s = slots[slot];
    if (!s.deviceId) return;
    if (s.midi) {
        UINT device = s.deviceId;
        if (notify)
            s.midi->SetEndNotify([notifyWindow, device] {
                PostMessage(notifyWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(device));
            });
        else
            s.midi->SetEndNotify(nullptr);
        // A stopped player stands at its start; only a paused one resumes.
        if (!fromCurrent && s.midi->State() == cMidiStream::kPaused) s.midi->Stop(0);
        s.midi->Start(0);
    } else if (s.wave) {
        if (!fromCurrent) {
            // Milliseconds become a byte offset: from 1500 at 176400 bytes per second gives 1500 *
            // 176400 / 1000 = 264600, with the product taken in long long so that long positions
            // do not overflow int.
            auto bytes = static_cast<DWORD>(static_cast<long long>(from) * s.bytesPerSecond / 1000);
            s.wave->SetCurrentPosition(bytes);
        }
        s.wave->Play(0, 0, 0);
    }
    current = slot;
}

void cSoundPreview::Stop(int pause) {
    if (!enabled || current < 0) return;
    Slot& s = slots[static_cast<std::size_t>(current)];
    // Pause 0 ends play: the result of the wave Stop is logged and the buffer is rewound to 0. Any
    // other value stops where it is, so a later Play with fromCurrent resumes there.
    if (pause == 0) {
        HRESULT result = DS_OK;
        if (s.midi) s.midi->Stop(0);
        if (s.wave) result = s.wave->Stop();
        if (result == DS_OK)
            EcLogF("Stop成功！ mr = %8x stop =%d", static_cast<unsigned>(result), current);
        else
            EcLogF("Stop失敗！ mr = %8x stop =%d", static_cast<unsigned>(result), current);
        if (s.wave) s.wave->SetCurrentPosition(0);
    } else {
        if (s.midi) s.midi->Stop(1);
        if (s.wave) s.wave->Stop();
    }
    // current returns to -1 either way, so a paused slot resumes only through a new Play call.
    current = -1;
}

void cSoundPreview::CloseAll() {
    for (Slot& s : slots)
        if (s.deviceId) CloseSlot(s);
    slots.clear();
    count = 0;
    current = -1;
}

int PlaySoundFile(HWND notifyWindow, cSoundPreview* player, int slot, const char* path, int from) {
    // 0 for a missing player or path, but 1 for a disabled player, so a disabled player never
    // reports a failure.
    if (!player || !path) return 0;
    if (!player->enabled) return 1;
    std::string ext;
    if (!GetExt(ext, path)) return 0;
    const char* device = nullptr;
    int notify = 0;
    // Only these exact spellings are accepted; a mixed-case extension such as Wav returns 0.
    if (ext == "mid" || ext == "MID") {
        device = "sequencer";
        // Only MIDI asks for the end message; wave playback posts nothing.
        notify = 1;
    } else if (ext == "wav" || ext == "WAV") {
        device = "waveaudio";
    } else {
        return 0;
    }
    if (!player->ChangeSound(slot, device, path)) return 0;
    // fromCurrent is 0, so a wave file starts at from milliseconds and a paused MIDI file restarts
    // from its start.
    player->Play(notifyWindow, slot, notify, 0, from);
    return 1;
}
