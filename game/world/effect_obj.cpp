/*
 * Creates and draws the one-shot effects of the database. The effect number is checked against the
 * effect table, and the constructors settle the drawn position and size and load the frame
 * sequence. Each Draw then advances the animation and blits the current frame cell from the
 * effect's picture strip, offset by the scroll position, until the sequence ends.
 */
#include "game/world/effect_obj.h"

#include <algorithm>

#include "engine/core/checked_access.h"
#include "engine/core/random.h"
#include "engine/render/blit.h"
#include "engine/render/renderer.h"
#include "game/records/database.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/world/object.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

// Effect pictures: 2n - 2 as stored, 2n - 1 for scaled drawing; none when
// the number has no pictures.
DDSURFACEDATA* EffectPicture(int effect, int second) {
    // Effect 3 gives pictures 4 and 5; effect 0 or a number past the table gives none.
    const long long index = 2LL * effect - 2 + second;
    if (effect < 1 || index < 0 || static_cast<std::size_t>(index) >= Off_Effect.size()) return nullptr;
    return &Off_Effect[static_cast<std::size_t>(index)];
}

}  // namespace

int CheckedEffectNumber(int effect) {
    const std::vector<cEdEffect>& table = Database.m_vEffect;
    // Narrowed to 16 bits before the test, as the stored number is a short.
    const std::int16_t n = static_cast<std::int16_t>(effect);
    if (n >= 0 && static_cast<std::size_t>(n) < table.size()) return n;
    engine::ReportBadIndex('V', n, static_cast<int>(table.size()), 100);
    return 0;
}

const cEdEffect& EffectRecordAt(int effect) {
    const std::vector<cEdEffect>& table = Database.m_vEffect;
    // A bad number falls back to record 0, or to a shared fallback record when the table is empty.
    if (effect >= 0 && static_cast<std::size_t>(effect) < table.size()) return table[static_cast<std::size_t>(effect)];
    if (table.empty()) return engine::FallbackElement<cEdEffect>();
    return table[0];
}

cEffectObj::cEffectObj(int effect, double x, double y, int width, int height, int pause)
    : m_nEffect(static_cast<std::int16_t>(CheckedEffectNumber(effect))), m_dX(x), m_dY(y), m_nWidth(width), m_nHeight(height),
      m_bPause(pause) {
    m_bScaled = EffectRecordAt(m_nEffect).m_nWidth != width ? 1 : 0;
    LoadFrames(m_nEffect);
}

cEffectObj::cEffectObj(int effect, const double a[4], const double b[4], int scale)
    : m_nEffect(static_cast<std::int16_t>(CheckedEffectNumber(effect))) {
    const cEdEffect& rec = EffectRecordAt(m_nEffect);
    if (rec.m_nAllowGiant && scale > 1) {
        m_bScaled = 1;
        m_nWidth = scale * rec.m_nWidth;
        m_nHeight = scale * rec.m_nHeight;
    } else {
        m_nWidth = rec.m_nWidth;
        m_nHeight = rec.m_nHeight;
    }
    double left = 0, top = 0, right = 0, bottom = 0;
    // Without an overlap, the centre is taken from a zero rectangle. Example: an overlap from 10
    // to 29 gives width 20, so an effect 16 wide starts at 10 + 10 - 8 = 12.
    if (cObject::RectOverlap(a, b)) {
        left = std::max(a[0], b[0]);
        top = std::max(a[1], b[1]);
        right = std::min(a[2], b[2]);
        bottom = std::min(a[3], b[3]);
    }
    m_dX = left + (TruncInt(right - left + 1) >> 1) - (m_nWidth >> 1);
    m_dY = top + (TruncInt(bottom - top + 1) >> 1) - (m_nHeight >> 1);
    m_dX += GetRandom(-4 * scale, 4 * scale);
    m_dY += GetRandom(-4 * scale, 4 * scale);
    LoadFrames(m_nEffect);
}

void cEffectObj::LoadFrames(int effect) {
    m_Anime.Assign(AnimeSequenceTable{VectorAt(EffectFrameTable, static_cast<std::int16_t>(effect))});
    m_Anime.Set(0, 1);
}

int cEffectObj::Draw(DDSURFACEDATA* surface, int frozen) {
    const cEdEffect& rec = EffectRecordAt(m_nEffect);
    if (rec.m_vFrame.empty()) return 1;
    std::int32_t frame;
    if (frozen && !m_bPause) {
        frame = m_Anime.GetFrame();
    } else {
        frame = m_Anime.Step();
        if (frame == kAnimeEnd) return 1;
    }
    const cWorldStage& stage = StageOrEmpty();
    const int x = TruncInt(m_dX - stage.m_ScrollX.m_dPos);
    const int y = TruncInt(m_dY - stage.m_ScrollY.m_dPos);
    // The animation has already advanced without a surface, so the effect still ends on time.
    if (!surface) return 0;
    if (m_bScaled) {
        const bool videoStretch = !lpDTCon && IniData.DD_VideoStretch;
        // With video stretching, the stored picture is stretched; otherwise the picture prepared
        // for scaled drawing is used. Source cells lie side by side, one record width each.
        DDSURFACEDATA* src = EffectPicture(m_nEffect, videoStretch ? 0 : 1);
        if (src)
            DDStretchBlt(surface, x, y, m_nWidth, m_nHeight, src, frame * rec.m_nWidth, 0, rec.m_nWidth,
                         rec.m_nHeight, 1);
    } else if (DDSURFACEDATA* src = EffectPicture(m_nEffect, 0)) {
        DDBlt(surface, x, y, m_nWidth, m_nHeight, src, frame * m_nWidth, 0, 1);
    }
    return 0;
}

std::int64_t EffectDurationTenths(int effect) {
    std::int64_t sum = 0;
    for (const cEdEffectFrame& f : EffectRecordAt(effect).m_vFrame) sum += f.m_nTime;
    return sum;
}
