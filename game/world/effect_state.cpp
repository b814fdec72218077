/*
 * Prepares the starting state of every character effect and screen effect in both directions, and
 * runs character effect states frame by frame. Init reads a database record and swaps its
 * parameters in place for the reverse direction. It then sets the current value and per-frame
 * step, or a timer when the value does not change. Start and Restart copy a prepared state in, and
 * Advance moves it until it passes its end or duration, then restarts it or reports the end.
 */
#include "game/world/effect_state.h"

#include <cmath>
#include <utility>

#include "engine/core/checked_access.h"
#include "game/records/database.h"

namespace {

constexpr double kTenthPerFrame = 1.0 / 6.0;

// A run time below the smallest one the editor offers (1 tenth) runs as 1
// tenth, so that the step stays finite and the pass ends after a few frames.
std::int32_t RunTime(std::int32_t tenths) { return tenths < 1 ? 1 : tenths; }

// Change per frame that takes a value from start to end in `tenths`.
double StepOver(std::int32_t start, std::int32_t end, std::int32_t tenths) {
    // Example: 0 to 255 over 10 tenths is 255 / 60 = 4.25 per frame; Advance applies the
    // direction.
    return std::fabs(static_cast<double>(end) - start) / (static_cast<double>(RunTime(tenths)) * 6.0);
}

}  // namespace

void cCharaEffectState::Init(int index, int reverse) {
    m_nNumber = static_cast<std::int16_t>(index);
    cEdCharaEffect& rec = VectorAt(reverse ? Database.m_vCharaEffectRev : Database.m_vCharaEffect, index);
    m_pRecord = &rec;
    std::int32_t* p = rec.m_nParam;
    const std::int32_t kind = rec.m_nKind;
    // Blink and translucency run on time and have no start and end values.
    const bool timeOnly = kind == 6 || kind == 14;
    // The swap changes the reverse record itself, so a reverse state runs from the record's end
    // value to its start value.
    if (reverse && !timeOnly) std::swap(p[1], p[2]);
    if (kind >= 1 && kind <= 16 && !timeOnly) {
        m_nDuration = RunTime(p[0]);
        m_nStart = p[1];
        m_nEnd = p[2];
        m_dCurrent = m_nStart;
        m_dStep = StepOver(m_nStart, m_nEnd, m_nDuration);
        if (kind == 4 || kind == 5) m_nPhase = 0;
    } else if (timeOnly) {
        m_nStart = 0;
        m_nEnd = m_nDuration = RunTime(p[0]);
        m_dCurrent = 0;
        m_dStep = kTenthPerFrame;
        m_nPhase = 0;
        m_nBlink = 0;
    }
    // Any kind with equal start and end runs as a timer: Advance counts m_dTime up to the duration
    // instead.
    if (kind != 0 && m_nStart == m_nEnd) {
        m_dStep = kTenthPerFrame;
        m_dTime = 0;
    }
}

std::vector<cCharaEffectState> CharaEffectTableA;
std::vector<cCharaEffectState> CharaEffectTableB;

// Copies only the run values; number, mode, loop, direction and frame stay with the caller.
void cCharaEffectState::CopyFrom(const cCharaEffectState& entry) {
    m_pRecord = entry.m_pRecord;
    m_nStart = entry.m_nStart;
    m_nEnd = entry.m_nEnd;
    m_dCurrent = entry.m_dCurrent;
    m_dStep = entry.m_dStep;
    m_dTime = entry.m_dTime;
    m_nDuration = entry.m_nDuration;
    m_nPhase = entry.m_nPhase;
    m_nBlink = entry.m_nBlink;
}

void cCharaEffectState::Start(int number, int mode, int loop) {
    // Mode 1 runs reversed; mode 2 runs forward, then reversed.
    m_nReversed = mode == 1 ? 1 : 0;
    CopyFrom(VectorAt(m_nReversed ? CharaEffectTableB : CharaEffectTableA, number));
    m_nNumber = static_cast<std::int16_t>(number);
    m_nMode = mode;
    m_nLoop = loop;
    m_nFrame = 0;
}

void cCharaEffectState::Restart() {
    if (m_nMode == 2) m_nReversed = 1 - m_nReversed;
    CopyFrom(VectorAt(m_nReversed ? CharaEffectTableB : CharaEffectTableA, m_nNumber));
    m_nFrame = 0;
}

// Returns 0 while running and 1 at the end. Example: 0 to 255 at 4.25 is still running at 255
// after 60 frames and ends on the 61st, at 259.25.
int cCharaEffectState::Advance() {
    bool goesOn;
    if (m_nStart == m_nEnd) {
        m_dTime += m_dStep;
        goesOn = m_dTime <= m_nDuration;
    } else if (m_nStart < m_nEnd) {
        m_dCurrent += m_dStep;
        goesOn = m_dCurrent <= m_nEnd;
    } else {
        m_dCurrent -= m_dStep;
        goesOn = m_dCurrent >= m_nEnd;
    }
    if (goesOn) return 0;
    // A looping state restarts, and mode 2 restarts once after its forward pass to run the
    // reverse; otherwise the end is reported.
    if (m_nLoop || (m_nMode == 2 && m_nReversed == 0)) {
        Restart();
        return 0;
    }
    return 1;
}

std::vector<cScrEffectState> ScrEffectTableA;
std::vector<cScrEffectState> ScrEffectTableB;

void cScrEffectState::Init(int index, int reverse) {
    m_nNumber = static_cast<std::int16_t>(index);
    m_nTimed = 0;
    cEdScrEffect& rec = VectorAt(reverse ? Database.m_vScrEffectRev : Database.m_vScrEffect, index);
    m_pRecord = &rec;
    std::int32_t* p = rec.m_nParam;
    const std::int32_t kind = rec.m_nKind;
    if (kind == 1) {
        // Moving: the start and end points swap.
        if (reverse) {
            std::swap(p[1], p[3]);
            std::swap(p[2], p[4]);
        }
        m_dCurrent = 0;
        m_dStep = kTenthPerFrame;
        m_nCounterA = p[1];
        m_nCounterB = p[2];
    } else if (kind == 2 || kind == 3) {
        m_dCurrent = 0;
        m_dSecond = 0;
        m_dStep = kTenthPerFrame;
        m_nCounterA = 0;
    } else if (kind == 8) {
        m_dCurrent = 0;
        m_dStep = kTenthPerFrame;
        m_nCounterA = 0;
        m_nCounterB = 0;
    } else if (kind >= 4 && kind <= 13) {
        if (reverse) std::swap(p[1], p[2]);
        m_dCurrent = p[1];
        m_dStep = StepOver(p[1], p[2], p[0]);
        if (kind <= 7) m_nCounterA = 0;
        // A value that does not change runs as a timer over the duration instead.
        if (p[1] == p[2]) {
            m_nTimed = 1;
            m_dStep = kTenthPerFrame;
            m_dTime = 0;
            m_nDuration = RunTime(p[0]);
        }
    }
}

namespace {

// Each table gets one state per record, prepared forward and reversed.
template <class State>
void PrepareStates(std::vector<State>& forward, std::vector<State>& reverse, std::size_t count) {
    forward.assign(count, State{});
    reverse.assign(count, State{});
    for (std::size_t i = 0; i < count; ++i) {
        forward[i].Init(static_cast<int>(i), 0);
        reverse[i].Init(static_cast<int>(i), 1);
    }
}

}  // namespace

void PrepareCharaEffectStates(std::vector<cCharaEffectState>& forward, std::vector<cCharaEffectState>& reverse) {
    PrepareStates(forward, reverse, Database.m_vCharaEffect.size());
}

void PrepareScrEffectStates(std::vector<cScrEffectState>& forward, std::vector<cScrEffectState>& reverse) {
    PrepareStates(forward, reverse, Database.m_vScrEffect.size());
}
