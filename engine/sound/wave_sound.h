// Sound effects: each sound of the application's table is a static
// DirectSound buffer plus duplicates sharing its samples; every play takes the
// next buffer, round robin, so one sound can overlap itself. Without a sound
// device every call succeeds and plays nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/direct_sound.h"
#include "platform/base/win_types.h"

// One sound's settings, filled by the application.
struct SoundParam {
    char fileName[MAX_PATH] = {};
    std::int32_t bufferCount = 0;
    std::int32_t volume = 0;  // hundredths of a decibel, -10000..0
    std::int32_t reserved = 0;
};

// One loaded sound; loaded while it has a buffer array.
struct SoundEntry {
    char fileName[MAX_PATH] = {};
    std::unique_ptr<LPDIRECTSOUNDBUFFER[]> buffers;
    std::int32_t count = 0;
    std::int32_t next = 0;
};

bool DS_Init(HWND window, int samplesPerSec, int bitsPerSample, int channels);
void DS_Release();
int DS_LoadSounds(std::vector<SoundEntry>& sounds, std::vector<SoundParam>& params, int masterVolume);
bool DS_LoadEntry(SoundEntry& entry, const char* fileName, int count, int volume);
void DS_ReleaseEntry(SoundEntry& entry);
bool DS_CreateBuffer(LPDIRECTSOUNDBUFFER* buffer, const char* fileName);
bool DS_DuplicateBuffer(LPDIRECTSOUNDBUFFER* duplicate, LPDIRECTSOUNDBUFFER source);
void DS_Play(SoundEntry& entry, DWORD flags);
int DS_SetVolume(SoundEntry& entry, int index, int volume, int relative);
int DS_GetVolume(SoundEntry& entry, int index);
// Plays sound number `sound` of the current table for a cursor move: once for
// a horizontal key (mask bit 1), once more for a vertical one (mask bit 2).
void PlayCursorSound(int keys, int mask, int sound);

namespace engine {
// True while DirectSound is ready (after a successful DS_Init).
bool DirectSoundReady();
}  // namespace engine
