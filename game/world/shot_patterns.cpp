/*
 * Builds the objects of one shot command. SpawnShots fills a ShotSpawnParams for each clone
 * (speed, angle, range, life, launch offsets) and RunFormation hands it to one of six patterns,
 * chosen by the record's formation. Each pattern writes the start point, the steps between objects
 * and the velocity into that same record, then makes each object through Create and CreateShot, so
 * placement must finish before the first object is made. Positions are world dots: the character's
 * screen rect plus the truncated scroll position. Travel codes and angles connect through
 * ShotBaseAngle and VelocityByAngle.
 */
#include "game/world/shot_patterns.h"

#include <cmath>

#include "engine/core/random.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

// cos 45 degrees: each axis of a diagonal step, offset or speed is scaled by it.
const double kHalfRoot = std::sqrt(0.5);
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;

// Truncates toward zero: -1.5 gives -1 and 1.5 gives 1.
int Trunc(double v) { return static_cast<int>(v); }

struct Scroll {
    double x = 0.0, y = 0.0;
};
// The stage's scroll position in world dots, or zero without a stage.
Scroll ScrollPos() {
    const cWorldStage* stage = WorldStage();
    if (!stage) return {};
    return {stage->m_ScrollX.m_dPos, stage->m_ScrollY.m_dPos};
}

int SubStepCount() {
    const cWorldStage* stage = WorldStage();
    return stage ? stage->SubSteps() : 1;
}

bool Aims(const cEdShot& shot) { return shot.m_cAimTarget != 0; }

// Angle 0 travels left, 90 up, 180 right and 270 down: angle 90 at speed 3 gives a velocity of
// about (0, -3).
void VelocityByAngle(ShotSpawnParams& spawn, double angle) {
    const double a = angle * kDegToRad;
    spawn.dVelX = -std::cos(a) * spawn.dSpeed;
    spawn.dVelY = -std::sin(a) * spawn.dSpeed;
}

// Horizontal and vertical signs of a code's travel.
int TravelX(int code) {
    switch (code) {
    case 2: case 8: case 9: return -1;
    case 3: case 10: case 11: return 1;
    default: return 0;
    }
}
// With TravelX: codes 2 and 3 move left and right, 6 and 7 up and down, and 8 to 11 up-left,
// down-left, up-right and down-right.
int TravelY(int code) {
    switch (code) {
    case 6: case 8: case 10: return -1;
    case 7: case 9: case 11: return 1;
    default: return 0;
    }
}

bool IsDiagonal(int code) { return code >= 8 && code <= 11; }

// The target in a slot of the shooter; none for an empty or bad slot.
cCharaBase* SlotTarget(const cCharaBase& shooter, int slot) {
    if (slot < 0 || slot >= kTargetSlots) return nullptr;
    return shooter.Target(static_cast<std::size_t>(slot));
}

// The reference of the lightning and the ring: the aimed target, the player
// or the shooter.
const cCharaBase* Reference(const cCharaBase& shooter, const cEdShot& shot) {
    // A reference code above 2 gives none, and the lightning and surround patterns then make
    // nothing.
    switch (shot.m_cDirRef) {
    case 0: return SlotTarget(shooter, shot.m_cAimTargetNo);
    case 1: {
        const cWorldStage* stage = WorldStage();
        return stage ? stage->Player() : nullptr;
    }
    case 2: return &shooter;
    default: return nullptr;
    }
}

// The top-left of the centre shot of a diagonal row beside the shooter.
void DiagonalCentre(const ShotSpawnParams& spawn, const cCharaBase& sh, int& xc, int& yc) {
    // Toward negative travel each axis moves out by half the drawn size plus half the object;
    // toward positive travel it moves out by the rect's size less half the drawn size, plus half
    // the object and one dot. Each distance is scaled by kHalfRoot, and the centre is then turned
    // into a top-left corner.
    const Scroll sc = ScrollPos();
    const int* rc = sh.m_rcScreen;
    const int w = sh.m_nDrawWidth, h = sh.m_nDrawHeight, W = spawn.nWidth, H = spawn.nHeight;
    const double k = kHalfRoot;
    double px = Trunc(sc.x) + rc[0] + w / 2;
    double py = Trunc(sc.y) + rc[1] + h / 2;
    if (TravelX(spawn.nDir) < 0) px -= (w / 2 + W / 2 - 1) * k;
    else px += ((rc[2] - rc[0]) - w / 2 + W / 2 + 1) * k;
    if (TravelY(spawn.nDir) < 0) py -= (h / 2 + H / 2) * k;
    else py += ((rc[3] - rc[1]) - h / 2 + H / 2 + 1) * k;
    xc = Trunc(px - W / 2);
    yc = Trunc(py - H / 2);
}

void AddOffsets(ShotSpawnParams& spawn) {
    spawn.nStartX += spawn.nOffsetX;
    spawn.nStartY += spawn.nOffsetY;
}

// CreateShot reads the position from the spawn record, so the last object made leaves its position
// there.
void Create(cShotList& list, ShotSpawnParams& spawn, cCharaBase& shooter, int kind, cEdShot& shot, int x, int y) {
    spawn.nX = x;
    spawn.nY = y;
    CreateShot(list, spawn, &shooter, kind, shot);
}

// The shooter's centre plus the launch offsets, world dots.
void ShooterCentre(const ShotSpawnParams& spawn, const cCharaBase& sh, double& x, double& y) {
    const Scroll sc = ScrollPos();
    x = sc.x + sh.m_rcScreen[0] + sh.m_nDrawWidth / 2 + spawn.nOffsetX;
    y = sc.y + sh.m_rcScreen[1] + sh.m_nDrawHeight / 2 + spawn.nOffsetY;
}

}  // namespace

// Turns the record's direction choice into a travel code. Choice 1 gives 2 for facing 1 and 3
// otherwise; 4 and 5 give 7 or 6 by facing, each the reverse of the other. Choice 12 takes the
// input direction when it is a travel code (2, 3 or 6 to 11), otherwise the facing default. Other
// choices from 2 to 11 pass through, and any remaining choice gets the facing default.
int ShotDirection(int choice, int facing, int inputDir) {
    const bool right = facing == 1;
    switch (choice) {
    case 1: return right ? 2 : 3;
    case 4: return right ? 7 : 6;
    case 5: return right ? 6 : 7;
    case 12: return inputDir >= 2 && inputDir <= 11 && inputDir != 4 && inputDir != 5 ? inputDir : (right ? 3 : 2);
    default:
        if (choice >= 2 && choice <= 11) return choice;
        return right ? 3 : 2;
    }
}

// The angle that VelocityByAngle turns into each code's travel: 3 gives 180, moving right; 8 gives
// 45, moving (-k, -k) up-left as TravelX and TravelY give for 8. Code 2 and any unlisted code give
// 0, moving left.
int ShotBaseAngle(int code) {
    switch (code) {
    case 3: return 180;
    case 6: return 90;
    case 7: return 270;
    case 8: return 45;
    case 9: return 315;
    case 10: return 135;
    case 11: return 225;
    default: return 0;
    }
}

// Grows by the clone offset for each clone: clone 2 with a clone offset of 4 and an offset of 10
// gives 18. It is negated when facing is 1 and the flip flag is set.
double LaunchOffsetX(const cEdShot& shot, int clone, int facing) {
    const double v = static_cast<double>(clone) * shot.m_nOffsetXClone + shot.m_nOffsetX;
    return facing == 1 && shot.m_cFlipX ? -v : v;
}

double LaunchOffsetY(const cEdShot& shot, int clone, int facing) {
    const double v = static_cast<double>(clone) * shot.m_nOffsetYClone + shot.m_nOffsetY;
    return facing == 1 && shot.m_cFlipY ? -v : v;
}

// The launch angle from (x, y), in world dots, toward the target in the aim slot. Without a target
// it is 180 for direction 1 and 0 otherwise. A target straight to the right gives atan2 0 plus 180
// = 180, which travels right.
int AimAngle(double x, double y, const cCharaBase& shooter, const cEdShot& shot, ShotSpawnParams& spawn) {
    const cCharaBase* target = SlotTarget(shooter, shot.m_cAimTargetNo);
    if (!target) return shooter.m_nDirection == 1 ? 180 : 0;
    const Scroll sc = ScrollPos();
    const cWorldStage* stage = WorldStage();
    const bool scrolling = stage && (stage->m_ScrollX.AutoMoving() || stage->m_ScrollY.AutoMoving());
    // While the screen scrolls on its own and only the target moves with the scroll, a throwaway
    // shot works out a leading velocity through AimVelocity in screen coordinates. The record is
    // copied because Setup writes to it. The result's size, times the sub-steps, replaces
    // spawn.dSpeed.
    if (scrolling && !shot.m_cScrollSync && target->m_bScrollSync) {
        const int n = SubStepCount();
        const double v = (shot.m_nSpeedClone * spawn.nClone + shot.m_nSpeed) * 0.1 / n;
        cShot probe;
        cEdShot record = shot;
        probe.Setup(0, nullptr, kShotObjectKind, record, spawn);
        double vx = 0.0, vy = 0.0;
        std::int32_t side = 0;
        probe.AimVelocity(vx, vy, side, target, x - Trunc(sc.x), y - Trunc(sc.y), target->ScreenCenterX(),
                          target->ScreenCenterY(), v, 0, 1, 0);
        spawn.dSpeed = std::sqrt(vx * vx + vy * vy) * n;
        return Trunc(std::atan2(vy, vx) * kRadToDeg + 180);
    }
    const double tx = Trunc(sc.x) + target->m_rcScreen[0] + target->m_nDrawWidth / 2;
    const double ty = Trunc(sc.y) + target->m_rcScreen[1] + target->m_nDrawHeight / 2;
    // atan2 plus 180 lies between 0 and 360, so adding 0.5 before truncating rounds to the nearest
    // degree.
    return Trunc(std::atan2(ty - y, tx - x) * kRadToDeg + 180 + 0.5);
}

// Puts the object's centre just outside the shooter, toward the travel: the half-extents rx and ry
// are rotated by angle + 225 degrees about the shooter's centre. With rx equal to ry, angle 0
// gives x = cx - 2 * kHalfRoot * rx and y = cy, to the left, where angle 0 travels.
void LaunchPointAtAngle(ShotSpawnParams& spawn, const cCharaBase& sh, double angle) {
    const Scroll sc = ScrollPos();
    const int* rc = sh.m_rcScreen;
    const int hw = sh.m_nDrawWidth / 2, hh = sh.m_nDrawHeight / 2;
    const int hW = spawn.nWidth / 2, hH = spawn.nHeight / 2;
    const double rx = ((rc[2] - rc[0]) - hw + hW + 1) * kHalfRoot;
    const double ry = ((rc[3] - rc[1]) - hh + hH + 1) * kHalfRoot;
    const double cx = sc.x + rc[0] + hw;
    const double cy = sc.y + rc[1] + hh;
    const double t = (angle + 225) * kDegToRad;
    spawn.nStartX = Trunc(cx + rx * std::cos(t) + ry * std::sin(t) - hW);
    spawn.nStartY = Trunc(cy + rx * std::sin(t) - ry * std::cos(t) - hH);
}

// Lays a row of m_cCount objects across the travel beside the shooter, with a gap of the first
// parameter times 16. Horizontal example, with three objects, gap 16, object height 16, shooter
// height 32, top 100 and no scroll: startY = -16 - 24 + 16 + 100 = 76, stepping 32 to 108 and 140,
// so the middle object's centre lies at 116, the shooter's centre.
void PlaceRowA(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& sh) {
    const Scroll sc = ScrollPos();
    const int* rc = sh.m_rcScreen;
    const int L = rc[0], T = rc[1], R = rc[2], B = rc[3];
    const int w = sh.m_nDrawWidth, h = sh.m_nDrawHeight;
    const int I = shot.m_nFormParam[0] * 16, n = shot.m_cCount, W = spawn.nWidth, H = spawn.nHeight;
    const double s = spawn.dSpeed;
    const int code = spawn.nDir;
    if (code == 2 || code == 3) {
        spawn.nStartX = code == 2 ? Trunc(L + sc.x + 1 - W) : Trunc(R + sc.x + 1);
        spawn.nStartY = Trunc(sc.y) - (n - 1) * (I / 2) - (H / 2) * n + h / 2 + T;
        spawn.nStepX = 0;
        spawn.nStepY = H + I;
        spawn.dVelX = code == 2 ? -s : s;
        spawn.dVelY = 0.0;
    } else if (code == 6 || code == 7) {
        spawn.nStartX = Trunc(sc.x) - (n - 1) * (I / 2) - (W / 2) * n + w / 2 + L;
        spawn.nStartY = code == 6 ? Trunc(sc.y) - H + T : Trunc(sc.y) + B + 1;
        spawn.nStepX = W + I;
        spawn.nStepY = 0;
        spawn.dVelX = 0.0;
        spawn.dVelY = code == 6 ? -s : s;
    } else {
        const double k = kHalfRoot;
        int xc = 0, yc = 0;
        DiagonalCentre(spawn, sh, xc, yc);
        // The row runs across the travel.
        const int sx = 1;
        // sy is -1 when both travel signs agree (8 and 11), which keeps the row perpendicular to
        // the diagonal: for 8, (1, -1) against travel (-1, -1).
        const int sy = TravelX(code) == TravelY(code) ? -1 : 1;
        spawn.nStepX = sx * Trunc((W + I) * k);
        spawn.nStepY = sy * Trunc((H + I) * k);
        // Steps back (n - 1) half-spacings, so the middle of the row lands on (xc, yc).
        spawn.nStartX = Trunc(xc - sx * (n - 1) * (W / 2 + I / 2) * k);
        spawn.nStartY = Trunc(yc - sy * (n - 1) * (H / 2 + I / 2) * k);
        spawn.dVelX = TravelX(code) * k * s;
        spawn.dVelY = TravelY(code) * k * s;
    }
    AddOffsets(spawn);
}

// Without position by angle, the row is placed by PlaceRowA and only the shared velocity turns to
// the aimed or base angle plus the clone's angle. With it, the row's centre goes around the
// shooter at that angle; an aimed shot then re-aims from the new centre plus offsets before the
// row is laid across the travel.
void PlaceRowAAngled(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& sh) {
    const int W = spawn.nWidth, H = spawn.nHeight;
    if (!shot.m_cPosByAngle) {
        PlaceRowA(spawn, shot, sh);
        const int base = Aims(shot) ? AimAngle(spawn.nStartX + W / 2, spawn.nStartY + H / 2, sh, shot, spawn)
                                    : ShotBaseAngle(spawn.nDir);
        VelocityByAngle(spawn, base + spawn.nAngle);
        return;
    }
    const int I = shot.m_nFormParam[0] * 16, n = shot.m_cCount;
    double cx = 0.0, cy = 0.0;
    ShooterCentre(spawn, sh, cx, cy);
    const double a1 = (Aims(shot) ? AimAngle(cx, cy, sh, shot, spawn) : ShotBaseAngle(spawn.nDir)) + spawn.nAngle;
    LaunchPointAtAngle(spawn, sh, a1);
    const double a2 = Aims(shot) ? AimAngle(spawn.nStartX + W / 2 + spawn.nOffsetX,
                                            spawn.nStartY + H / 2 + spawn.nOffsetY, sh, shot, spawn) +
                                       spawn.nAngle
                                 : a1;
    const double c = std::cos(a2 * kDegToRad), t = std::sin(a2 * kDegToRad);
    const int x0 = spawn.nStartX, y0 = spawn.nStartY;
    // Both branches step perpendicular to the travel (cos, sin) and centre the row on the launch
    // point; only the end that comes first differs. Angle 0 takes the first branch: no horizontal
    // step, a step of -(H + I) upward, starting (n - 1) half-spacings below the point.
    if ((t >= 0 && c >= 0) || (t < 0 && c < 0)) {
        spawn.nStartX = Trunc(x0 - (n - 1) * (W / 2 + I / 2) * t);
        spawn.nStepX = Trunc((W + I) * t);
        spawn.nStartY = Trunc((n - 1) * (H / 2 + I / 2) * c + y0);
        spawn.nStepY = Trunc(-(H + I) * c);
    } else {
        spawn.nStartX = Trunc((n - 1) * (W / 2 + I / 2) * t + x0);
        spawn.nStepX = Trunc(-(W + I) * t);
        spawn.nStartY = Trunc(y0 - (n - 1) * (H / 2 + I / 2) * c);
        spawn.nStepY = Trunc((H + I) * c);
    }
    AddOffsets(spawn);
    spawn.dVelX = -c * spawn.dSpeed;
    spawn.dVelY = -t * spawn.dSpeed;
}

// Stacks the objects upward from the shooter's bottom edge, just outside its left or right side.
// For vertical codes the direction picks the side, left for 0. Diagonal codes scale each axis of
// the speed by kHalfRoot.
void PlaceRowB(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& sh) {
    const Scroll sc = ScrollPos();
    const int* rc = sh.m_rcScreen;
    const int I = shot.m_nFormParam[0] * 16, W = spawn.nWidth, H = spawn.nHeight;
    const double s = spawn.dSpeed;
    const int code = spawn.nDir;
    spawn.nStartY = Trunc(sc.y) + rc[3] - H + 1;
    spawn.nStepX = 0;
    spawn.nStepY = -(H + I);
    bool left = TravelX(code) < 0;
    if (code == 6 || code == 7) left = sh.m_nDirection == 0;
    spawn.nStartX = left ? Trunc(rc[0] + sc.x + 1 - W) : Trunc(rc[2] + sc.x + 1);
    const double f = IsDiagonal(code) ? kHalfRoot * s : s;
    spawn.dVelX = TravelX(code) * f;
    spawn.dVelY = TravelY(code) * f;
    AddOffsets(spawn);
}

void PlaceRowBAngled(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& sh) {
    PlaceRowB(spawn, shot, sh);
    const int base = Aims(shot) ? AimAngle(spawn.nStartX + spawn.nWidth / 2, spawn.nStartY + spawn.nHeight / 2, sh,
                                           shot, spawn)
                                : ShotBaseAngle(spawn.nDir);
    VelocityByAngle(spawn, base + spawn.nAngle);
}

// One launch point shared by every object of a fan: beside the left or right edge and centred
// vertically, above or below and centred horizontally, or from DiagonalCentre for the diagonal
// codes.
void PlaceSpread(ShotSpawnParams& spawn, const cEdShot& /*shot*/, const cCharaBase& sh) {
    const Scroll sc = ScrollPos();
    const int* rc = sh.m_rcScreen;
    const int w = sh.m_nDrawWidth, h = sh.m_nDrawHeight, W = spawn.nWidth, H = spawn.nHeight;
    switch (spawn.nDir) {
    case 2:
    case 3:
        spawn.nStartX = spawn.nDir == 2 ? Trunc(sc.x) - W + 1 + rc[0] : Trunc(sc.x) + 1 + rc[2];
        spawn.nStartY = Trunc(sc.y) - H / 2 + h / 2 + rc[1];
        break;
    case 6:
    case 7:
        spawn.nStartX = Trunc(sc.x) - W / 2 + w / 2 + rc[0];
        spawn.nStartY = spawn.nDir == 6 ? Trunc(sc.y) - H + rc[1] : Trunc(sc.y) + 1 + rc[3];
        break;
    default:
        DiagonalCentre(spawn, sh, spawn.nStartX, spawn.nStartY);
        break;
    }
    AddOffsets(spawn);
}

// With position by angle, the launch point goes around the shooter at the final angle, through
// LaunchPointAtAngle.
void PlaceSpreadAngled(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& sh) {
    if (!shot.m_cPosByAngle) {
        PlaceSpread(spawn, shot, sh);
        return;
    }
    double cx = 0.0, cy = 0.0;
    ShooterCentre(spawn, sh, cx, cy);
    const int a = (Aims(shot) ? AimAngle(cx, cy, sh, shot, spawn) : ShotBaseAngle(spawn.nDir)) + spawn.nAngle;
    LaunchPointAtAngle(spawn, sh, a);
    AddOffsets(spawn);
}

// Centres the object's box on the shooter's centre, then shifts it by the launch offsets.
void PlaceAtCentre(ShotSpawnParams& spawn, const cEdShot& /*shot*/, const cCharaBase& sh) {
    const Scroll sc = ScrollPos();
    spawn.nStartX = Trunc(sh.m_rcScreen[0] + sh.m_nDrawWidth / 2 + sc.x - spawn.nWidth / 2) + spawn.nOffsetX;
    spawn.nStartY = Trunc(sh.m_rcScreen[1] + sh.m_nDrawHeight / 2 + sc.y - spawn.nHeight / 2) + spawn.nOffsetY;
}

// Lays a line of objects across the 640 by 480 screen, from the edge behind the travel, through
// the reference's centre line. The compatibility flag drops the gap between objects. The second
// parameter adds parallel columns, spaced G apart and centred on the line.
void PlaceLightning(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& /*sh*/, const cCharaBase& ref) {
    const Scroll sc = ScrollPos();
    const double k = kHalfRoot;
    const int I = SystemData.m_bCompat554 ? 0 : shot.m_nFormParam[0] * 16;
    const int m = shot.m_nFormParam[1];
    const int G = shot.m_nFormParam[2] * 16;
    const int Lr = ref.m_rcScreen[0], Tr = ref.m_rcScreen[1];
    const int wr = ref.m_nDrawWidth, hr = ref.m_nDrawHeight;
    const int W = spawn.nWidth, H = spawn.nHeight;
    const double s = spawn.dSpeed;
    const int code = spawn.nDir;
    const int dx = TravelX(code), dy = TravelY(code);
    if (!IsDiagonal(code)) {
        if (dx != 0) {
            spawn.nStartX = dx < 0 ? Trunc(sc.x + 640 - W) : Trunc(sc.x);
            spawn.nStartY = Trunc(sc.y) - H / 2 + hr / 2 + Tr;
            spawn.nStepX = dx * (W + I);
            spawn.nStepY = 0;
        } else {
            spawn.nStartX = Trunc(sc.x) - W / 2 + wr / 2 + Lr;
            spawn.nStartY = dy < 0 ? Trunc(sc.y + 480 - H) : Trunc(sc.y);
            spawn.nStepX = 0;
            spawn.nStepY = dy * (H + I);
        }
        spawn.dVelX = dx * s;
        spawn.dVelY = dy * s;
    } else {
        // Distances from the reference's centre to the edges behind the travel.
        const int cx = Lr + wr / 2, cy = Tr + hr / 2;
        // a and b are the reference centre's screen distances to the vertical and horizontal edges
        // behind the travel. The line starts where the diagonal through the centre meets the
        // nearer edge: moving right and down with a < b, it starts at the left edge, a dots above
        // the centre.
        const int a = dx < 0 ? 640 - cx : cx;
        const int b = dy < 0 ? 480 - cy : cy;
        if (a < b) {
            spawn.nStartX = dx < 0 ? Trunc(sc.x + 640 - W) : Trunc(sc.x);
            spawn.nStartY = dy < 0 ? Trunc(cy + sc.y + a - H) : Trunc(cy + sc.y - a);
        } else {
            spawn.nStartX = dx < 0 ? Trunc(cx + sc.x + b - W) : Trunc(cx + sc.x - b);
            spawn.nStartY = dy < 0 ? Trunc(sc.y + 480 - H) : Trunc(sc.y);
        }
        spawn.nStepX = dx * Trunc((W + I) * k);
        spawn.nStepY = dy * Trunc((H + I) * k);
        spawn.dVelX = dx * k * s;
        spawn.dVelY = dy * k * s;
    }
    // Cleared so that a single column steps only along the line.
    spawn.nStepX2 = spawn.nStepY2 = 0;
    if (m >= 2) {
        // Backs the first column up by half the spread: three columns 32 apart give back 32 and
        // offsets -32, 0 and 32; two give back 16 and offsets -16 and 16.
        const int back = (m - 1) / 2 * G + (m % 2 == 0 ? G / 2 : 0);
        if (!IsDiagonal(code)) {
            if (dx != 0) {
                spawn.nStepY2 = G;
                spawn.nStartY -= back;
            } else {
                spawn.nStepX2 = G;
                spawn.nStartX -= back;
            }
        } else {
            // Across the travel: (+, -) for 8 and 11, (+, +) for 9 and 10.
            const int sy = dx == dy ? -1 : 1;
            spawn.nStepX2 = Trunc(G * k);
            spawn.nStepY2 = sy * Trunc(G * k);
            spawn.nStartX = Trunc(spawn.nStartX - back * k);
            spawn.nStartY = Trunc(spawn.nStartY - sy * back * k);
        }
    }
    AddOffsets(spawn);
}

// Only the velocity turns by the angle; the placement stays as it is for the base direction.
void PlaceLightningAngled(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& sh, const cCharaBase& ref) {
    PlaceLightning(spawn, shot, sh, ref);
    VelocityByAngle(spawn, spawn.nAngle + ShotBaseAngle(spawn.nDir));
}

// A row whose objects all share one velocity; the angled placement is used when there is an angle
// or an aim.
void ShotPatternStraightA(cShotList& list, cCharaBase& sh, int kind, cEdShot& shot, ShotSpawnParams& spawn) {
    if (spawn.nAngle == 0 && !Aims(shot)) PlaceRowA(spawn, shot, sh);
    else PlaceRowAAngled(spawn, shot, sh);
    for (int i = 0; i < shot.m_cCount; ++i)
        Create(list, spawn, sh, kind, shot, spawn.nStartX + i * spawn.nStepX, spawn.nStartY + i * spawn.nStepY);
}

void ShotPatternStraightB(cShotList& list, cCharaBase& sh, int kind, cEdShot& shot, ShotSpawnParams& spawn) {
    if (spawn.nAngle == 0 && !Aims(shot)) PlaceRowB(spawn, shot, sh);
    else PlaceRowBAngled(spawn, shot, sh);
    for (int i = 0; i < shot.m_cCount; ++i)
        Create(list, spawn, sh, kind, shot, spawn.nStartX + i * spawn.nStepX, spawn.nStartY + i * spawn.nStepY);
}

// A fan from one point: n objects spaced by the first parameter in degrees, centred on the base
// angle plus the clone's angle. Four objects 10 apart get -15, -5, 5 and 15 from that centre;
// three get -10, 0 and 10.
void ShotPatternSpread(cShotList& list, cCharaBase& sh, int kind, cEdShot& shot, ShotSpawnParams& spawn) {
    if (spawn.nAngle == 0 && !Aims(shot)) PlaceSpread(spawn, shot, sh);
    else PlaceSpreadAngled(spawn, shot, sh);
    const double base =
        Aims(shot) ? AimAngle(spawn.nStartX + spawn.nWidth / 2, spawn.nStartY + spawn.nHeight / 2, sh, shot, spawn)
                   : ShotBaseAngle(spawn.nDir);
    const int n = shot.m_cCount;
    const int half = n / 2;
    const double d = n % 2 == 0 ? half - 0.5 : half;
    double a = base + spawn.nAngle - d * shot.m_nFormParam[0];
    for (int i = 0; i < n; ++i) {
        VelocityByAngle(spawn, a);
        Create(list, spawn, sh, kind, shot, spawn.nStartX, spawn.nStartY);
        a += shot.m_nFormParam[0];
    }
}

// Makes m_cCount objects along the line times the column count across it, and nothing without a
// reference.
void ShotPatternLightning(cShotList& list, cCharaBase& sh, int kind, cEdShot& shot, ShotSpawnParams& spawn) {
    const cCharaBase* ref = Reference(sh, shot);
    if (!ref) return;
    if (spawn.nAngle == 0) PlaceLightning(spawn, shot, sh, *ref);
    else PlaceLightningAngled(spawn, shot, sh, *ref);
    // A column count below 1 from data makes one column.
    const int columns = shot.m_nFormParam[1] < 1 ? 1 : shot.m_nFormParam[1];
    for (int i = 0; i < shot.m_cCount; ++i) {
        for (int j = 0; j < columns; ++j) {
            Create(list, spawn, sh, kind, shot, spawn.nStartX + i * spawn.nStepX + j * spawn.nStepX2,
                   spawn.nStartY + i * spawn.nStepY + j * spawn.nStepY2);
        }
    }
}

// Every object starts at the shooter's centre, with velocities spread evenly around the circle:
// four objects get a, a + 90, a + 180 and a + 270.
void ShotPatternExplosion(cShotList& list, cCharaBase& sh, int kind, cEdShot& shot, ShotSpawnParams& spawn) {
    const int n = shot.m_cCount;
    if (n < 1) return;
    PlaceAtCentre(spawn, shot, sh);
    double a = spawn.nAngle + ShotBaseAngle(spawn.nDir);
    for (int i = 0; i < n; ++i) {
        VelocityByAngle(spawn, a);
        Create(list, spawn, sh, kind, shot, spawn.nStartX, spawn.nStartY);
        a += 360.0 / n;
    }
}

// Places n objects on a circle of radius (first parameter times 16 dots) around the reference's
// centre, each moving inward: at angle 0 the object sits r to the right, and VelocityByAngle gives
// it -s along x.
void ShotPatternSurround(cShotList& list, cCharaBase& sh, int kind, cEdShot& shot, ShotSpawnParams& spawn) {
    const int n = shot.m_cCount;
    const cCharaBase* ref = Reference(sh, shot);
    if (!ref || n < 1) return;
    const Scroll sc = ScrollPos();
    const int x0 = Trunc(ref->m_rcScreen[0] + ref->m_nDrawWidth / 2 + sc.x - spawn.nWidth / 2 + spawn.nOffsetX);
    const int y0 = Trunc(ref->m_rcScreen[1] + ref->m_nDrawHeight / 2 + sc.y - spawn.nHeight / 2 + spawn.nOffsetY);
    const double r = shot.m_nFormParam[0] * 16;
    double a = spawn.nAngle + ShotBaseAngle(spawn.nDir);
    for (int i = 0; i < n; ++i) {
        const double rad = a * kDegToRad;
        VelocityByAngle(spawn, a);
        Create(list, spawn, sh, kind, shot, Trunc(std::cos(rad) * r + 0.5) + x0, Trunc(std::sin(rad) * r + 0.5) + y0);
        a += 360.0 / n;
    }
}

// Formation 0 to 5 picks the pattern; any other value makes nothing.
void RunFormation(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, ShotSpawnParams& spawn) {
    using Pattern = void (*)(cShotList&, cCharaBase&, int, cEdShot&, ShotSpawnParams&);
    static const Pattern table[] = {ShotPatternStraightA, ShotPatternStraightB, ShotPatternSpread,
                                    ShotPatternLightning, ShotPatternExplosion, ShotPatternSurround};
    const int f = shot.m_cFormation;
    if (f < 0 || f >= static_cast<int>(std::size(table))) return;
    table[f](list, shooter, kind, shot, spawn);
}

// An enlargement below 1 counts as 1, and each step of enlargement adds 16 dots to the box.
// Characters with m_nControlledBy 1 get fresh screen rects first, because every placement reads
// them. One formation then runs for each of the m_cCloneCount + 1 clones, each adding its clone
// step: a speed of 25 with a clone step of 5 gives 2.5, 3.0 and 3.5 dots per frame.
void SpawnShots(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, int inputDir) {
    ShotSpawnParams spawn;
    const int giant = shot.m_cGiant < 1 ? 1 : shot.m_cGiant;
    spawn.nWidth = spawn.nHeight = 16 * giant;
    spawn.nDir = ShotDirection(shot.m_cDir, shooter.m_nDirection, inputDir);

    if (shooter.m_nControlledBy == 1) shooter.UpdateScreenRect();
    const auto refresh = [&](int slot) {
        cCharaBase* t = SlotTarget(shooter, slot);
        if (t && t->m_nControlledBy == 1) t->UpdateScreenRect();
    };
    refresh(shot.m_cAimTargetNo);
    // Skips refreshing the same slot twice.
    if (shot.m_cMoveTarget != shot.m_cAimTargetNo) refresh(shot.m_cMoveTarget);

    const double baseSpeed = shot.m_nSpeed * 0.1, speedStep = shot.m_nSpeedClone * 0.1;
    // Mirrors the angle to 360 - a when mirroring is set and the direction is 1, then adds a
    // random spread from GetRandom(-d, d).
    const auto angleOf = [&](int raw) {
        int a = raw;
        if (shot.m_cMirrorRot && shooter.m_nDirection == 1) a = 360 - a;
        const int d = shot.m_nSpreadAngle;
        if (d != 0) a += GetRandom(-d, d);
        return a;
    };
    // Clone 0's angle, drawn once before the loop; each later clone draws its own random spread.
    const int first = angleOf(shot.m_nAngleOffset);
    for (int i = 0; i <= shot.m_cCloneCount; ++i) {
        spawn.nClone = static_cast<std::int16_t>(i);
        spawn.dSpeed = baseSpeed + i * speedStep;
        spawn.nAngle = i == 0 ? first : angleOf(shot.m_nAngleOffsetClone * i + shot.m_nAngleOffset);
        spawn.nRange = shot.m_nRange + i * shot.m_nRangeClone;
        spawn.nLife = shot.m_nLife + i * shot.m_nLifeClone;
        // The offsets are truncated toward zero before any placement uses them.
        spawn.nOffsetX = Trunc(LaunchOffsetX(shot, i, shooter.m_nDirection));
        spawn.nOffsetY = Trunc(LaunchOffsetY(shot, i, shooter.m_nDirection));
        RunFormation(list, shooter, kind, shot, spawn);
    }
}
