// The replay input log: the direction and button words of every frame,
// run-length encoded, with the random seed of the attempt.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/save_record.h"

class cReplayLog : public cSaveRecord {
public:
    std::vector<std::int16_t> m_vDirValues;
    std::vector<std::int16_t> m_vButtonValues;
    std::vector<std::int32_t> m_vDirRuns;     // frames of each stored direction value
    std::vector<std::int32_t> m_vButtonRuns;  // frames of each stored button value
    std::int32_t m_nSeed = 0;
    std::int32_t m_nDirIndex = 0;
    std::int32_t m_nButtonIndex = 0;
    std::int32_t m_nDirRunPos = 0;     // frames of the current direction value played
    std::int32_t m_nButtonRunPos = 0;  // frames of the current button value played

    cReplayLog();
    // A copy takes the seed and the streams; the play position is not copied.
    cReplayLog(const cReplayLog& other);
    cReplayLog& operator=(const cReplayLog& other);
    void RegisterFields(std::uint32_t version) override;
    // The seed, then each stream as an int32 count and its values. A count
    // of 0 or less leaves that stream as it was; a count the rest of the
    // file cannot hold marks the file damaged.
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // Empty, with playback at the beginning.
    void Reset();
    // Appends one frame's input words.
    void Record(std::int16_t dir, std::int16_t buttons);
    // The next frame's input words; 1 (and both words 0) at the end of the log.
    int Play(std::int16_t& dir, std::int16_t& buttons);
};

// The input logs of the current attempt and of the one before it.
extern cReplayLog ReplayLog;
extern cReplayLog PrevReplayLog;
