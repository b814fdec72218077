// One frame of a message window: its timer, the re-expansion of its codes,
// its place on the screen and its picture.
#include <climits>
#include <iterator>

#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/chara_draw.h"
#include "game/world/message_window.h"
#include "game/world/shot.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

// Index of the UserSurfaces picture that holds the extra-life symbol, read at row 48.
constexpr int kAccessoryPicture = 50;

// A sum of whole numbers held to the int32 range.
std::int32_t Whole(long long v) {
    // Clamps instead of wrapping: INT_MAX + 5 as a long long gives INT_MAX.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<std::int32_t>(v);
}

// Modes 0, 7 and 8 place the window in screen terms. The latch in Place treats every other mode as
// following the stage.
bool ScreenPositionMode(int mode) { return mode == 0 || mode == 7 || mode == 8; }

}  // namespace

bool cMessageWindow::Place(int& x, int& y, bool& gone) {
    const cWorldStage& stage = StageOrEmpty();
    const double scrollX = stage.m_ScrollX.m_dPos;
    const double scrollY = stage.m_ScrollY.m_dPos;
    // Every sum runs in long long and goes through Whole, so large offsets clamp instead of
    // overflowing.
    const long long w = m_nWidth, h = m_nHeight;
    const long long dx = m_nOffsetX, dy = m_nOffsetY;
    const long long X = m_nPosX, Y = m_nPosY;
    const long long bx = stage.m_ScrollX.m_nBlockOrigin, by = stage.m_ScrollY.m_nBlockOrigin;
    const int mode = m_nPositionMode;
    switch (mode) {
    case 0:
        // Mode 0 centres the window on (320, 240) plus the offset. Example: a 100x40 window with
        // no offset lands at (270, 220).
        x = Whole(dx - (w >> 1) + 320);
        y = Whole(dy - (h >> 1) + 240);
        break;
    case 1: case 2: case 3: case 4: case 5: case 6: {
        const cCharaBase* anchor = FindCharaByKey(m_nAnchor);
        // A vanished anchor sets gone, and Draw closes only a text window for it.
        if (!anchor) {
            gone = true;
            return false;
        }
        const long long sx = TruncInt(anchor->m_dX - TruncInt(scrollX));
        const long long sy = TruncInt(anchor->m_dY - TruncInt(scrollY));
        const long long ox = anchor->m_nDrawOffsetX, oy = anchor->m_nDrawOffsetY;
        const long long ow = anchor->m_nDrawWidth, oh = anchor->m_nDrawHeight;
        // The window is centred horizontally on the anchor's drawn box. Modes 1 and 4 sit above
        // the box, 2 and 5 one dot below it, and 3 and 6 centred on it vertically.
        x = Whole(sx + (ow >> 1) - ox - (w >> 1) + dx);
        if (mode == 1 || mode == 4) y = Whole(sy - oy - h + dy);
        else if (mode == 2 || mode == 5) y = Whole(sy - oy + oh + 1 + dy);
        else y = Whole(sy - oy + (oh >> 1) - (h >> 1) + dy);
        break;
    }
    case 7:
        if (m_nUnit == 0) {
            // Unit 0 counts 32-dot blocks: block 3 with offset 5 gives 101. A unit other than 0 or
            // 1 skips drawing this frame.
            x = Whole(X * 32 + dx);
            y = Whole(Y * 32 + dy);
        } else if (m_nUnit == 1) {
            x = Whole(X + dx);
            y = Whole(Y + dy);
        } else {
            return false;
        }
        break;
    case 8:
        if (m_nUnit == 0) {
            // Mode 8 centres on the point, and for blocks on the block's middle, hence the +16.
            x = Whole(X * 32 - (w >> 1) + dx + 16);
            y = Whole(Y * 32 - (h >> 1) + dy + 16);
        } else if (m_nUnit == 1) {
            x = Whole(X - (w >> 1) + dx);
            y = Whole(Y - (h >> 1) + dy);
        } else {
            return false;
        }
        break;
    case 9: case 10: {
        long long ax, ay;
        if (m_nUnit == 0) {
            // Modes 9 and 10 add the scroll's block origin and then subtract the scroll position.
            // Mode 10 then centres the window like mode 8.
            ax = (X + bx) * 32 + dx;
            ay = (Y + by) * 32 + dy;
        } else if (m_nUnit == 1) {
            ax = bx * 32 + X + dx;
            ay = by * 32 + Y + dy;
        } else {
            return false;
        }
        if (mode == 10) {
            ax -= w >> 1;
            ay -= h >> 1;
            if (m_nUnit == 0) {
                ax += 16;
                ay += 16;
            }
        }
        x = TruncInt(static_cast<double>(ax) - scrollX);
        y = TruncInt(static_cast<double>(ay) - scrollY);
        break;
    }
    default: return false;
    }

    // Screen positions stay at their place in the stage unless fixed on the
    // screen; stage positions stay on the screen only when fixed.
    if (ScreenPositionMode(mode) != (m_bFixedOnScreen != 0)) {
        const bool world = ScreenPositionMode(mode);
        // The first placed frame latches the position. A screen mode stores the stage position
        // (rounded by adding the scroll and 0.5), and a stage mode stores the screen position.
        // Later frames convert back. Example: scroll 100.3 and x 50 latch 150; at scroll 110, x
        // becomes TruncInt(150 - 109.5) = 40.
        if (!m_bLatched) {
            m_nLatchedX = world ? TruncInt(scrollX + 0.5 + x) : x;
            m_nLatchedY = world ? TruncInt(scrollY + 0.5 + y) : y;
            m_bLatched = 1;
        } else if (world) {
            x = TruncInt(m_nLatchedX - (scrollX - 0.5));
            y = TruncInt(m_nLatchedY - (scrollY - 0.5));
        } else {
            x = m_nLatchedX;
            y = m_nLatchedY;
        }
    }

    // Holds x at 0 or more and y at 20 or more. Near the right or bottom edge the window is moved
    // to end at 640 or 480: w 100 at x 560 gives 540.
    if (m_bKeepOnScreen) {
        if (x < 0) x = 0;
        else if (static_cast<long long>(x) + w >= 639) x = Whole(640 - w);
        if (y < 20) y = 20;
        else if (static_cast<long long>(y) + h >= 479) y = Whole(480 - h);
    }
    return true;
}

// Frees the surface and returns 1, which tells Draw's caller the window has closed.
int cMessageWindow::Close() {
    RemoveSurface();
    return 1;
}

int cMessageWindow::Draw(DDSURFACEDATA* target, int frozen) {
    // The timer counts on frames that advance the game, or on every frame for a window that pauses
    // the game. Example: with frames 3 the window is drawn three times and closes on the fourth
    // call.
    if (m_nDisplayMode == kTimed && (m_bPausesGame || !frozen)) {
        if (m_nFrames <= 0) {
            m_nFrames = -1;
            return Close();
        }
        --m_nFrames;
    }
    // A wait window only runs its timer and never draws.
    if (m_nKind == kWait) return 0;

    // Re-expansion runs once every m_nUpdateInterval play frames. The text is measured and redrawn
    // only when the expanded text changed.
    if (m_nKind == kText && m_bAutoUpdate && m_nUpdateInterval != 0 && m_bShowCodes &&
        StageOrEmpty().PlayFrameCount() % static_cast<long long>(m_nUpdateInterval) == 0) {
        std::string text = m_sSourceText;
        ExpandMessageText(text);
        if (text != m_sText) {
            m_sText = text;
            const int oldWidth = m_nWidth, oldHeight = m_nHeight;
            MeasureMessageText(&m_nWidth, &m_nHeight, m_sText.c_str());
            if ((m_nWidth != oldWidth || m_nHeight != oldHeight) && m_lpSurface) {
                int position = 0;
                auto it = Off_Msg.begin();
                // Finds the surface's index so the resized surface takes the same place in
                // Off_Msg.
                for (; it != Off_Msg.end() && &*it != m_lpSurface; ++it) ++position;
                if (it != Off_Msg.end()) {
                    RemoveSurface();
                    CreateSurfaceAt(position);
                }
            }
            RenderText(m_lpSurface);
        }
    }

    int x = 0, y = 0;
    bool gone = false;
    // A false result without gone just skips this frame.
    if (!Place(x, y, gone)) return gone && m_nKind == kText ? Close() : 0;

    if (m_nKind == kText) {
        // A surface flagged lost gets its text drawn again before it is shown.
        if (m_lpSurface && m_lpSurface->bLost) {
            RenderText(m_lpSurface);
            m_lpSurface->bLost = 0;
        }
        if (m_sText.empty()) return 0;
        // Draws 1 to 9 show only the frame, growing from scale 0.1 to 0.9 about the window's
        // centre. Text appears from the 10th draw. Example: width 100 at scale 0.5 draws a frame
        // 50 wide starting 25 dots in.
        if (m_bOpening) {
            m_dOpening += 1.0;
            const double scale = m_dOpening * 0.1;
            if (m_dOpening < 10.0) {
                Font* font = GameFonts[1];
                if (m_bFramed && font) {
                    const int hw = m_nWidth >> 1, hh = m_nHeight >> 1;
                    font->DrawWindow(target, TruncInt(x + hw - hw * scale), TruncInt(y + hh - hh * scale),
                                     TruncInt(m_nWidth * scale), TruncInt(m_nHeight * scale));
                }
                return 0;
            }
        }
        if (m_lpSurface) DDBlt(target, x, y, m_lpSurface->nWidth, m_lpSurface->nHeight, m_lpSurface, 0, 0, 1);
        return 0;
    }

    // Graphic and extra-life windows rise a quarter dot per frame below 30: frames 30 gives 0 and
    // frames 10 gives 5. Only timed windows count m_nFrames down.
    const int rise = Whole((30 - static_cast<long long>(m_nFrames)) >> 2);
    if (m_nKind == kGraphic)
        DrawGraphicCell(target, x, Whole(static_cast<long long>(y) - rise), m_nGraphicKind, m_nGraphicCell,
                        m_nGraphicOption);
    else if (m_nKind == kExtraLife)
        DDBlt(target, x, Whole(static_cast<long long>(y) - rise), 16, 16, &UserSurfaces[kAccessoryPicture], 0, 48,
              1);
    return 0;
}
