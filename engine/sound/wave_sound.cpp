/*
 * Keeps one DirectSound device and its primary buffer in the file-wide state g, together with
 * pointers to the application's sound and parameter tables that DS_LoadSounds registers. DS_Init
 * must run first. Until it succeeds, g.sound stays null and the other calls return early, mostly
 * reporting success. Loading a sound reads a wave file into one static buffer, and further buffers
 * are duplicates sharing its samples. DS_Play hands out these buffers round robin under a mutex.
 * DS_Release releases every entry of the registered table before the primary buffer and the
 * device.
 */
#include "engine/sound/wave_sound.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/core/checked_access.h"
#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/sound/wave_file.h"
#include "platform/sys/text.h"

namespace {

// sounds and params point at vectors the caller owns. They must outlive their registration, and
// neither vector may be resized while it is registered.
struct SoundState {
    LPDIRECTSOUND sound = nullptr;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    HWND window = nullptr;
    std::vector<SoundEntry>* sounds = nullptr;
    std::vector<SoundParam>* params = nullptr;
    int deviceFound = 0;
};

SoundState g;
// Keeps the round-robin index inside its array when the window thread and
// the game thread play one sound at once.
std::mutex g_playMutex;

// Enumeration callback: only a device reported with a GUID and a description counts. Returning
// TRUE keeps the enumeration going.
BOOL CountDevice(LPGUID guid, const char* description, const char*, void*) {
    if (guid && description) g.deviceFound = 1;
    return TRUE;
}

std::string Utf8(const char* name) { return platform::Cp932ToUtf8(name ? name : ""); }

// Null for an entry that is not loaded or an index outside 0..count-1.
LPDIRECTSOUNDBUFFER BufferAt(const SoundEntry& entry, int index) {
    if (!entry.buffers || index < 0 || index >= entry.count) return nullptr;
    return entry.buffers[index];
}

}  // namespace

namespace engine {
bool DirectSoundReady() { return g.sound != nullptr; }
}  // namespace engine

// Steps run in order: find a device, create it, set priority level, create the primary buffer, set
// its format. Each failure releases what was made and leaves g.sound null. Example: 2 channels at
// 16 bits gives a block align of 4, and at 44100 Hz that is 176400 bytes per second.
bool DS_Init(HWND window, int samplesPerSec, int bitsPerSample, int channels) {
    g.deviceFound = 0;
    DirectSoundEnumerateA(CountDevice, nullptr);
    if (!g.deviceFound) return false;
    if (DirectSoundCreate(nullptr, &g.sound, nullptr) != DS_OK) {
        g.sound = nullptr;
        EcLogText("DIRECTSOUNDCREATE_ERR!");
        return false;
    }
    if (g.sound->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK) {
        EcLogText("SETCOOPERATIVELEVEL_ERR!");
        g.sound->Release();
        g.sound = nullptr;
        return false;
    }
    DSBUFFERDESC desc;
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    if (g.sound->CreateSoundBuffer(&desc, &g.primary, nullptr) != DS_OK) {
        EcLogText("CREATESOUNDBUFFER_ERR!");
        g.primary = nullptr;
        g.sound->Release();
        g.sound = nullptr;
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(samplesPerSec);
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    format.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    g.primary->SetFormat(&format);
    g.window = window;
    // No table is registered until DS_LoadSounds runs.
    g.sounds = nullptr;
    g.params = nullptr;
    return true;
}

void DS_Release() {
    if (!g.sound) return;
    // Entries are released while g.sound is still set, because DS_ReleaseEntry does nothing
    // without it.
    if (g.sounds)
        for (SoundEntry& entry : *g.sounds) DS_ReleaseEntry(entry);
    if (g.primary) g.primary->Release();
    g.primary = nullptr;
    g.sound->Release();
    g.sound = nullptr;
    g.sounds = nullptr;
    g.params = nullptr;
}

// Entries that already have buffers are skipped. A nonzero masterVolume replaces every sound's own
// volume. The result is 1 even when a load failed.
int DS_LoadSounds(std::vector<SoundEntry>& sounds, std::vector<SoundParam>& params, int masterVolume) {
    g.sounds = &sounds;
    g.params = &params;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].buffers) continue;
        const SoundParam& p = VectorAt(params, static_cast<long long>(i));
        DS_LoadEntry(sounds[i], p.fileName, p.bufferCount, masterVolume != 0 ? masterVolume : p.volume);
    }
    return 1;
}

bool DS_LoadEntry(SoundEntry& entry, const char* fileName, int count, int volume) {
    if (!g.sound) return true;
    WaitTime(1);
    // The old buffers are released before the entry is reset, which clears next and fileName too.
    DS_ReleaseEntry(entry);
    entry = SoundEntry{};
    // A count below 1 still gets the one buffer that is always created.
    count = std::max(count, 1);
    // The array is value-initialized so releaseMade can skip slots not yet filled.
    std::unique_ptr<LPDIRECTSOUNDBUFFER[]> buffers(new (std::nothrow) LPDIRECTSOUNDBUFFER[count]());
    if (!buffers) {
        EcLogF("%sのメモリ確保失敗！", Utf8(fileName).c_str());
        return false;
    }
    // On a failure the buffers made so far are released: the entry stays not
    // loaded and a later load tries again.
    auto releaseMade = [&] {
        for (int i = count - 1; i >= 0; --i)
            if (buffers[i]) buffers[i]->Release();
    };
    // Buffer 0 holds the samples; the others are duplicates of it.
    if (!DS_CreateBuffer(&buffers[0], fileName)) {
        releaseMade();
        return false;
    }
    for (int i = 1; i < count; ++i) {
        if (!DS_DuplicateBuffer(&buffers[i], buffers[0])) {
            EcLogF("%sのメモリ共用バッファの生成失敗！", Utf8(fileName).c_str());
            releaseMade();
            return false;
        }
    }
    entry.buffers = std::move(buffers);
    entry.count = count;
    // At most MAX_PATH-1 bytes are copied into a name that was just zeroed, so the last byte stays
    // a terminator.
    std::strncpy(entry.fileName, fileName ? fileName : "", MAX_PATH - 1);
    // A volume of 0 leaves every buffer at its default volume.
    if (volume != 0)
        for (int i = 0; i < count; ++i) DS_SetVolume(entry, i, volume, 0);
    return true;
}

void DS_ReleaseEntry(SoundEntry& entry) {
    if (!g.sound || !entry.buffers) return;
    // Duplicates are released before buffer 0, which they share samples with.
    for (int i = entry.count - 1; i >= 1; --i)
        if (entry.buffers[i]) entry.buffers[i]->Release();
    if (entry.buffers[0]) entry.buffers[0]->Release();
    entry.buffers.reset();
    entry.count = 0;
    entry.next = 0;
}

bool DS_CreateBuffer(LPDIRECTSOUNDBUFFER* buffer, const char* fileName) {
    if (!g.sound) return true;
    WaveData wave;
    if (!LoadWave(fileName, &wave)) {
        ReportEc("%s の読み込みに失敗しました！", Utf8(fileName).c_str());
        return false;
    }
    DSBUFFERDESC desc;
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                   DSBCAPS_GETCURRENTPOSITION2;
    // The buffer is exactly the size of the data chunk.
    desc.dwBufferBytes = static_cast<DWORD>(wave.size);
    desc.lpwfxFormat = &wave.format;
    if (g.sound->CreateSoundBuffer(&desc, buffer, nullptr) != DS_OK) {
        *buffer = nullptr;
        EcLogF("%s生成失敗！", Utf8(fileName).c_str());
        return false;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // When Lock fails, the buffer is kept without its samples and the call still returns true.
    if ((*buffer)->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER) == DS_OK) {
        std::memcpy(p1, wave.data.get(), std::min<DWORD>(n1, static_cast<DWORD>(wave.size)));
        (*buffer)->Unlock(p1, n1, p2, n2);
    }
    FreeWave(&wave);
    return true;
}

bool DS_DuplicateBuffer(LPDIRECTSOUNDBUFFER* duplicate, LPDIRECTSOUNDBUFFER source) {
    if (!g.sound) return true;
    if (g.sound->DuplicateSoundBuffer(source, duplicate) != DS_OK) {
        *duplicate = nullptr;
        return false;
    }
    return true;
}

// The mutex covers only picking and advancing the index. Stop and SetCurrentPosition restart a
// buffer that may still be playing. With count 3, next goes 0, 1, 2, 0.
void DS_Play(SoundEntry& entry, DWORD flags) {
    if (!g.sound) return;
    LPDIRECTSOUNDBUFFER buffer;
    {
        std::lock_guard<std::mutex> lock(g_playMutex);
        if (entry.next < 0 || entry.next >= entry.count) entry.next = 0;
        buffer = BufferAt(entry, entry.next);
        if (!buffer) return;
        if (++entry.next >= entry.count) entry.next = 0;
    }
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, flags);
}

// 0 is returned on any failure, which is also the maximum volume.
int DS_GetVolume(SoundEntry& entry, int index) {
    if (!g.sound) return 0;
    LPDIRECTSOUNDBUFFER buffer = BufferAt(entry, index);
    LONG volume = 0;
    if (!buffer || buffer->GetVolume(&volume) != DS_OK) return 0;
    return volume;
}

// With relative 1 the volume is added to the current one. Example: current -2000 plus -9000 gives
// -11000, clamped to DSBVOLUME_MIN (-10000). The value returned is the one applied.
int DS_SetVolume(SoundEntry& entry, int index, int volume, int relative) {
    if (!g.sound) return 0;
    LPDIRECTSOUNDBUFFER buffer = BufferAt(entry, index);
    if (!buffer) return 0;
    long long v = volume;
    if (relative == 1) v += DS_GetVolume(entry, index);
    v = std::clamp<long long>(v, DSBVOLUME_MIN, DSBVOLUME_MAX);
    buffer->SetVolume(static_cast<LONG>(v));
    return static_cast<int>(v);
}

// Bits 0 and 1 of keys are checked under mask bit 1, and bits 2 and 3 under mask bit 2. Keys 5
// with mask 3 plays the sound twice, taking two buffers.
void PlayCursorSound(int keys, int mask, int sound) {
    if (!g.sound || !g.sounds) return;
    if ((mask & 1) && (keys & 3)) DS_Play(VectorAt(*g.sounds, sound), 0);
    if ((mask & 2) && (keys & 12)) DS_Play(VectorAt(*g.sounds, sound), 0);
}
