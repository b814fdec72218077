/*
 * Turns move settings into per-sub-step velocities and picks characters for commands. The aiming
 * members write a velocity and a side into a command run and correct it for the stage's automatic
 * scroll, depending on whether the target follows the scroll and on the SystemData compatibility
 * flags. AimMove, AimMoveX and AimMoveY then snap the object onto the point and zero the run's
 * velocity once it has arrived and the move's m_cNoJitter is set. The wave helpers and
 * PerSecondToSubStep scale by the stage's sub-step factor. The searches pass candidates through
 * PassesFilter and pick either by list order or by screen distance.
 */
#include "game/world/aim.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/checked_access.h"
#include "game/records/command.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

const double kDiagonalFactor = 1.0 / std::sqrt(2.0);

namespace {

constexpr double kPi = 3.14159265358979323846;

double SubStepFactor() {
    const cWorldStage* stage = WorldStage();
    return stage ? stage->SubStepFactor() : 1.0;
}

// The auto-scroll velocity of each axis; 0 for an axis that does not move.
void ScrollVelocity(double& vx, double& vy) {
    vx = vy = 0.0;
    const cWorldStage* stage = WorldStage();
    if (!stage) return;
    if (stage->m_ScrollX.AutoMoving()) vx = stage->m_ScrollX.m_dAutoSpeed;
    if (stage->m_ScrollY.AutoMoving()) vy = stage->m_ScrollY.m_dAutoSpeed;
}

// 2 for positive, 1 for negative and 0 for zero, matching the sides AimVelocityX sets.
std::int32_t SideOf(double x) { return x > 0 ? 2 : x < 0 ? 1 : 0; }

// The velocity of magnitude u that meets a target drifting at (vx, vy);
// false when there is none.
bool Lead(double& outX, double& outY, double dx, double dy, double fromX, double fromY, double toX, double toY,
          double vx, double vy, double u) {
    // The axis with the larger offset is the one solved for, so the divisions are by the larger
    // squared offset; dx and dy both 0 give false.
    if (std::fabs(dy) >= std::fabs(dx)) {
        if (dy == 0) return false;
        const double dy2 = dy * dy;
        const double w = dx * dx / dy2 + 1;
        const double y = (2 * vy * dx * dx - 2 * dx * dy * vx) / dy2;
        const double c = (dx * vy - dy * vx) * (dx * vy - dy * vx) / dy2 - u * u;
        const double disc = y * y - 4 * w * c;
        if (disc < 0) return false;
        const double r = (-y - std::sqrt(disc)) / (2 * w);
        const double q = dy >= 0 ? -r : r;
        if (vy - q == 0) return false;
        // t is the time at which component q, less the target's drift vy, closes the offset dy;
        // the other component is then what covers dx plus the drift vx over that same time. A zero
        // divisor gives false.
        const double t = (fromY - toY) / (vy - q);
        if (t == 0) return false;
        outX = (dx + t * vx) / t;
        outY = q;
        return true;
    }
    const double dx2 = dx * dx;
    const double w = dy * dy / dx2 + 1;
    const double y = (2 * vx * dy * dy - 2 * dy * dx * vy) / dx2;
    const double c = (dy * vx - dx * vy) * (dy * vx - dx * vy) / dx2 - u * u;
    const double disc = y * y - 4 * w * c;
    if (disc < 0) return false;
    const double r = (-y - std::sqrt(disc)) / (2 * w);
    const double p = dx >= 0 ? -r : r;
    if (vx - p == 0) return false;
    const double t = (fromX - toX) / (vx - p);
    if (t == 0) return false;
    outX = p;
    outY = (dy + t * vy) / t;
    return true;
}

const cEdMove* MoveOf(const cCmdRun& run) { return run.m_lpCmd ? run.m_lpCmd->m_pMove.get() : nullptr; }

}  // namespace

// With a factor of 2, 120 per second becomes 120 / 2 / 60 = 1 per sub-step.
double PerSecondToSubStep(double value) { return value / SubStepFactor() / 60; }

double WaveSpeed(double amplitude, int frequency, double& angle, double step, double phase) {
    const double d = SubStepFactor();
    const double k = frequency * kPi / 180;
    // The value is taken at the angle on entry, before it advances; the wrap takes off d x 360
    // only once, so a step larger than that can leave the angle above the bound.
    const double result = k * std::cos(k * (angle / d + phase)) * amplitude / d;
    angle += step;
    if (angle >= d * 360) angle -= d * 360;
    return result;
}

double WaveSpeedChange(double amplitude, int frequency, double& angle, double step, double phase) {
    const double d = SubStepFactor();
    const double k = frequency * kPi / 180;
    // Negated, with k squared and d squared in place of WaveSpeed's k and d, and sine in place of
    // cosine; the angle advances and wraps the same way.
    const double result = -(amplitude * k * k * std::sin(k * (angle / d + phase))) / (d * d);
    angle += step;
    if (angle >= d * 360) angle -= d * 360;
    return result;
}

int cObject::AimVelocity(double& outX, double& outY, std::int32_t& outSide, const cObject* target, double fromX,
                         double fromY, double toX, double toY, double speed, int targetRelative, int axisMode,
                         int stopAtPoint) const {
    outX = outY = 0;
    double vx, vy;
    ScrollVelocity(vx, vy);
    // A negative speed with axisMode 0 flees: each axis gets |speed| x kDiagonalFactor away from
    // the point, so speed -10 gives about 7.07 per axis. outSide is taken before the scroll
    // correction, and the result is always 0.
    if (axisMode == 0 && speed < 0) {
        // Moves away from the point on both axes.
        const double s = speed * kDiagonalFactor;
        outX = toX <= fromX ? -s : s;
        outY = toY <= fromY ? -s : s;
        outSide = SideOf(outX);
        if (SystemData.m_bCompat212) {
            outX += vx;
            outY += vy;
        } else if (target && (targetRelative ? !target->m_bScrollSync : target->m_bScrollSync)) {
            outX -= vx;
            outY -= vy;
        }
        return 0;
    }
    const double dx = toX - fromX;
    const double dy = toY - fromY;
    double e = std::sqrt(dx * dx + dy * dy);
    // Coinciding points give a zero velocity instead of a division by zero; offsets 3 and 4 at
    // speed 10 give (6, 8).
    if (e == 0) e = 1;
    outX = speed * dx / e;
    outY = speed * dy / e;
    if (SystemData.m_bCompat212) {
        outX += vx;
        outY += vy;
    } else if (target && !targetRelative) {
        // An absolute aim at a target that follows the scroll leads it through Lead while the
        // scroll moves. When Lead finds no solution, the straight velocity stays, outSide is not
        // written and the result is 0.
        if (target->m_bScrollSync) {
            if ((vx != 0 || vy != 0) &&
                !Lead(outX, outY, dx, dy, fromX, fromY, toX, toY, vx, vy, std::fabs(speed)))
                return 0;
        } else {
            outX -= vx;
            outY -= vy;
        }
    } else if (target && targetRelative && !target->m_bScrollSync) {
        outX -= vx;
        outY -= vy;
    }
    outSide = SideOf(outX);
    // Arrival means both offsets are within |speed| inclusive: speed 5 at offsets 5 and 2 arrives.
    if (stopAtPoint) return std::fabs(dx) <= std::fabs(speed) && std::fabs(dy) <= std::fabs(speed) ? 1 : 0;
    return 0;
}

int cObject::AimVelocityX(double& outX, double& outY, std::int32_t& outSide, const cObject* target, double fromX,
                          double toX, double speed, int noCorrection, int stopAtPoint) const {
    if (fromX >= toX) {
        outSide = 1;
        outX = -speed;
    } else {
        outSide = 2;
        outX = speed;
    }
    // Here the scroll is added only under the old rule and only for a target that follows the
    // scroll; otherwise the velocity is left uncorrected.
    if (!noCorrection && target && target->m_bScrollSync && SystemData.m_bCompat212) {
        double vx, vy;
        ScrollVelocity(vx, vy);
        outX += vx;
    }
    outY = 0;
    // Arrival is strict here: speed 5 at distance 5 has not arrived, unlike in AimVelocity.
    return stopAtPoint && std::fabs(speed) > std::fabs(fromX - toX) ? 1 : 0;
}

int cObject::AimVelocityY(double& outX, double& outY, std::int32_t& outSide, const cObject* target, double fromY,
                          double toY, double speed, int noCorrection, int stopAtPoint) const {
    outSide = 0;
    outY = fromY >= toY ? -speed : speed;
    if (!noCorrection && target && target->m_bScrollSync && SystemData.m_bCompat212) {
        double vx, vy;
        ScrollVelocity(vx, vy);
        outY += vy;
    }
    outX = 0;
    return stopAtPoint && std::fabs(speed) > std::fabs(fromY - toY) ? 1 : 0;
}

void cObject::TargetPoint(double& outX, double& outY, const cCmdRun& run) const {
    const cEdMove* move = MoveOf(run);
    // A disabled vertical move aims at X only, a disabled horizontal one at Y only.
    const int xOnly = move && move->m_cNoMoveY;
    const int yOnly = move && move->m_cNoMoveX;
    const double x = ScreenCenterX() + run.m_nOffsetX;
    const double y = ScreenCenterY() + run.m_nOffsetY;
    // An axis not aimed at keeps the caller's value; with both flags set, only X is written.
    if (xOnly) {
        outX = x;
    } else if (yOnly) {
        outY = y;
    } else {
        outX = x;
        outY = y;
    }
}

void cObject::AimMove(cCmdRun& run, cObject* target, double toX, double toY, int noCorrection, int stopAtPoint) {
    const int arrived = AimVelocity(run.m_dMoveX, run.m_dMoveY, run.m_nSide, target, ScreenCenterX(),
                                    ScreenCenterY(), toX, toY, run.m_dSpeed, noCorrection, 0, stopAtPoint);
    const cEdMove* move = MoveOf(run);
    // Snapping needs arrival, a move and m_cNoJitter. The rects are refreshed first so the centre
    // is placed from current rects, and the point is truncated to an integer.
    if (!arrived || !move || !move->m_cNoJitter) return;
    UpdateScreenRect();
    if (target) target->UpdateScreenRect();
    SetCenterAndStop(TruncInt(toX), TruncInt(toY), run);
}

void cObject::AimMoveX(cCmdRun& run, cObject* target, double toX, int noCorrection, int stopAtPoint) {
    const int arrived = AimVelocityX(run.m_dMoveX, run.m_dMoveY, run.m_nSide, target, ScreenCenterX(), toX,
                                     run.m_dSpeed, noCorrection, stopAtPoint);
    const cEdMove* move = MoveOf(run);
    if (!arrived || !move || !move->m_cNoJitter) return;
    UpdateScreenRect();
    if (target) target->UpdateScreenRect();
    SetCenterXAndStop(TruncInt(toX), run);
}

void cObject::AimMoveY(cCmdRun& run, cObject* target, double toY, int noCorrection, int stopAtPoint) {
    const int arrived = AimVelocityY(run.m_dMoveX, run.m_dMoveY, run.m_nSide, target, ScreenCenterY(), toY,
                                     run.m_dSpeed, noCorrection, stopAtPoint);
    const cEdMove* move = MoveOf(run);
    if (!arrived || !move || !move->m_cNoJitter) return;
    UpdateScreenRect();
    if (target) target->UpdateScreenRect();
    SetCenterYAndStop(TruncInt(toY), run);
}

cCharaBase* cObject::FindNearest(const std::list<cCharaBase*>& list) const {
    return FindNearestDefault(ScreenCenterX(), ScreenCenterY(), list);
}

int PassesFilter(const cCharaBase& chara, const cCharaFilter& f) {
    if (chara.m_bDying) return 0;
    if (f.byGroup && chara.Force() != f.group) return 0;
    if (f.excludeKey && chara.m_nKey == f.key) return 0;
    const int attr = chara.m_Chara.m_cInvincible;
    if ((f.excludeAttr1 && attr == 1) || (f.excludeAttr2 && attr == 2)) return 0;
    if (f.excludeBlockChara && chara.m_Chara.m_cBlock) return 0;
    if (!f.byVariable) return 1;
    const std::int64_t v = f.value;
    const std::int64_t var = VectorAt(chara.m_anVar, f.varIndex);
    switch (f.op) {
        case 0: return var == v;
        case 1: return var != v;
        case 2: return var >= v;
        case 3: return var <= v;
        case 4: return var > v;
        case 5: return var < v;
        // 64-bit, so that INT_MIN keeps its magnitude.
        case 6: return v == 0 || std::llabs(var) % v == 0;
        // Divisor 0 passes case 6 and fails case 7; with var -9 and value 3, 9 % 3 is 0, so case 6
        // passes.
        case 7: return v != 0 && std::llabs(var) % v != 0;
        default: return 0;
    }
}

cCharaBase* FindNearestFiltered(double x, double y, const std::list<cCharaBase*>& list, int mode,
                                const cCharaFilter& filter) {
    if (mode < 0 || mode > 2) return nullptr;
    // Mode 0 looks at characters on screen first (pass 0), then off screen.
    for (int pass = 0; pass < (mode == 0 ? 2 : 1); ++pass) {
        cCharaBase* best = nullptr;
        double bestDistance = 0;
        for (cCharaBase* c : list) {
            if (!c || !c->m_bActive) continue;
            if (mode == 2 && !c->m_bOnScreen) continue;
            if (mode == 0 && (c->m_bOnScreen ? 1 : 0) != (pass == 0 ? 1 : 0)) continue;
            if (!PassesFilter(*c, filter)) continue;
            // Distance is the sum of the axis gaps: a centre 3 across and 4 down is at 7.
            const double distance = std::fabs(c->ScreenCenterY() - y) + std::fabs(c->ScreenCenterX() - x);
            if (!best || distance < bestDistance) {
                best = c;
                bestDistance = distance;
            }
        }
        // Mode 0 reaches the off-screen pass only when no on-screen candidate passed.
        if (best) return best;
    }
    return nullptr;
}

cCharaBase* FindNearestDefault(double x, double y, const std::list<cCharaBase*>& list) {
    const cWorldStage* stage = WorldStage();
    cCharaFilter filter;
    filter.excludeAttr2 = 1;
    // The stage's m_bOnScreenTargets picks mode 2, otherwise mode 0; with no stage, mode 0 is
    // used.
    return FindNearestFiltered(x, y, list, stage && stage->m_bOnScreenTargets ? 2 : 0, filter);
}

cCharaBase* FindInList(const std::list<cCharaBase*>& list, const cCharaFilter& filter) {
    for (cCharaBase* c : list)
        if (c && PassesFilter(*c, filter)) return c;
    return nullptr;
}

cCharaBase* FindInIdList(const std::vector<cCharaIdPair>& pairs, std::int32_t id, std::int32_t kind, int anyKind,
                         const cCharaFilter& filter) {
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (it->id != id || !it->chara) continue;
        if (!anyKind && it->chara->m_nBlockProbe != kind) continue;
        if (PassesFilter(*it->chara, filter)) return it->chara;
    }
    return nullptr;
}

int ShotGraphicNo(int pictureNo, int variant, int sysMemCopies) {
    // Negative numbers, or ones whose copy would fall at or past kPictureCount, are returned
    // before UserSurfaces is read. In range, picture 5 of variant 0 with neither surface loaded
    // gives 23.
    if (!sysMemCopies || pictureNo < 0 || pictureNo + 18 >= kPictureCount) return pictureNo;
    const auto loaded = [](int n) { return UserSurfaces[n].lpDD != nullptr || UserSurfaces[n].lpDT != nullptr; };
    if (variant == 0) return loaded(pictureNo) ? pictureNo : pictureNo + 18;
    return loaded(pictureNo + 18) ? pictureNo + 18 : pictureNo;
}

void cCharaBase::SetCenterAndStop(double x, double y, cCmdRun& run) {
    SetCenter(x, y);
    run.m_dMoveX = run.m_dMoveY = 0;
}

void cCharaBase::SetCenterXAndStop(double x, cCmdRun& run) {
    SetCenterX(x);
    // Both move components are zeroed even though only X is set.
    run.m_dMoveX = run.m_dMoveY = 0;
}

void cCharaBase::SetCenterYAndStop(double y, cCmdRun& run) {
    SetCenterY(y);
    run.m_dMoveX = run.m_dMoveY = 0;
}
