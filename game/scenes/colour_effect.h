// The tint of the whole stage screen: towards a colour over a time, flashes,
// and the fade back to the previous tint. Applied to the finished frame as
// the last step of every stage frame.
#pragma once

#include <cstdint>

#include "platform/base/win_types.h"

class cColourEffect {
public:
    std::int32_t m_bApplied = 0;     // a tint (not a restore) has started
    BYTE m_cRed = 0, m_cGreen = 0, m_cBlue = 0;
    std::int32_t m_nPercent = 0;
    std::int32_t m_bRestore = 0;     // fade back to the saved tint
    std::int32_t m_nDuration = 0;    // frames
    std::int32_t m_bFlash = 0;
    std::int32_t m_nFlashCount = 0;
    std::int32_t m_bActive = 0;
    std::int32_t m_nCounter = 0;
    std::int32_t m_nFlashIndex = 0;
    std::int32_t m_nLevel = 0;       // 0 full tint .. 255 none
    BYTE m_cSavedRed = 0, m_cSavedGreen = 0, m_cSavedBlue = 0;
    std::int32_t m_nSavedPercent = 0;
    std::int32_t m_nSavedLevel = 0;

    // Starts or restarts the effect; the time is in tenths of a second. A
    // restore with nothing to restore is ignored.
    void Start(int red, int green, int blue, int percent, int restore, int tenths, int flash, int flashCount);
    // Level of the tint and of the fade back at the current counter.
    int TintLevel() const;
    int RestoreLevel() const;
};

// Applies the effect to the back buffer; a frozen frame shows the current
// level without advancing. Direct3D tints the frame; DirectDraw mixes the
// screen palette of an 8-bit screen and drops the effect on other depths.
void ApplyColourEffect(cColourEffect& effect, int frozen);
