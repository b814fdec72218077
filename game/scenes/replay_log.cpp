/*
 * Records and plays back the per-frame input of an attempt as two run-length streams, one of
 * direction words and one of button words, each a list of values with a parallel list of frame
 * counts. Record adds to both streams every frame, and Play walks them with its own index and run
 * position per stream. Read and Write store the seed through the cSaveRecord field list, then each
 * stream as a count and its raw values. Reset clears the streams and rewinds playback, so call it
 * before a new recording.
 */
#include "game/scenes/replay_log.h"

#include <bit>

#include "engine/core/checked_access.h"

cReplayLog ReplayLog;
cReplayLog PrevReplayLog;

namespace {

// Extends the last run only when both vectors have the same length, so the last run belongs to the
// last value; otherwise it starts a new pair. Recording 5, 5, 7 gives values {5, 7} and runs {2,
// 1}.
void Append(std::vector<std::int16_t>& values, std::vector<std::int32_t>& runs, std::int16_t value) {
    if (!values.empty() && values.back() == value && runs.size() == values.size()) {
        ++runs.back();
        return;
    }
    values.push_back(value);
    runs.push_back(1);
}

// Counts one frame of the current run and moves to the next value once the run is used up. With
// runs {2, 1}, the first call leaves runPos at 1, and the second sets index 1 and runPos 0.
std::int16_t Next(const std::vector<std::int16_t>& values, const std::vector<std::int32_t>& runs, std::int32_t& index,
                  std::int32_t& runPos) {
    const std::int16_t value = VectorAt(values, index);
    if (++runPos >= VectorAt(runs, index)) {
        ++index;
        runPos = 0;
    }
    return value;
}

// Play checks this before calling Next, so Next only reads indices inside both vectors.
bool Ended(const std::vector<std::int16_t>& values, const std::vector<std::int32_t>& runs, std::int32_t index) {
    // A value without its run cannot be played either.
    return index < 0 || static_cast<std::size_t>(index) >= values.size() || static_cast<std::size_t>(index) >= runs.size();
}

template <class T>
void ReadStream(DataFile* file, std::vector<T>& values) {
    // A count of 0 or less keeps what the vector held.
    const std::int32_t count = file->ReadInt32();
    if (file->Damaged() || count <= 0) return;
    // The product is taken in 64 bits, so a huge count cannot wrap around; it is refused before
    // anything is allocated.
    if (static_cast<std::uint64_t>(count) * sizeof(T) > file->Remaining()) {
        file->MarkDamaged();
        return;
    }
    std::vector<T> read(static_cast<std::size_t>(count));
    // The vector is swapped in only after a full read, so a short read leaves the old stream in
    // place.
    if (!file->ReadBytes(read.data(), read.size() * sizeof(T))) return;
    // The values are stored little-endian; only big-endian hosts reorder them.
    if constexpr (std::endian::native == std::endian::big) DataFile::SwapElements(read.data(), read.size(), sizeof(T));
    values.swap(read);
}

template <class T>
void WriteStream(DataFile* file, const std::vector<T>& values) {
    file->WriteInt32(static_cast<std::int32_t>(values.size()));
    for (T v : values) file->WriteValue(v);
}

}  // namespace

cReplayLog::cReplayLog() {
    RegisterFields(DataVersion);
    Reset();
}

// The base copy is followed by registering this object's own seed address, so the field list does
// not point into the source object.
cReplayLog::cReplayLog(const cReplayLog& other)
    : cSaveRecord(other),
      m_vDirValues(other.m_vDirValues),
      m_vButtonValues(other.m_vButtonValues),
      m_vDirRuns(other.m_vDirRuns),
      m_vButtonRuns(other.m_vButtonRuns),
      m_nSeed(other.m_nSeed) {
    RegisterFields(DataVersion);
}

// Copies only the streams and the seed; the play indices, run positions and field registration
// stay those of this object.
cReplayLog& cReplayLog::operator=(const cReplayLog& other) {
    if (this == &other) return *this;
    m_vDirValues = other.m_vDirValues;
    m_vButtonValues = other.m_vButtonValues;
    m_vDirRuns = other.m_vDirRuns;
    m_vButtonRuns = other.m_vButtonRuns;
    m_nSeed = other.m_nSeed;
    return *this;
}

// The order must match Write: the base record (the seed), then the directions, buttons, direction
// runs and button runs.
void cReplayLog::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadStream(file, m_vDirValues);
    ReadStream(file, m_vButtonValues);
    ReadStream(file, m_vDirRuns);
    ReadStream(file, m_vButtonRuns);
}

void cReplayLog::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteStream(file, m_vDirValues);
    WriteStream(file, m_vButtonValues);
    WriteStream(file, m_vDirRuns);
    WriteStream(file, m_vButtonRuns);
}

// The version is ignored. Only the seed is a registered field; the streams are handled by Read and
// Write directly.
void cReplayLog::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nSeed);
}

void cReplayLog::Reset() {
    cSaveRecord::Reset();
    m_vDirValues.clear();
    m_vButtonValues.clear();
    m_vDirRuns.clear();
    m_vButtonRuns.clear();
    m_nDirIndex = 0;
    m_nButtonIndex = 0;
    m_nDirRunPos = 0;
    m_nButtonRunPos = 0;
}

// The two streams are encoded separately, so a change of buttons does not split a direction run.
void cReplayLog::Record(std::int16_t dir, std::int16_t buttons) {
    Append(m_vDirValues, m_vDirRuns, dir);
    Append(m_vButtonValues, m_vButtonRuns, buttons);
}

// Playback ends as soon as either stream runs out, even if the other still has frames.
int cReplayLog::Play(std::int16_t& dir, std::int16_t& buttons) {
    if (Ended(m_vDirValues, m_vDirRuns, m_nDirIndex) || Ended(m_vButtonValues, m_vButtonRuns, m_nButtonIndex)) {
        dir = 0;
        buttons = 0;
        return 1;
    }
    dir = Next(m_vDirValues, m_vDirRuns, m_nDirIndex, m_nDirRunPos);
    buttons = Next(m_vButtonValues, m_vButtonRuns, m_nButtonIndex, m_nButtonRunPos);
    return 0;
}
