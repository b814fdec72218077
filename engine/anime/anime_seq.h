// Frame sequences played one tick per call. Each sequence is a list of steps
// {frame, duration, no-interrupt flag} that ends with a control code in the
// frame member.
#pragma once

#include <cstdint>
#include <vector>

struct AnimeStep {
    std::int32_t frame = 0;       // negative: a control code
    std::int32_t duration = 0;    // ticks; for the jump code the sequence to jump to
    std::int32_t noInterrupt = 0;
};
static_assert(sizeof(AnimeStep) == 12, "a step is three int32");

using AnimeSequence = std::vector<AnimeStep>;
using AnimeSequenceTable = std::vector<AnimeSequence>;

constexpr std::int32_t kAnimeHold = -1;  // stay on the step before it
constexpr std::int32_t kAnimeLoop = -2;  // back to step 0
constexpr std::int32_t kAnimeJump = -3;  // to the sequence named by its duration
constexpr std::int32_t kAnimeEnd = -4;   // handed to the caller, which ends the animation

class cAnimeSeq {
public:
    // source: pointers to int32 arrays of triples, ended by a null pointer;
    // each array ends with (and includes) its first triple with a negative
    // frame. Replaces all sequences; the position is kept.
    void Build(const std::int32_t* const* source);
    // Replaces all sequences with a copy of a built table.
    void Build(const AnimeSequenceTable& table);
    // Replaces the table with a copy of frames and starts over: sequence,
    // entry and tick 0.
    void Assign(const AnimeSequenceTable& frames);
    // 1 when started; 0 when the current step may not be interrupted and
    // force is 0.
    int Set(int sequence, int force);
    // As Set, but the running sequence is not restarted.
    int Change(int sequence, int force);
    // One tick; the frame afterwards (0 when there is no sequence).
    std::int32_t Step();
    std::int32_t GetFrame();

    int Sequence() const { return m_nSeq; }
    int Entry() const { return m_nEntry; }
    const AnimeSequenceTable& Sequences() const { return m_vSeq; }

private:
    AnimeSequenceTable m_vSeq;
    std::int32_t m_nSeq = 0;
    std::int32_t m_nEntry = 0;
    std::int32_t m_nTick = 0;
};
