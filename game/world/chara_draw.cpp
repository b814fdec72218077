// Drawing of characters: the source cell of each graphic kind, the plain
// draw, the dying draw, the HP and SP gauges and the icons of graphic cells.
#include "game/world/chara_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/checked_access.h"
#include "engine/core/app_flags.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "game/records/anime_records.h"
#include "game/records/cond.h"
#include "game/records/database.h"
#include "game/records/flow.h"
#include "game/records/graphic_records.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/system_colours.h"
#include "game/world/chara.h"
#include "game/world/chara_effect.h"
#include "game/world/world_stage.h"

// The surfaces that character drawing reads. UpdateDrawTargets fills them.
cCharaDrawTargets CharaDrawTargets;
// Blink counter of the distance ranges, 0 to 31.
int DistanceRangeBlink = 0;
// Indexed by the kind of the effect record. RunEffectHandler uses the plain handler for kinds
// outside this table.
CharaEffectHandler CharaEffectHandlers[kCharaEffectKinds] = {
    &DrawCharaEffectNone,        &DrawCharaEffectBurst,       &DrawCharaEffectSplitH,      &DrawCharaEffectSplitV,
    &DrawCharaEffectWaveH,       &DrawCharaEffectWaveV,       &DrawCharaEffectBlink,       &DrawCharaEffectRotateA,
    &DrawCharaEffectRotateB,     &DrawCharaEffectRotateDepth, &DrawCharaEffectCircle,      &DrawCharaEffectZoom,
    &DrawCharaEffectLens,        &DrawCharaEffectColorChange, &DrawCharaEffectTranslucent, &DrawCharaEffectMosaic,
    &DrawCharaEffectBlur};

namespace {

constexpr int kCell = 32;

// A scale of 0 or less counts as 1.
int Scale(const cCharaBase& chara) { return chara.m_Chara.m_cScale > 0 ? chara.m_Chara.m_cScale : 1; }

// The cell is drawn at another size than its source.
bool NeedsStretch(const cGraphicSource& src, int scale) { return src.sized ? src.cellSize != scale : scale > 1; }

// Surfaces [0] for the facing, [1] for the other one; facing left (direction
// 0) takes the second of a pair.
void PickFacing(cGraphicSource& src, DDSURFACEDATA* first, DDSURFACEDATA* second, const cObject* object) {
    // Without an object, or with any direction but 1, the second surface of the pair comes first.
    const bool right = object && object->m_nDirection == 1;
    src.surface[0] = right ? first : second;
    src.surface[1] = right ? second : first;
}

// Each exchange bitmap from 1 on takes four surfaces in a row: two per set, each a plain and a
// mirrored copy. For example, bitmap 3 in the second set, mirrored, is index 4*2+2+1 = 11. An
// index past the list gives none.
DDSURFACEDATA* ExchangeSurface(int bitmap, int mirror) {
    std::vector<DDSURFACEDATA>* list = CharaDrawTargets.exchange;
    if (!list) return nullptr;
    if (bitmap < 1) return nullptr;
    const long long index = 4LL * (bitmap - 1) + 2LL * CharaDrawTargets.secondExchange + mirror;
    if (index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
    return &(*list)[static_cast<std::size_t>(index)];
}

// Cells per row and cell size in dots of an exchange bitmap; a cell size
// below 1 or above the row counts as 1 block.
void ExchangeLayout(int bitmap, int& perRow, int& size, std::int32_t& sized, std::int32_t& blocks) {
    // The defaults are 16 cells per row of 32 dots. A giant bitmap of size a has a-block cells,
    // 16/a per row: size 4 gives 4 cells per row of 128 dots.
    sized = 0;
    blocks = 1;
    perRow = 16;
    size = kCell;
    if (bitmap < 0 || static_cast<std::size_t>(bitmap) >= Database.m_vCharaExcBmp.size()) return;
    const cEdCharaExcBmp& rec = Database.m_vCharaExcBmp[static_cast<std::size_t>(bitmap)];
    if (!rec.m_nGiant) return;
    const int a = rec.m_nGiantSize >= 1 && rec.m_nGiantSize <= 16 ? rec.m_nGiantSize : 1;
    sized = 1;
    blocks = a;
    perRow = 16 / a;
    size = a * kCell;
}

void Blit(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flag,
          const cGraphicSource& cell) {
    // Nothing is drawn without both surfaces or with an empty size. The cell's colour option
    // selects the coloured blit.
    if (!dst || !src || w <= 0 || h <= 0) return;
    if (cell.colourOn) DDBltEx(dst, x, y, w, h, src, sx, sy, flag, cell.colour);
    else DDBlt(dst, x, y, w, h, src, sx, sy, flag);
}

void Stretch(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
             int flag, const cGraphicSource& cell) {
    // The colour option of the cell selects between the optioned and the plain stretch blit.
    if (!dst || !src) return;
    if (cell.colourOn) DDBltOpt(dst, x, y, w, h, src, sx, sy, sw, sh, flag, cell.colour);
    else DDStretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, flag);
}

}  // namespace

void UpdateDrawTargets() {
    cCharaDrawTargets& t = CharaDrawTargets;
    // The second set: the copies of the pictures, under Direct3D with the
    // extended colours on.
    const bool second = lpDTCon && IniData.DD_VideoStretch;
    t.block = &UserSurfaces[second ? 3 : 2];
    // Each character bitmap takes two consecutive surfaces from base 4, or 22 for the second set.
    // For example, bitmap 2 in the second set uses 26 and 27.
    for (int k = 0; k < cCharaDrawTargets::kCharaBitmaps; ++k) {
        const int base = (second ? 22 : 4) + 2 * k;
        t.chara[k][0] = &UserSurfaces[base];
        t.chara[k][1] = &UserSurfaces[base + 1];
    }
    t.shot[0] = &UserSurfaces[second ? 38 : 20];
    t.shot[1] = &UserSurfaces[second ? 39 : 21];
    t.item = &UserSurfaces[second ? 41 : 40];
    t.itemMini = &UserSurfaces[42];
    t.mark = &UserSurfaces[second ? 44 : 43];
    t.fallback = &UserSurfaces[1];
    t.gauge = &UserSurfaces[50];
    // The two effect work surfaces trade places depending on lpDTCon.
    t.effectWork = &UserSurfaces[lpDTCon ? 70 : 71];
    t.effectWork2 = &UserSurfaces[lpDTCon ? 71 : 70];
    t.exchange = &Off_CharaBmp;
    // Kept as 0 or 1 so ExchangeSurface can add it into the surface index.
    t.secondExchange = second ? 1 : 0;
}

void SelectGraphicCell(cGraphicSource& src, int type, int kind, int cell, int row, const cObject* object,
                       int frame) {
    const cCharaDrawTargets& t = CharaDrawTargets;
    // Reset for every kind, so only the exchange kind marks the source as sized.
    src.sized = 0;
    src.cellSize = 1;
    switch (kind) {
        case 0:
            src.surface[0] = src.surface[1] = t.block;
            // Block cells stand in columns of 15. For example, cell 17 is column 1, row 2, at (32,
            // 64).
            src.sx = cell / 15 * kCell;
            src.sy = cell % 15 * kCell;
            break;
        case 1: {
            const int bitmap = cell / 15;
            const bool known = bitmap >= 0 && bitmap < cCharaDrawTargets::kCharaBitmaps;
            PickFacing(src, known ? t.chara[bitmap][0] : nullptr, known ? t.chara[bitmap][1] : nullptr, object);
            // Type 1 adds the animation frame to the row as a column, so animated characters step
            // along their row.
            const int column = type == 1 ? row + frame : row;
            src.sx = column * kCell;
            src.sy = cell % 15 * kCell;
            const DDSURFACEDATA* pic = src.surface[0];
            // A missing surface, or a source corner outside it, falls back to the top-left cell of
            // the fallback surface.
            if (!pic || src.sx < 0 || src.sy < 0 || src.sx >= pic->nWidth || src.sy >= pic->nHeight) {
                src.surface[0] = src.surface[1] = t.fallback;
                src.sx = src.sy = 0;
            }
            break;
        }
        case 2:
            src.surface[0] = src.surface[1] = t.item;
            // Item columns are 64 dots wide. Type 2 shows the frame-th 32-dot part of the cell.
            src.sx = cell / 15 * 64 + (type == 2 ? frame * kCell : 0);
            src.sy = cell % 15 * kCell;
            break;
        case 3:
            PickFacing(src, t.shot[0], t.shot[1], object);
            // Shot columns hold 30 cells, each 64 dots apart across and 32 down.
            src.sx = cell / 30 * 64;
            src.sy = cell % 30 * kCell;
            break;
        case 4: {
            PickFacing(src, ExchangeSurface(cell, 0), ExchangeSurface(cell, 1), object);
            int perRow = 16, size = kCell;
            ExchangeLayout(cell, perRow, size, src.sized, src.cellSize);
            // Exchange cells count along rows. With 16 per row and 32-dot cells, cell 18 is at
            // (64, 32).
            const int b = row + frame;
            src.sx = b % perRow * size;
            src.sy = b / perRow * size;
            break;
        }
        default:
            // Unknown kinds give no surface.
            src.surface[0] = src.surface[1] = nullptr;
            src.sx = src.sy = 0;
            break;
    }
}

// Draws a 16 by 16 icon of a cell by shrinking the 32-dot source. Items come from the mini
// surface, already at icon size.
void DrawGraphicCell(DDSURFACEDATA* surface, int x, int y, int kind, int cell, int row) {
    const cCharaDrawTargets& t = CharaDrawTargets;
    const cGraphicSource plain;
    switch (kind) {
        case 0:
            Stretch(surface, x, y, 16, 16, t.block, cell / 15 * kCell, cell % 15 * kCell, kCell, kCell, 1, plain);
            break;
        case 1: {
            const int bitmap = cell / 15;
            // Bitmaps outside the character set draw nothing.
            if (bitmap < 0 || bitmap >= cCharaDrawTargets::kCharaBitmaps) break;
            Stretch(surface, x, y, 16, 16, t.chara[bitmap][0], row * kCell, cell % 15 * kCell, kCell, kCell, 1,
                    plain);
            break;
        }
        case 2:
            Blit(surface, x, y, 16, 16, t.itemMini, cell / 15 * 32, cell % 15 * 16, 1, plain);
            break;
        case 3:
            Stretch(surface, x, y, 16, 16, t.shot[0], cell / 30 * 64, cell % 30 * kCell, kCell, kCell, 1, plain);
            break;
        case 4: {
            int perRow = 16, size = kCell;
            std::int32_t sized = 0, blocks = 1;
            ExchangeLayout(cell, perRow, size, sized, blocks);
            // The icon shows the cell's full source size, so giant exchange cells shrink more.
            Stretch(surface, x, y, 16, 16, ExchangeSurface(cell, 0), row % perRow * size, row / perRow * size, size,
                    size, 1, plain);
            break;
        }
        default: break;
    }
}

// 1 for mode 1, or for mode 2 when flying is 0; otherwise 0.
int UsesFootPoint(int mode, int flying) { return mode == 1 || (mode == 2 && flying == 0) ? 1 : 0; }

int DrawCharaEffectNone(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int /*noAdvance*/,
                        int draw) {
    // With draw clear, the plain handler has nothing to advance and never reports an end.
    if (!draw) return 0;
    const int x = chara.m_rcScreen[0];
    const int y = chara.m_rcScreen[1];
    if (!NeedsStretch(src, Scale(chara))) {
        Blit(surface, x, y, chara.m_nDrawWidth, chara.m_nDrawHeight, src.surface[0], src.sx, src.sy, 1, src);
        return 0;
    }
    // The source size is the base draw size times the cell size in blocks of a sized cell, so the
    // stretch maps the whole cell onto the scaled draw size.
    const int c = src.sized ? src.cellSize : 1;
    Stretch(surface, x, y, chara.m_nDrawWidth, chara.m_nDrawHeight, src.surface[0], src.sx, src.sy,
            chara.m_nBaseDrawWidth * c, chara.m_nBaseDrawHeight * c, 1, src);
    return 0;
}

std::int32_t cCharaBase::GetGraphicRow(cGraphicSource& out) const {
    out.colourOn = 0;
    out.colour = DDBLTOPTION();
    const cEdAnimeSet& set = VectorAt(Database.m_vAnimeSet, m_Chara.m_nAnimeSet);
    // The graphic offset plus the set's shifts for flying, block and invincible is summed in 64
    // bits, then narrowed.
    std::int64_t row = m_Chara.m_nGraphicOffset;
    if (m_Chara.m_cFlying) row += set.m_nShiftFly;
    if (m_Chara.m_cBlock) row += set.m_nShiftBlock;
    if (m_Chara.m_cInvincible) {
        row += set.m_nShiftInvincible;
        const int colour = m_Chara.m_cInvincibleEffect;
        // The colour option is set only under lpDTCon with the system setting on and a colour of 1
        // to 9, which indexes CharaColourTable from 0.
        if (lpDTCon && SystemData.m_bInvincibleEffect && colour >= 1 && colour <= 9) {
            out.colourOn = 1;
            out.colour = CharaColourTable[colour - 1];
        }
    }
    return static_cast<std::int32_t>(row);
}

int cCharaBase::RunEffectHandler(DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance, int draw) {
    int kind = 0;
    if (m_CharaEffect.m_nNumber && m_CharaEffect.m_pRecord) kind = m_CharaEffect.m_pRecord->m_nKind;
    // A kind outside the table, or no running effect (kind 0), ends in the plain handler.
    CharaEffectHandler handler = kind >= 0 && kind < kCharaEffectKinds ? CharaEffectHandlers[kind] : nullptr;
    if (!handler) handler = &DrawCharaEffectNone;
    return handler(*this, surface, src, noAdvance, draw);
}

void cCharaBase::Draw(DDSURFACEDATA* surface, int paused) {
    // The animation advances even when nothing is drawn. A hidden or transparent character only
    // advances its effect.
    const std::int32_t frame = UpdateAnimation(paused);
    if (m_bHidden || m_Chara.m_cTransparent) {
        AdvanceEffectOnly(paused);
        return;
    }
    UpdateScreenRect();
    // The warp override replaces the position computed by UpdateScreenRect and keeps the draw
    // size.
    if (m_bOverrideX) {
        m_rcScreen[0] = m_nOverrideX;
        m_rcScreen[2] = m_nOverrideX + m_nDrawWidth - 1;
    }
    if (m_bOverrideY) {
        m_rcScreen[1] = m_nOverrideY;
        m_rcScreen[3] = m_nOverrideY + m_nDrawHeight - 1;
    }
    cGraphicSource src;
    const std::int32_t row = GetGraphicRow(src);
    SelectGraphicCell(src, 1, m_Chara.m_cGraphicSrc, m_nGraphicNo, row, this, frame);
    // A handler that reports the end clears the effect number, so later draws use the plain
    // handler.
    if (RunEffectHandler(surface, src, paused, 1)) m_CharaEffect.m_nNumber = 0;
}

int cCharaBase::DrawDying(DDSURFACEDATA* surface, int paused) {
    cGraphicSource src;
    const std::int32_t row = GetGraphicRow(src);
    SelectGraphicCell(src, 1, m_Chara.m_cGraphicSrc, m_nGraphicNo, row, this, 0);
    // A character with m_nControlledBy nonzero may be removed when it has no effect, or once its
    // effect reports the end.
    if (m_nControlledBy != 0) {
        if (!m_CharaEffect.m_nNumber) return 1;
        if (!RunEffectHandler(surface, src, paused, 1)) return 0;
        m_CharaEffect.m_nNumber = 0;
        return 1;
    }
    // Otherwise a running effect plays out first. Then the dying count runs, and paused calls do
    // not count.
    if (m_CharaEffect.m_nNumber) {
        if (RunEffectHandler(surface, src, paused, 1)) m_CharaEffect.m_nNumber = 0;
        return 0;
    }
    if (paused) return 0;
    const cWorldStage* stage = WorldStage();
    const std::int32_t rate = stage ? stage->m_nFrameRate : 60;
    if (m_nDyingFrames < INT32_MAX) ++m_nDyingFrames;
    // With a frame rate of 60, the 61st counted call allows removal. Without a stage, 60 is used.
    return m_nDyingFrames > rate ? 1 : 0;
}

int cCharaBase::AdvanceEffectOnly(int paused) {
    // Runs the handler with no surface and draw clear, so only its timing advances.
    const int ended = RunEffectHandler(nullptr, cGraphicSource(), paused, 0);
    if (ended) m_CharaEffect.m_nNumber = 0;
    return ended;
}

void cCharaBase::BlitCellPlain(DDSURFACEDATA* surface, const cGraphicSource& src) const {
    // Draws at the surface origin with flag 0, unlike the screen draws, which pass 1.
    Blit(surface, 0, 0, m_nDrawWidth, m_nDrawHeight, src.surface[0], src.sx, src.sy, 0, src);
}

void cCharaBase::BlitCell(DDSURFACEDATA* surface, const cGraphicSource& src) const {
    if (!NeedsStretch(src, Scale(*this))) {
        BlitCellPlain(surface, src);
        return;
    }
    const int c = src.sized ? src.cellSize : 1;
    Stretch(surface, 0, 0, m_nDrawWidth, m_nDrawHeight, src.surface[0], src.sx, src.sy, m_nBaseDrawWidth * c,
            m_nBaseDrawHeight * c, 0, src);
}

void cCharaBase::DrawHpGauge(DDSURFACEDATA* surface) { DrawGauge(surface, m_HpGauge, 0); }

void cCharaBase::DrawSpGauge(DDSURFACEDATA* surface) { DrawGauge(surface, m_SpGauge, 1); }

void cCharaBase::DrawGauge(DDSURFACEDATA* surface, cGauge& gauge, int isSp) {
    // A gauge that has run out, or a dying character, draws nothing and counts nothing down.
    if (gauge.m_nFrames <= 0 || m_bDying) return;
    DDSURFACEDATA* pic = CharaDrawTargets.gauge;
    if (pic) {
        // A 50-dot bar centred over the character: HP 3 dots above the screen rectangle, SP 7 dots
        // above.
        const int x = m_rcScreen[0] + m_nDrawWidth / 2 - 25;
        const int y = m_rcScreen[1] - (isSp ? 7 : 3);
        const int column = isSp ? 64 : 0;
        // In a picture taller than 208 dots the rows start at 208 and lie 2 apart; otherwise they
        // start at 128 and lie 16 apart. The order is background, bar, low bar, loss, gain.
        const bool tall = pic->nHeight > 208;
        const int y0 = tall ? 208 : 128;
        const int s = tall ? 2 : 16;
        const cGraphicSource plain;
        Blit(surface, x, y, 50, 2, pic, column, y0, 1, plain);
        const int low = isSp ? SystemData.CheckThreshold(3, m_nSp, m_Chara.m_nSP)
                             : SystemData.CheckThreshold(2, m_nHp, m_Chara.m_nHP);
        const int bar = gauge.m_nBarLength;
        // The background is drawn first, then the bar, in the low row when CheckThreshold reports
        // the value as low.
        Blit(surface, x, y, bar, 2, pic, column, y0 + (low ? 2 * s : s), 1, plain);
        // The change is truncated toward 0 and drawn at the bar end. A gain covers the bar's last
        // m dots; a loss reaches -m dots past it. For example, bar 30 and change -5.7 give a loss
        // drawn from 30 to 35.
        const int m = static_cast<int>(std::trunc(gauge.m_dChange));
        if (gauge.m_dChange >= 0) Blit(surface, x + bar - m, y, m, 2, pic, column + bar - m, y0 + 4 * s, 1, plain);
        else Blit(surface, x + bar, y, -m, 2, pic, column + bar, y0 + 3 * s, 1, plain);
    }
    // While 60 or more frames remain, the change shrinks by its per-frame step. Below 60 only the
    // bar stays.
    --gauge.m_nFrames;
    if (gauge.m_nFrames < 60) gauge.m_dChange = 0.0;
    else gauge.m_dChange -= gauge.m_dChangePerFrame;
}

namespace {

constexpr std::int8_t kDistanceCondition = 7;

// Palette colours of the eight range colours (red, green, blue, yellow,
// magenta, violet, black, rainbow); the blink adds up to 3.
const std::uint32_t RangeColours[8] = {64, 80, 96, 112, 128, 144, 16, 160};

// In 8-bit colour with colour animation on, the range colour does not blink.
bool NoBlink() { return DDSet.nBpp == 8 && SystemData.m_bColorAnim8Bit; }

void FillDisc(DDSURFACEDATA* surface, int cx, int cy, int r, std::uint32_t colour) {
    for (int dy = -r; dy <= r; ++dy) {
        // Each row spans the chord at that height. For example, r 5 and dy 3 give a half-width of
        // 4, a row of 9 dots.
        const int half = static_cast<int>(std::sqrt(static_cast<double>(r) * r - static_cast<double>(dy) * dy));
        DDFillRect(surface, cx - half, cy + dy, 2 * half + 1, 1, colour);
    }
}

void DrawDistanceRange(DDSURFACEDATA* surface, cCharaBase& chara, const cCond& cond, int counter) {
    // Left type 0 shows no range. Type 2 shows it only while TestPlayFlag is set.
    if (cond.m_cLeftType == 0 || (cond.m_cLeftType == 2 && !TestPlayFlag)) return;
    // An inactive character shows its range only for right type 1, after its screen rectangle is
    // refreshed.
    if (!chara.m_bActive) {
        if (cond.m_cRightType != 1) return;
        chara.UpdateScreenRect();
    }
    // Hidden or transparent characters show ranges only for right who 1.
    if ((chara.m_bHidden || chara.m_Chara.m_cTransparent) && cond.m_cRightWho != 1) return;
    // The colour index wraps with & 7. The blink adds counter/8, that is 0 to 3.
    std::uint32_t colour = RangeColours[static_cast<unsigned>(cond.m_cLeftItem) & 7u];
    if (!NoBlink()) colour += static_cast<std::uint32_t>(counter / 8);
    // The radius is the value times 16 plus m_nRightVarNo, clamped to ±65536 in 64 bits. For
    // example, value 3 and 4 give 52.
    const int r = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{cond.m_nValue} * 16 + cond.m_nRightVarNo, -65536, 65536));
    const bool right = chara.m_nDirection == 1;
    int before = 0, after = 0;
    // Shapes 0 to 2 are horizontal spans and 3 to 5 vertical ones: both sides for 0 and 3, the
    // facing side for 1 and 4, the other side for 2 and 5. Shape 6 is a disc at the screen centre.
    switch (cond.m_cShape) {
        case 0: case 3: before = after = r; break;
        case 1: case 4: (right ? after : before) = r; break;
        case 2: case 5: (right ? before : after) = r; break;
        case 6: {
            const int cx = chara.m_rcScreen[0] + chara.m_nDrawWidth / 2;
            const int cy = chara.m_rcScreen[1] + chara.m_nDrawHeight / 2;
            FillDisc(surface, cx, cy, r, colour);
            return;
        }
        default: return;
    }
    // Only the span's two edges are drawn, as lines across a 640 by 480 screen.
    if (cond.m_cShape <= 2) {
        const cRangeSpan span = cObject::RangeSpan(chara.m_rcScreen[0], chara.m_nDrawWidth, before, after, 1);
        DDFillRect(surface, static_cast<int>(span.low), 0, 1, 480, colour);
        DDFillRect(surface, static_cast<int>(span.high), 0, 1, 480, colour);
    } else {
        const cRangeSpan span = cObject::RangeSpan(chara.m_rcScreen[1], chara.m_nDrawHeight, before, after, 1);
        DDFillRect(surface, 0, static_cast<int>(span.low), 640, 1, colour);
        DDFillRect(surface, 0, static_cast<int>(span.high), 640, 1, colour);
    }
}

}  // namespace

void DrawDistanceRanges(DDSURFACEDATA* surface) {
    // Advances by one per call and wraps at 32, unless blinking is off.
    if (!NoBlink()) DistanceRangeBlink = (DistanceRangeBlink + 1) & 31;
    cWorldStage* stage = WorldStage();
    if (!stage) return;
    const int counter = DistanceRangeBlink;
    stage->ForEachChara([&](cCharaBase& chara) {
        // Only living characters on screen show ranges.
        if (chara.m_bDying || !chara.m_bOnScreen) return;
        const cEdChara& entry = chara.m_Chara;
        // Conditions tested once are skipped after the character has appeared, both for the entry
        // and for each of its flows.
        if (!(entry.m_cCondOnce && chara.m_bAppeared))
            for (const cCond& cond : entry.m_vCond)
                if (cond.m_cKind == kDistanceCondition) DrawDistanceRange(surface, chara, cond, counter);
        for (const cEdFlow& flow : entry.m_vFlow) {
            if (flow.m_cCondOnce && chara.m_bAppeared) continue;
            for (const cCond& cond : flow.m_vCond)
                if (cond.m_cKind == kDistanceCondition) DrawDistanceRange(surface, chara, cond, counter);
        }
    });
}
