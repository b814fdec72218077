/*
 * Keeps an object's box, hit areas and screen rectangle in step with its position, scale and the
 * stage scroll, and answers placement questions such as on screen, inside the area, out of range,
 * overlapping or in a solid block. Every move ends in ClampX or ClampY, which recompute the
 * inclusive right or bottom edge, the hit rectangle and the 32-dot tile column or row;
 * IsRectInBlock and the overlap tests then read those values. Scroll data comes from WorldStage();
 * with no stage, a default cScroll and a speed cap of 0 are used instead.
 */
#include "game/world/object.h"

#include <cmath>

#include "game/records/ed_block.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

std::vector<cObjectChange>* ObjectChanges = nullptr;

namespace {

std::int32_t Trunc(double v) { return TruncInt(v); }

// Returns the stage's scroll, or a static default one when there is no stage, so callers always
// get a valid reference.
const cScroll& ScrollX() {
    static const cScroll none;
    const cWorldStage* stage = WorldStage();
    return stage ? stage->m_ScrollX : none;
}

const cScroll& ScrollY() {
    static const cScroll none;
    const cWorldStage* stage = WorldStage();
    return stage ? stage->m_ScrollY : none;
}

}  // namespace

void cObject::CopyFrom(const cObject& other) {
    // The self-check skips assignment when an object is copied onto itself.
    if (&other != this) cObject::operator=(other);
}

// Type 0 is ground-bound with block mode 1; types 1 to 3 fly with block modes 0, 1 and 2; any
// other value leaves both fields as they were.
void cObject::SetMovementType(int movementType) {
    switch (movementType) {
        case 0: m_bFlying = 0; m_cBlockMode = 1; break;
        case 1: m_bFlying = 1; m_cBlockMode = 0; break;
        case 2: m_bFlying = 1; m_cBlockMode = 1; break;
        case 3: m_bFlying = 1; m_cBlockMode = 2; break;
        default: break;
    }
}

// Base and current sizes start equal, so SetScale later multiplies from the base rather than
// compounding. Speeds are zeroed, the object starts inactive, and its lifetime is unlimited; the
// animation is built only when a table is given.
void cObject::Setup(int key, int controlledBy, int inputNo, int blockProbe, int graphicNo,
                    const AnimeSequenceTable* animeTable, int animeNo, int drawOffsetX,
                    int drawOffsetY, int width, int height, int drawWidth, int drawHeight,
                    int direction, int movementType, int level) {
    m_nKey = key;
    m_nControlledBy = controlledBy;
    m_nInputNo = inputNo;
    m_nBlockProbe = blockProbe;
    m_nGraphicNo = graphicNo;
    m_nDrawOffsetX = m_nBaseDrawOffsetX = drawOffsetX;
    m_nDrawOffsetY = m_nBaseDrawOffsetY = drawOffsetY;
    m_nWidth = m_nBaseWidth = width;
    m_nHeight = m_nBaseHeight = height;
    m_nDrawWidth = m_nBaseDrawWidth = drawWidth;
    m_nDrawHeight = m_nBaseDrawHeight = drawHeight;
    m_nDirection = direction;
    m_sLevel = static_cast<std::int16_t>(level);
    m_nLifeTime = kUnlimitedLife;
    if (animeTable) {
        m_AnimeSeq.Build(*animeTable);
        m_AnimeSeq.Set(animeNo, 1);
    }
    m_dSpeedX = m_dSpeedY = 0.0;
    m_dOwnSpeedX = m_dOwnSpeedY = 0.0;
    m_bActive = 0;
    m_bOnScreen = 0;
    m_bAppeared = 0;
    NoteObjectChange(this);
    SetMovementType(movementType);
}

// Each size is its base value times the new scale, so scaling 1 to 2 to 3 gives the same result as
// 1 to 3: a base width of 16 at scale 3 is 48. Equal scales change nothing.
void cObject::SetScale(int newScale, int oldScale, int flag) {
    if (newScale == oldScale) return;
    m_nWidth = m_nBaseWidth * newScale;
    m_nHeight = m_nBaseHeight * newScale;
    m_nDrawOffsetX = m_nBaseDrawOffsetX * newScale;
    m_nDrawOffsetY = m_nBaseDrawOffsetY * newScale;
    m_nDrawWidth = m_nBaseDrawWidth * newScale;
    m_nDrawHeight = m_nBaseDrawHeight * newScale;
    ApplyScaleOffset(newScale, oldScale, flag);
    ScaleHitAreas(newScale);
}

void cObject::ApplyScaleOffset(int newScale, int oldScale, int flag) {
    if (newScale == oldScale) return;
    KeepCentreX(newScale, oldScale);
    AdjustYForScale(newScale, oldScale, flag);
}

// Shifts left by the scale step times half the base width (integer half), which holds the centre:
// base width 16, scale 1 to 2, moves x back 8 and widens to 32, so the centre stays at x+8. Mode 2
// then keeps the box on the stage.
void cObject::KeepCentreX(int newScale, int oldScale) {
    if (newScale == oldScale) return;
    m_dX -= static_cast<double>((newScale - oldScale) * (m_nBaseWidth / 2));
    ClampX(2);
}

// The speed itself is capped to plus or minus the stage maximum and stored back; with no stage the
// cap is 0, so the speed is forced to 0. Returns ClampX's code.
int cObject::ApplyMoveX(int mode) {
    const cWorldStage* stage = WorldStage();
    const double max = stage ? stage->m_dMaxSpeed : 0.0;
    if (m_dSpeedX > max) m_dSpeedX = max;
    else if (m_dSpeedX < -max) m_dSpeedX = -max;
    m_dX += m_dSpeedX;
    return ClampX(mode);
}

int cObject::ApplyMoveY(int mode) {
    const cWorldStage* stage = WorldStage();
    const double max = stage ? stage->m_dMaxSpeed : 0.0;
    if (m_dSpeedY > max) m_dSpeedY = max;
    else if (m_dSpeedY < -max) m_dSpeedY = -max;
    m_dY += m_dSpeedY;
    return ClampY(mode);
}

void cObject::Decelerate(double& speed, int on) const {
    if (!on || speed == 0.0) return;
    if (speed > 0.0) {
        speed -= m_dDecel;
        if (speed < 0.0) speed = 0.0;
    } else {
        speed += m_dDecel;
        if (speed > 0.0) speed = 0.0;
    }
}

// Mode 0 clamps to the scroll range; mode 1 clamps to the limits and, only when no clamp happened,
// returns 1 if outside the scroll range; mode 2 clamps only at the stage edges (3), returns 2
// beyond the limits, 1 outside the scroll, else 0. Other modes only refresh the edges. The right
// edge is inclusive: x 70, width 16 gives right 85 and columns 2 to 2.
int cObject::ClampX(int mode) {
    const cScroll& s = ScrollX();
    const int w = m_nWidth;
    int result = 0;
    const auto outsideScroll = [&] { return m_dX < s.m_nScrollMin || m_dX + w - 1 >= s.m_nScrollMax; };
    switch (mode) {
        case 0:
            if (m_dX < s.m_nScrollMin) m_dX = s.m_nScrollMin;
            else if (m_dX + w - 1 >= s.m_nScrollMax) m_dX = s.m_nScrollMax - w;
            break;
        case 1:
            if (m_dX < s.m_nLimitMin) m_dX = s.m_nLimitMin;
            else if (m_dX + w - 1 >= s.m_nLimitMax) m_dX = s.m_nLimitMax - w;
            else result = outsideScroll() ? 1 : 0;
            break;
        case 2:
            if (m_dX < 0) {
                m_dX = 0;
                result = 3;
            } else if (m_dX + w - 1 >= s.m_nStageSize) {
                m_dX = s.m_nStageSize - w;
                result = 3;
            } else if (m_dX < s.m_nLimitMin || m_dX + w - 1 >= s.m_nLimitMax) {
                result = 2;
            } else {
                result = outsideScroll() ? 1 : 0;
            }
            break;
        default: break;
    }
    m_dRight = w + m_dX - 1;
    UpdateHitRectX();
    m_nLeftCol = Trunc(m_dX) >> 5;
    m_nRightCol = Trunc(m_dRight) >> 5;
    return result;
}

// Like ClampX, but codes tell the side: 1 or 4 above or below the scroll, 2 or 5 above or below
// the limits, 3 or 6 at the stage top or bottom.
int cObject::ClampY(int mode) {
    const cScroll& s = ScrollY();
    const int h = m_nHeight;
    int result = 0;
    const auto scrollSide = [&] {
        if (m_dY < s.m_nScrollMin) return 1;
        if (m_dY + h - 1 >= s.m_nScrollMax) return 4;
        return 0;
    };
    // Only an object shorter than 32 dots times m_nBlockOrigin is stopped at the stage's top or
    // bottom; a taller one passes the edge with result 0.
    const bool small = static_cast<std::int64_t>(h) < 32 * static_cast<std::int64_t>(s.m_nBlockOrigin);
    switch (mode) {
        case 0:
            if (m_dY < s.m_nScrollMin) m_dY = s.m_nScrollMin;
            else if (m_dY + h - 1 >= s.m_nScrollMax) m_dY = s.m_nScrollMax - h;
            break;
        case 1:
            if (m_dY < s.m_nLimitMin) m_dY = s.m_nLimitMin;
            else if (m_dY + h - 1 >= s.m_nLimitMax) m_dY = s.m_nLimitMax - h;
            else result = scrollSide();
            break;
        case 2:
            if (m_dY < 0) {
                if (small) {
                    m_dY = 0;
                    result = 3;
                }
            } else if (m_dY + h - 1 >= s.m_nStageSize) {
                if (small) {
                    m_dY = s.m_nStageSize - h;
                    result = 6;
                }
            } else if (m_dY < s.m_nLimitMin) {
                result = 2;
            } else if (m_dY + h - 1 >= s.m_nLimitMax) {
                result = 5;
            } else {
                result = scrollSide();
            }
            break;
        default: break;
    }
    m_dBottom = h + m_dY - 1;
    UpdateHitRectY();
    m_nTopRow = Trunc(m_dY) >> 5;
    m_nBottomRow = Trunc(m_dBottom) >> 5;
    return result;
}

// A ground object truncates the scroll position before subtracting it from its unrounded position;
// flying objects pick a rounding by auto scroll and m_bScrollSync, and during vertical auto scroll
// a flying object's top is one dot lower.
void cObject::UpdateScreenRect() {
    const cScroll& sx = ScrollX();
    const cScroll& sy = ScrollY();
    int left;
    if (!m_bFlying) left = Trunc((m_dX - m_nDrawOffsetX) - Trunc(sx.m_dPos));
    else if (sx.AutoMoving() && m_bScrollSync) left = Trunc(m_dX - sx.m_dPos) - m_nDrawOffsetX;
    else if (sx.AutoMoving()) left = Trunc((m_dX - m_nDrawOffsetX) - Trunc(sx.m_dPos));
    else left = Trunc(m_dX) - Trunc(sx.m_dPos) - m_nDrawOffsetX;
    int top;
    if (!m_bFlying) top = Trunc((m_dY - m_nDrawOffsetY) - Trunc(sy.m_dPos));
    else if (sy.AutoMoving()) top = Trunc(m_dY - sy.m_dPos) - m_nDrawOffsetY + 1;
    else top = Trunc(m_dY) - Trunc(sy.m_dPos) - m_nDrawOffsetY;
    m_rcScreen[0] = left;
    m_rcScreen[1] = top;
    m_rcScreen[2] = left + m_nDrawWidth - 1;
    m_rcScreen[3] = top + m_nDrawHeight - 1;
}

// With auto scroll, position and scroll are truncated separately; otherwise the difference is. The
// results can differ by a dot: x 10.2 and scroll 0.5 give 10 separately but 9 together.
void cObject::UpdateDrawRect() {
    const cScroll& sx = ScrollX();
    const cScroll& sy = ScrollY();
    const int left = sx.m_bAuto ? Trunc(m_dX) - Trunc(sx.m_dPos) - m_nDrawOffsetX
                                : Trunc(m_dX - sx.m_dPos - m_nDrawOffsetX);
    const int top = sy.m_bAuto ? Trunc(m_dY) - Trunc(sy.m_dPos) - m_nDrawOffsetY
                               : Trunc(m_dY - sy.m_dPos - m_nDrawOffsetY);
    m_rcScreen[0] = left;
    m_rcScreen[1] = top;
    m_rcScreen[2] = left + m_nDrawWidth - 1;
    m_rcScreen[3] = top + m_nDrawHeight - 1;
}

// The view is a fixed 640 by 480 at the scroll position; a set flag skips that axis's test.
int cObject::IsOnScreenAxes(int ignoreX, int ignoreY) const {
    const double x = ScrollX().m_dPos;
    const double y = ScrollY().m_dPos;
    if (!ignoreX && !(m_dRight >= x && x + 640 > m_dX)) return 0;
    if (!ignoreY && !(m_dBottom >= y && y + 480 > m_dY)) return 0;
    return 1;
}

int cObject::IsOnScreen() const { return IsOnScreenAxes(0, 0); }

// With wholeStage the box must lie within the stage from 0; otherwise within the limit range.
// Right and bottom edges must stay below the upper bound.
int cObject::IsInsideArea(int wholeStage) const {
    const cScroll& sx = ScrollX();
    const cScroll& sy = ScrollY();
    if (wholeStage)
        return m_dX >= 0 && m_dRight < sx.m_nStageSize && m_dY >= 0 && m_dBottom < sy.m_nStageSize;
    return m_dX >= sx.m_nLimitMin && m_dRight < sx.m_nLimitMax && m_dY >= sy.m_nLimitMin &&
           m_dBottom < sy.m_nLimitMax;
}

// An object still flagged on screen is never out. Index 0 tests the left, 1 right, 2 top and 3
// bottom, each a distance in 32-dot blocks beyond the view; with scroll x 320 and left distance 2,
// the object is out once its right edge is at 256 or less. Touching any stage edge also counts as
// out.
int cObject::IsOutOfRange(const cEdVanishRange& range) const {
    if (m_bOnScreen) return 0;
    const cScroll& sx = ScrollX();
    const cScroll& sy = ScrollY();
    const double x = sx.m_dPos;
    const double y = sy.m_dPos;
    if (range.m_bOn[0] && Trunc(x - range.m_nDistance[0] * 32.0) >= m_dRight) return 1;
    if (range.m_bOn[1] && !(Trunc(x + range.m_nDistance[1] * 32.0 + 640) > m_dX)) return 1;
    if (range.m_bOn[3] && !(Trunc(range.m_nDistance[3] * 32.0 + y + 480) > m_dY)) return 1;
    if (range.m_bOn[2] && Trunc(y - range.m_nDistance[2] * 32.0) >= m_dBottom) return 1;
    if (!(m_dX > 0) || !(m_dRight < sx.m_nStageSize - 1) || !(m_dY > 0) ||
        !(m_dBottom < sy.m_nStageSize - 1))
        return 1;
    return 0;
}

// Edges are inclusive, so rectangles that only touch still overlap.
int cObject::OverlapsRect(double left, double top, double right, double bottom) const {
    if (m_dX > right || m_dRight < left || m_dY > bottom || m_dBottom < top) return 0;
    return 1;
}

// Each array holds left, top, right, bottom.
int cObject::RectOverlap(const double a[4], const double b[4]) {
    if (a[0] > b[2] || a[2] < b[0] || a[1] > b[3] || a[3] < b[1]) return 0;
    return 1;
}

// Only the cells under the four corners are tested, from the tile columns and rows of the last
// clamp; a missing block counts as not solid.
int cObject::IsRectInBlock() const {
    const cWorldStage* stage = WorldStage();
    if (!stage) return 0;
    const std::int32_t cells[4][2] = {{m_nLeftCol, m_nTopRow},
                                      {m_nLeftCol, m_nBottomRow},
                                      {m_nRightCol, m_nTopRow},
                                      {m_nRightCol, m_nBottomRow}};
    for (const auto& cell : cells) {
        const cEdBlock* block = stage->BlockAt(cell[0], cell[1]);
        if (block && stage->TestSolid(*block, m_nBlockProbe)) return 1;
    }
    return 0;
}

// Each side reaches half the size past the centre only when its own margin is non-zero, plus that
// margin: pos 100, size 32, before 16, after 0 gives 84 to 116.
cRangeSpan cObject::RangeSpan(double pos, int size, int before, int after, int ownExtent) {
    const int half = size / 2;
    const double centre = pos + half;
    if (before == 0 && after == 0 && ownExtent) return {centre - half, centre + half};
    return {centre - (before ? half : 0) - before, centre + (after ? half : 0) + after};
}

// The span must fit inside the target shrunk by the margin on both ends.
int cObject::RangeContains(double pos, int size, double targetLow, double targetHigh, int margin,
                           int before, int after, int ownExtent, int checkHeight,
                           const cObject* other) {
    const cRangeSpan span = RangeSpan(pos, size, before, after, ownExtent);
    double upper = targetHigh - margin;
    // Under this check the upper margin is dropped when the other object's box height plus the
    // margin reaches its draw height.
    if (checkHeight && other && SystemData.m_bCompat732 == 0) {
        if (!(Trunc(other->m_dBottom - other->m_dY) + margin + 1 < other->m_nDrawHeight))
            upper = targetHigh;
    }
    return targetLow + margin <= span.low && span.high <= upper ? 1 : 0;
}

// Base and current values start equal so Scale always multiplies from the base.
void cHitArea::Set(int offsetX, int offsetY, int width, int height) {
    m_nOffsetX = m_nBaseOffsetX = offsetX;
    m_nOffsetY = m_nBaseOffsetY = offsetY;
    m_nWidth = m_nBaseWidth = width;
    m_nHeight = m_nBaseHeight = height;
}

void cHitArea::Scale(int scale) {
    m_nOffsetX = m_nBaseOffsetX * scale;
    m_nOffsetY = m_nBaseOffsetY * scale;
    m_nWidth = m_nBaseWidth * scale;
    m_nHeight = m_nBaseHeight * scale;
}

// The position is truncated before the offset is added; the right edge is inclusive.
void cHitArea::PlaceX(double x) {
    m_dLeft = TruncInt(x) + m_nOffsetX;
    m_dRight = m_dLeft + m_nWidth - 1;
}

void cHitArea::PlaceY(double y) {
    m_dTop = TruncInt(y) + m_nOffsetY;
    m_dBottom = m_dTop + m_nHeight - 1;
}
