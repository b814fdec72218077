// The scroll controllers' auto-scroll step, clamping and limits.
#include <algorithm>
#include <cstdint>

#include "game/world/world_stage.h"

namespace {

std::int32_t ClampDots(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void cScroll::Step() {
    m_dPos += m_dAutoSpeed;
    Clamp();
}

// Reaching either limit sets m_bHeld, and shots read that flag to drop the auto-scroll speed. When
// the view is larger than the range, the position is pinned to the minimum.
void cScroll::Clamp() {
    if (m_nScrollMin >= m_dPos) {
        m_dPos = m_nScrollMin;
        m_bHeld = 1;
    } else if (m_dPos + m_nViewSize >= m_nScrollMax) {
        m_dPos = static_cast<double>(m_nScrollMax) - m_nViewSize;
        if (m_dPos < m_nScrollMin) m_dPos = m_nScrollMin;
        m_bHeld = 1;
    } else {
        m_bHeld = 0;
    }
}

void cScroll::SetLimits(int minimumBlock, int maximumBlock, int minimumOn, int maximumOn) {
    // Block limits count 32 dots per block from m_nLimitMin. The maximum includes its own block,
    // so block 9 gives m_nLimitMin + 320, and it never falls below the minimum.
    m_nScrollMin = minimumOn ? ClampDots(m_nLimitMin + 32 * std::int64_t{minimumBlock}) : m_nLimitMin;
    if (maximumOn)
        m_nScrollMax = std::max(ClampDots(m_nLimitMin + 32 * (std::int64_t{maximumBlock} + 1)), m_nScrollMin);
    else
        m_nScrollMax = m_nLimitMax;
}
