// Start, restart and advance of the stage's running screen effect.
#include <cmath>

#include "engine/core/checked_access.h"
#include "game/world/effect_state.h"

// Copies only the record's starting values. Number, mode, loop, reversal and frame are left for
// Start and Restart to set.
void cScrEffectState::CopyFrom(const cScrEffectState& entry) {
    m_pRecord = entry.m_pRecord;
    m_dCurrent = entry.m_dCurrent;
    m_dSecond = entry.m_dSecond;
    m_dStep = entry.m_dStep;
    m_nCounterA = entry.m_nCounterA;
    m_nCounterB = entry.m_nCounterB;
    m_nTimed = entry.m_nTimed;
    m_nDuration = entry.m_nDuration;
    m_dTime = entry.m_dTime;
}

void cScrEffectState::Start(int number, int mode, int loop) {
    // Mode 1 reads table B. Mode 2 starts on table A and alternates between the tables on each
    // Restart. Every other mode reads table A.
    m_nReversed = mode == 1 ? 1 : 0;
    CopyFrom(VectorAt(m_nReversed ? ScrEffectTableB : ScrEffectTableA, number));
    m_nNumber = static_cast<std::int16_t>(number);
    m_nMode = mode;
    m_nLoop = loop;
    m_nFrame = 0;
}

void cScrEffectState::Restart() {
    if (m_nMode == 2) m_nReversed = 1 - m_nReversed;
    CopyFrom(VectorAt(m_nReversed ? ScrEffectTableB : ScrEffectTableA, m_nNumber));
    m_nFrame = 0;
}

// Returns 1 when the effect ends. A timed effect ends once m_dTime passes m_nDuration. An untimed
// one moves m_dCurrent by d toward b and ends once the truncated value passes b: with a = 0, b =
// 10 and d = 3 it goes on at 3, 6 and 9 and ends at 12.
int cScrEffectState::Advance(double a, double b, double d) {
    bool goesOn;
    if (m_nTimed) {
        m_dTime += m_dStep;
        goesOn = m_dTime <= m_nDuration;
    } else if (a <= b) {
        m_dCurrent += d;
        goesOn = std::trunc(m_dCurrent) <= b;
    } else {
        m_dCurrent -= d;
        goesOn = std::trunc(m_dCurrent) >= b;
    }
    if (goesOn) return 0;
    // Looping effects restart without end. Mode 2 without looping restarts once into the reversed
    // table and ends after that reversed run.
    if (m_nLoop || (m_nMode == 2 && m_nReversed == 0)) {
        Restart();
        return 0;
    }
    return 1;
}
