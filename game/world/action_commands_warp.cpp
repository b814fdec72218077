// "ワープ": puts a character at once at a distance in a direction, beside a
// target, or on a point; a place outside the area or inside a wall undoes it.
#include <cmath>
#include <cstdint>

#include "game/records/command.h"
#include "game/records/system_data.h"
#include "game/state/game_objects.h"
#include "game/world/action_commands.h"
#include "game/world/aim.h"
#include "game/world/chara.h"
#include "game/world/move_commands.h"
#include "game/world/world_stage.h"

namespace {

// m_cDirMode codes: 0 moves by distance along a direction, 1 to 4 place the character beside
// target slots 0 to 3, and 5 goes to a point; other codes move nothing but still pass through the
// area check.
enum WarpType { kByDistance = 0, kFromTarget4 = 4, kToPoint = 5 };
// m_cTargetCoord: 0 offsets from the current position, 1 is a stage position and 2 a screen
// position; other values leave the character where it is.
enum PointType { kRelative = 0, kAbsolute = 1, kScreen = 2 };

// The displacement of distance d along a direction code.
void Displacement(int code, double d, double& dx, double& dy) {
    // Codes 2 and 3 move along x and 6 and 7 along y; 8 to 11 move diagonally with each axis
    // scaled by kDiagonalFactor so the step length stays d, e.g. d 32 gives about 22.6 per axis.
    // Other codes give no move.
    const double s = d * kDiagonalFactor;
    dx = dy = 0.0;
    switch (code) {
        case 2: dx = -d; break;
        case 3: dx = d; break;
        case 6: dy = -d; break;
        case 7: dy = d; break;
        case 8: dx = -s; dy = -s; break;
        case 9: dx = -s; dy = s; break;
        case 10: dx = s; dy = -s; break;
        case 11: dx = s; dy = s; break;
        default: break;
    }
}

// Screen position of stage position 0 on an axis.
double StageOrigin(const cScroll& scroll) { return std::trunc(scroll.m_dPos) - 32.0 * scroll.m_nBlockOrigin; }

// Puts the chosen point of the character on screen point (x, y), per axis.
void PlacePoint(cCharaBase& chara, bool useX, bool useY, double x, double y, bool bottom) {
    chara.UpdateScreenRect();
    if (useX) chara.SetCenterX(x);
    if (!useY) return;
    if (!bottom) {
        chara.SetCenterY(y);
        return;
    }
    // The point 15 above m_rcScreen[3] lands on y: with m_rcScreen[3] 200 and y 180, m_dY moves by
    // -5.
    chara.m_dY += y - (chara.m_rcScreen[3] - 15);
    chara.OnMovedY();
}

void WarpToPoint(cCharaBase& chara, const cEdMove& move) {
    const bool useX = move.m_cUseTargetX != 0;
    const bool useY = move.m_cUseTargetY != 0;
    const int type = move.m_cTargetCoord;
    const bool blocks = move.m_cTargetUnit == 0;
    double ox = move.m_nTargetX * (blocks ? 32 : 1) + move.m_nTargetXDot;
    double oy = move.m_nTargetY * (blocks ? 32 : 1) + move.m_nTargetYDot;
    if (type == kRelative) {
        if (chara.m_nDirection == 1) {
            if (move.m_cFlipX) ox = -ox;
            if (move.m_cFlipY) oy = -oy;
        }
        if (useX) {
            chara.m_dX += ox;
            chara.OnMovedX();
        }
        if (useY) {
            chara.m_dY += oy;
            chara.OnMovedY();
        }
        return;
    }
    if (type != kAbsolute && type != kScreen) return;
    // A value in blocks aims at the cell's centre.
    if (blocks) {
        ox += 16;
        oy += 16;
    }
    const cWorldStage& stage = StageOrEmpty();
    if (type == kAbsolute) {
        // A stage position becomes a screen one by taking away where stage position 0 sits on
        // screen.
        ox -= StageOrigin(stage.m_ScrollX);
        oy -= StageOrigin(stage.m_ScrollY);
    }
    const int pos = move.m_cWarpPos;
    // Position 1 always aligns the bottom point and position 2 only for a character that is not
    // flying; other values align the centre.
    bool bottom = pos == 1 || (pos == 2 && !chara.m_bFlying);
    if (type == kAbsolute && SystemData.m_bCompat821) bottom = true;
    PlacePoint(chara, useX, useY, ox, oy, bottom);
}

}  // namespace

int DoWarp(cCharaBase& chara, const cEdCmd& cmd, int /*fromStatus*/) {
    const cEdMove* move = cmd.m_pMove.get();
    if (!move) return 0;
    const int type = move->m_cDirMode;
    cCharaBase* target = nullptr;
    if (type >= 1 && type <= kFromTarget4) {
        target = chara.Target(static_cast<std::size_t>(type - 1));
        if (!target) return 0;
    }
    chara.m_bFixScreenX = chara.m_bFixScreenY = 0;
    const double saved[4] = {chara.m_dX, chara.m_dY, chara.m_dRight, chara.m_dBottom};
    // The distance counts in units of 16: m_nDistanceClone 2 at level 3 plus m_nDistance 1 gives 7
    // x 16 = 112.
    const double d = (static_cast<double>(move->m_nDistanceClone) * chara.m_sLevel + move->m_nDistance) * 16.0;
    double dx = 0.0, dy = 0.0;
    if (type == kByDistance) {
        // Diagonals stay diagonal, except for walkers under the old rule.
        const int diagonal = SystemData.m_bCompat720 && !chara.m_bFlying ? 0 : 1;
        Displacement(ResolveDirCode(chara, move->m_cDir, 1, 0, diagonal), d, dx, dy);
        chara.m_dX += dx;
        chara.OnMovedX();
        chara.m_dY += dy;
        chara.OnMovedY();
    } else if (target) {
        Displacement(ResolveDirCode(*target, move->m_cDir, 1, 0, target->m_bFlying), d, dx, dy);
        target->UpdateScreenRect();
        chara.UpdateScreenRect();
        chara.SetCenter(target->ScreenCenterX() + dx, target->ScreenCenterY() + dy);
    } else if (type == kToPoint) {
        WarpToPoint(chara, *move);
    }

    chara.UpdateScreenRect();
    cWorldStage* stage = WorldStage();
    int placed = 1;
    // When the new place is outside area 0 or CanPlaceAt returns nonzero, the four saved values
    // come back and the result is 0; a walker that stays gets its vertical speed zeroed.
    if (!chara.IsInsideArea(0) || (stage && stage->CanPlaceAt(chara))) {
        chara.m_dX = saved[0];
        chara.m_dY = saved[1];
        chara.m_dRight = saved[2];
        chara.m_dBottom = saved[3];
        chara.OnMovedX();
        chara.OnMovedY();
        chara.UpdateScreenRect();
        placed = 0;
    } else if (!chara.m_bFlying) {
        chara.m_dSpeedY = 0.0;
    }
    // A screen-point warp pins the character at its rect's first two values and returns 1, even
    // when the position was restored.
    if (type == kToPoint && move->m_cTargetCoord == kScreen) {
        chara.m_bFixScreenX = chara.m_bFixScreenY = 1;
        chara.m_nFixScreenX = chara.m_rcScreen[0];
        chara.m_nFixScreenY = chara.m_rcScreen[1];
        return 1;
    }
    return placed;
}
