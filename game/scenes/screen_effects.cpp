/*
 * Draws the active screen effect over the finished back buffer and moves it forward.
 * DrawScreenEffect looks up the effect's database record by its number, caches the record in the
 * state, and dispatches on the record's kind to a handler in ScreenEffectHandlers. Most handlers
 * copy the frame to a work surface, clear the back buffer and draw the copy back transformed, with
 * the alpha operation disabled. Unless the effect is frozen, they then call Advance on the state,
 * which moves m_dCurrent from a start value to an end value and reports the end. Params 0 is the
 * time T in tenths of a second, P1 and P2 usually give the range, and P3 and P4 are kind-specific.
 */
#include "game/scenes/screen_effects.h"

#include <cmath>
#include <utility>

#include "engine/core/checked_access.h"
#include "engine/render/blit.h"
#include "engine/render/blur_effects.h"
#include "engine/render/colour_blits.h"
#include "engine/render/fill.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "game/records/database.h"
#include "game/state/game_objects.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr DWORD kClearColour = 16;

DDSURFACEDATA* Back() { return &BackBuffer; }
DDSURFACEDATA* Work(int number) { return &UserSurfaces[number]; }
// Surface 70 when lpDTCon is set, 71 otherwise.
DDSURFACEDATA* ZoomWork() { return &UserSurfaces[lpDTCon ? 70 : 71]; }

const std::int32_t* Params(const cScreenEffectView& v) { return v.state->m_pRecord->m_nParam; }
// The running time T in tenths of a second; never 0 as a divisor.
int Time(const cScreenEffectView& v) { return Params(v)[0] > 0 ? Params(v)[0] : 1; }

void CopyFrame(DDSURFACEDATA* work) { DDBlt(work, 0, 0, kW, kH, Back(), 0, 0, 0); }
void ClearFrame() { DDFillRect(Back(), 0, 0, kW, kH, kClearColour); }

// Copies the frame to the work surface, clears (unless told not to), draws
// it back transformed with the alpha operation off, then advances.
template <typename Draw>
int Transform(cScreenEffectView& v, int frozen, DDSURFACEDATA* work, bool clear, Draw draw, double from,
              double to) {
    // The copy must come before the clear, which would otherwise wipe the source.
    CopyFrame(work);
    if (clear) ClearFrame();
    DDSetAlphaOp(D3DTOP_DISABLE);
    draw();
    DDResetAlphaOp();
    // A frozen effect is drawn at its current value without advancing, and it never ends.
    if (frozen) return 0;
    return v.state->Advance(from, to, v.state->m_dStep);
}

// From, to of the kinds that run from P1 to P2.
double P1(const cScreenEffectView& v) { return Params(v)[1]; }
double P2(const cScreenEffectView& v) { return Params(v)[2]; }

// Switches the virtual back buffer off when one is active; it reports the effect as still running.
int None(cScreenEffectView&, int) {
    if (lpDTCon && lpDTCon->bVirtual) DDSetVirBackBuffer(0);
    return 0;
}

// The offset moves linearly from (P1, P2) to (P3, P4) while m_dCurrent goes from 0 to T. With P1
// 0, P3 100, T 50 and current 25, counter A becomes 50. The drawn offset is the one computed the
// frame before.
int Move(cScreenEffectView& v, int frozen) {
    cScrEffectState& s = *v.state;
    const std::int32_t* p = Params(v);
    const int T = Time(v);
    CopyFrame(Work(68));
    ClearFrame();
    DDSetAlphaOp(D3DTOP_DISABLE);
    DDBlt(Back(), s.m_nCounterA, s.m_nCounterB, kW, kH, Work(68), 0, 0, 0);
    DDResetAlphaOp();
    if (frozen) return 0;
    // The offsets drawn by the next frame.
    s.m_nCounterA = static_cast<int>(static_cast<double>(p[3] - p[1]) / T * s.m_dCurrent + p[1]);
    s.m_nCounterB = static_cast<int>(s.m_dCurrent * (p[4] - p[2]) / T + p[2]);
    return s.Advance(0, T, s.m_dStep);
}

// The shake offset's step: the amplitude P1 travelled four times per swing,
// P2 swings in T tenths.
void ShakeStep(cScreenEffectView& v) {
    cScrEffectState& s = *v.state;
    const std::int32_t* p = Params(v);
    const double c = 4.0 * p[1] * p[2] / (6.0 * Time(v));
    if (s.m_nCounterB == 1) {
        s.m_dSecond -= c;
        if (s.m_dSecond <= -p[1]) {
            s.m_dSecond = -p[1];
            s.m_nCounterB = 0;
        }
    } else {
        s.m_dSecond += c;
        if (s.m_dSecond >= p[1]) {
            s.m_dSecond = p[1];
            s.m_nCounterB = 1;
        }
    }
}

int ShakeX(cScreenEffectView& v, int frozen) {
    cScrEffectState& s = *v.state;
    CopyFrame(Work(68));
    const int offset = static_cast<int>(s.m_dSecond);
    // Only the strip the shifted copy leaves uncovered is cleared. At offset -5, that is the 6
    // columns starting at 635.
    if (s.m_dSecond > 0) DDFillRect(Back(), 0, 0, offset + 1, kH, kClearColour);
    else if (s.m_dSecond < 0) DDFillRect(Back(), kW + offset, 0, 1 - offset, kH, kClearColour);
    DDSetAlphaOp(D3DTOP_DISABLE);
    DDBlt(Back(), offset, 0, kW, kH, Work(68), 0, 0, 0);
    DDResetAlphaOp();
    if (frozen) return 0;
    ShakeStep(v);
    return s.Advance(0, Time(v), s.m_dStep);
}

int ShakeY(cScreenEffectView& v, int frozen) {
    cScrEffectState& s = *v.state;
    CopyFrame(Work(68));
    ClearFrame();
    DDSetAlphaOp(D3DTOP_DISABLE);
    DDBlt(Back(), 0, static_cast<int>(s.m_dSecond), kW, kH, Work(68), 0, 0, 0);
    DDResetAlphaOp();
    if (frozen) return 0;
    ShakeStep(v);
    return s.Advance(0, Time(v), s.m_dStep);
}

// 0 for a band count of 0 or less. 640 split into 3 bands gives strips of 214.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

int Split(cScreenEffectView& v, int frozen, bool columns) {
    const int bands = Params(v)[3];
    // columns true divides the width, so SplitY splits the width and SplitX splits the height. 4
    // bands of the height give strips of 120.
    const int strip = columns ? CeilDiv(kW, bands) : CeilDiv(kH, bands);
    const int shift = static_cast<int>(v.state->m_dCurrent);
    return Transform(v, frozen, Work(68), true,
                     [&] { DDBltSplit(Back(), 0, 0, kW, kH, strip, shift, Work(68), 0, 0, 0, columns ? 1 : 0); },
                     P1(v), P2(v));
}
int SplitX(cScreenEffectView& v, int frozen) { return Split(v, frozen, false); }
int SplitY(cScreenEffectView& v, int frozen) { return Split(v, frozen, true); }

int Wave(cScreenEffectView& v, int frozen, bool columns) {
    cScrEffectState& s = *v.state;
    const std::int32_t* p = Params(v);
    const double width = s.m_dCurrent;
    const int phase = s.m_nCounterA;
    CopyFrame(Work(68));
    ClearFrame();
    DDSetAlphaOp(D3DTOP_DISABLE);
    DDBltWave(Back(), 0, 0, kW, kH, p[3], width, phase, p[4], Work(68), 0, 0, 0, columns ? 1 : 0);
    DDResetAlphaOp();
    if (frozen) return 0;
    // The phase steps once per frame and wraps at 360, while the width m_dCurrent runs from P1 to
    // P2.
    if (++s.m_nCounterA >= 360) s.m_nCounterA = 0;
    return s.Advance(P1(v), P2(v), s.m_dStep);
}
int WaveX(cScreenEffectView& v, int frozen) { return Wave(v, frozen, false); }
int WaveY(cScreenEffectView& v, int frozen) { return Wave(v, frozen, true); }

int Blink(cScreenEffectView& v, int frozen) {
    cScrEffectState& s = *v.state;
    // Backgrounds are drawn over the frame while counter B is 0. Counter B flips each time counter
    // A reaches P1, and counter A only counts when not frozen.
    if (s.m_nCounterB == 0 && v.drawBackgrounds) v.drawBackgrounds();
    if (s.m_nCounterA >= Params(v)[1]) {
        s.m_nCounterA = 0;
        s.m_nCounterB = s.m_nCounterB ? 0 : 1;
    }
    if (frozen) return 0;
    ++s.m_nCounterA;
    return s.Advance(0, Time(v), s.m_dStep);
}

int Rotate(cScreenEffectView& v, int frozen) {
    // The angle is truncated to a whole number before the rotation about the screen centre.
    const double angle = static_cast<int>(v.state->m_dCurrent);
    return Transform(v, frozen, Work(69), true,
                     [&] { DDBltRotate(Back(), 320, 240, kW, kH, 320, 240, angle, Work(69), 0, 0, 0); }, P1(v),
                     P2(v));
}

int Circle(cScreenEffectView& v, int frozen) {
    const int cx = v.playerX, cy = v.playerY;
    // For each axis, the larger distance from the player to a screen edge. A player at x 100 gives
    // 540.
    const int hw = cx >= 320 ? cx : kW - cx, hh = cy >= 240 ? cy : kH - cy;
    const int radius = static_cast<int>(v.state->m_dCurrent);
    const int strip = Params(v)[3];
    return Transform(v, frozen, Work(68), true,
                     [&] { DDBltCircle(Back(), cx, cy, hw, hh, radius, strip, Work(68), cx, cy, 0); }, P1(v),
                     P2(v));
}

int Zoom(cScreenEffectView& v, int frozen) {
    DDSURFACEDATA* work = ZoomWork();
    // f is the zoom factor, with 640 standing for 1. At f ≥ 1, a 640/f by 480/f region around the
    // player is stretched over the screen, kept inside it. Current 1280 gives f 2 and a 320 by 240
    // region; a player at x 600 first gives x 440, which is pulled back to 320.
    const double f = v.state->m_dCurrent / 640.0;
    if (f >= 1) {
        const double w = 640.0 / f, h = 480.0 / f;
        int x = static_cast<int>(v.playerX - w / 2);
        if (x + static_cast<int>(w) > 639) x = static_cast<int>(640 - w);
        if (x < 0) x = 0;
        int y = static_cast<int>(v.playerY - h / 2);
        if (y + static_cast<int>(h) > 479) y = static_cast<int>(480 - h);
        if (y < 0) y = 0;
        // No clear is needed, because the stretch covers the whole back buffer.
        return Transform(v, frozen, work, false,
                         [&] {
                             DDStretchBlt(Back(), 0, 0, kW, kH, work, x, y, static_cast<int>(w),
                                          static_cast<int>(h), 0);
                         },
                         P1(v), P2(v));
    }
    // Below 1, the whole frame shrinks about the centre on a cleared screen. Current 320 gives 320
    // by 240 at (160, 120).
    const int w = static_cast<int>(640 * f), h = static_cast<int>(480 * f);
    return Transform(v, frozen, work, true,
                     [&] { DDStretchBlt(Back(), (kW - w) / 2, (kH - h) / 2, w, h, work, 0, 0, kW, kH, 0); }, P1(v),
                     P2(v));
}

int Lens(cScreenEffectView& v, int frozen) {
    const std::int32_t* p = Params(v);
    const int cx = v.playerX + p[3], cy = v.playerY + p[4];
    // The lens centre is the player's position shifted by P3 and P4. The radius is √2 times the
    // larger half extent, so the lens reaches every corner. A centre at (320, 240) gives a radius
    // of 452.
    const int far = std::max(cx >= 320 ? cx : kW - cx, cy >= 240 ? cy : kH - cy);
    const int radius = static_cast<int>(std::sqrt(2.0) * far);
    // The cleared work area is twice as wide at 16 bits per pixel.
    const int side = DDSet.nBpp == 16 ? 4 * radius : 2 * radius;
    DDFillRect(Work(69), 0, 0, side, side, 0);
    const int distance = static_cast<int>(v.state->m_dCurrent);
    return Transform(v, frozen, Work(69), true,
                     [&] { DDBltLens(Back(), cx, cy, radius, distance, Work(69), cx, cy, 0, 0); }, P1(v), P2(v));
}

int Mosaic(cScreenEffectView& v, int frozen) {
    const int size = static_cast<int>(v.state->m_dCurrent);
    return Transform(v, frozen, Work(69), true,
                     [&] { DDBltMosaic(Back(), 0, 0, kW, kH, size, Work(69), 0, 0, 0); }, P1(v), P2(v));
}

}  // namespace

// The position in the table is the effect kind, 0 to 13.
const ScreenEffectHandler ScreenEffectHandlers[kScreenEffectKinds] = {
    None, Move, ShakeX, ShakeY, SplitX, SplitY, WaveX, WaveY, Blink, Rotate, Circle, Zoom, Lens, Mosaic};

void DrawScreenEffect(cScreenEffectView& view, int frozen) {
    cScrEffectState* s = view.state;
    // Number 0 means no effect is active.
    if (!s || s->m_nNumber == 0) return;
    const cEdScrEffect& entry = VectorAt(Database.m_vScrEffect, s->m_nNumber);
    // The record is looked up once and kept in the state for later frames.
    if (!s->m_pRecord) s->m_pRecord = const_cast<cEdScrEffect*>(&entry);
    const int kind = entry.m_nKind;
    // A kind outside the table has nothing to draw: the effect ends.
    const int ended = kind >= 0 && kind < kScreenEffectKinds ? ScreenEffectHandlers[kind](view, frozen) : 1;
    if (ended) {
        s->m_nNumber = 0;
        DDSetVirBackBuffer(0);
    }
}
