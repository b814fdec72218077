// Running states of character effects and screen effects, and the prepared
// tables of them that start-up builds for every effect of the database: a
// forward one, and a reverse one read from the database's reverse tables.
#pragma once

#include <cstdint>
#include <vector>

#include "game/records/effect_records.h"

class cCharaEffectState {
public:
    std::int16_t m_nNumber = 0;
    cEdCharaEffect* m_pRecord = nullptr;
    std::int32_t m_nMode = 0;      // 0 forward, 1 backward, 2 forward then backward
    std::int32_t m_nLoop = 0;
    std::int32_t m_nReversed = 0;
    std::int32_t m_nFrame = 0;
    std::int32_t m_nStart = 0;
    std::int32_t m_nEnd = 0;
    double m_dCurrent = 0;
    double m_dStep = 0;
    double m_dTime = 0;            // tenths of a second, for a pass that counts time
    std::int32_t m_nDuration = 0;  // tenths of a second
    std::int32_t m_nPhase = 0;     // wave phase in degrees, or blink counter in frames
    std::int32_t m_nBlink = 0;

    // Prepares the state from entry `index` of the character-effect table, or
    // of the reverse table when `reverse` is not 0; the reverse record's start
    // and end values are swapped in place first.
    void Init(int index, int reverse);
    // Takes the prepared values of another entry (record, values, counters).
    void CopyFrom(const cCharaEffectState& entry);
    // Starts effect `number`: mode 1 from the reverse table, any other mode
    // from the forward one.
    void Start(int number, int mode, int loop);
    // Begins the next pass: mode 2 turns the direction, then the entry of
    // the table in use is taken again.
    void Restart();
    // One drawn frame; 1 when the effect has ended.
    int Advance();
};

class cScrEffectState {
public:
    std::int16_t m_nNumber = 0;
    cEdScrEffect* m_pRecord = nullptr;
    std::int32_t m_nMode = 0;
    std::int32_t m_nLoop = 0;
    std::int32_t m_nReversed = 0;
    std::int32_t m_nFrame = 0;
    double m_dCurrent = 0;
    double m_dSecond = 0;
    double m_dStep = 0;
    std::int32_t m_nCounterA = 0;
    std::int32_t m_nCounterB = 0;
    std::int32_t m_nTimed = 0;
    double m_dTime = 0;
    std::int32_t m_nDuration = 0;

    void Init(int index, int reverse);
    // Takes the record, the values from the current one through the
    // time-based flag, the duration and the time of another entry.
    void CopyFrom(const cScrEffectState& entry);
    // As the character-effect state: mode 1 runs from the reverse table.
    void Start(int number, int mode, int loop);
    void Restart();
    // Moves the current value from a towards b by d (or counts time for a
    // time-based pass); 1 when the effect has ended. The tests use the
    // current value truncated toward zero.
    int Advance(double a, double b, double d);
    // No screen effect runs; the other members wait for the next start.
    void Clear() {
        m_nNumber = 0;
        m_pRecord = nullptr;
        m_nLoop = 0;
        m_nReversed = 0;
        m_nTimed = 0;
    }
};

// The prepared character effects, forward and reverse, one per record.
extern std::vector<cCharaEffectState> CharaEffectTableA;
extern std::vector<cCharaEffectState> CharaEffectTableB;
// The prepared screen effects, forward and reverse, one per record.
extern std::vector<cScrEffectState> ScrEffectTableA;
extern std::vector<cScrEffectState> ScrEffectTableB;

// Both need the reverse tables filled (cDatabase::FillReverseEffectTables).
void PrepareCharaEffectStates(std::vector<cCharaEffectState>& forward, std::vector<cCharaEffectState>& reverse);
void PrepareScrEffectStates(std::vector<cScrEffectState>& forward, std::vector<cScrEffectState>& reverse);
