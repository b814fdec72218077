// The track records the music manager plays from, one table per kind.
#pragma once

#include <cstdint>

#include "platform/base/win_types.h"

struct OggTrack {
    char fileName[MAX_PATH] = {};
    std::int32_t volume = 100;  // percent; 100 = the file's own level
};

struct MidiTrack {
    char fileName[MAX_PATH] = {};
    std::int32_t reserved = 0;
    std::int32_t volume = 100;  // percent
};
