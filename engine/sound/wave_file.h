// Wave files of plain PCM: the "fmt " and "data" chunks of a RIFF "WAVE" file.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/direct_sound.h"

struct WaveData {
    std::unique_ptr<std::uint8_t[]> data;  // the "data" chunk's bytes
    std::int32_t size = 0;
    WAVEFORMATEX format{};
};

// True when the file was read. A file that is not a RIFF "WAVE" file, or whose
// format has extra data (extensible, compressed), is refused with a message.
bool LoadWave(const char* fileName, WaveData* wave);
void FreeWave(WaveData* wave);
