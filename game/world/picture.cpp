/*
 * Places and draws a picture shown by a command. The constructor fixes the scaled size. Each Draw
 * first counts down a timed display, then ScreenPosition turns the placement into screen dots: the
 * screen centre, screen or stage coordinates in dots or 32-dot blocks, or a followed character.
 * The picture is blitted stretched when its scale was not 100. ScreenPosition keeps state across
 * calls, namely the followed character's last centre and a position latched on the first call.
 */
#include "game/world/picture.h"

#include <cmath>

#include "engine/render/blit.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/shot.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

// The bitmap size at the scale in percent, halves away from zero.
std::int32_t ScaledSize(int size, int scale) {
    // Example: 33 dots at 150 percent is 49.5, which rounds to 50.
    return TruncInt(std::round(static_cast<double>(size) * scale / 100.0));
}

}  // namespace

cPicture::cPicture(int picture, int placement, int unit, int x, int y, int offsetX, int offsetY, int bitmapWidth,
                   int bitmapHeight, int screenFollow, int layer, int scale, int timeKind, int frames, int pause,
                   int followKey, int useId, int id)
    : m_nPicture(picture), m_nPlacement(placement), m_nUnit(unit), m_nX(x), m_nY(y), m_nOffsetX(offsetX),
      m_nOffsetY(offsetY), m_nWidth(ScaledSize(bitmapWidth, scale)), m_nHeight(ScaledSize(bitmapHeight, scale)),
      m_bScaled(scale != 100 ? 1 : 0), m_nLayer(layer), m_nTimeKind(timeKind), m_nFrames(frames), m_bPause(pause),
      m_nFollowKey(followKey), m_bScreenFollow(screenFollow), m_bUseId(useId), m_nId(id) {}

void cPicture::GetPosition(std::int32_t& outX, std::int32_t& outY) {
    // Other placements leave the outputs as passed.
    if (m_nPlacement != kPlaceChara && m_nPlacement != kPlacePlayer) return;
    // When the followed character is gone, the last recorded centre is used, so the picture stays
    // where the character was last seen.
    if (const cCharaBase* c = FindCharaByKey(m_nFollowKey)) {
        m_dLastCentreX = c->m_dX + c->m_nWidth / 2;
        m_dLastCentreY = c->m_dY + c->m_nHeight / 2;
    }
    // Example: a character at x 100 with width 32 has centre 116. A picture of width 40 then
    // starts at 96, and an offset of 4 gives 100.
    outX = TruncInt(TruncInt(m_dLastCentreX - m_nWidth / 2.0) + static_cast<double>(m_nOffsetX));
    outY = TruncInt(TruncInt(m_dLastCentreY - m_nHeight / 2.0) + static_cast<double>(m_nOffsetY));
}

void cPicture::ScreenPosition(std::int32_t& outX, std::int32_t& outY) {
    const cWorldStage& stage = StageOrEmpty();
    const double sx = stage.m_ScrollX.m_dPos, sy = stage.m_ScrollY.m_dPos;
    const double ox = stage.m_ScrollX.m_nBlockOrigin, oy = stage.m_ScrollY.m_nBlockOrigin;
    // The halving is a shift, so odd sizes lose a dot: width 41 gives 20.
    const double halfW = m_nWidth >> 1, halfH = m_nHeight >> 1;
    const double X = m_nX, Y = m_nY, offX = m_nOffsetX, offY = m_nOffsetY;
    const bool blocks = m_nUnit == 0;
    double x = 0, y = 0;
    switch (m_nPlacement) {
    case kPlaceScreenCentre:
        x = 320 + offX - halfW;
        y = 240 + offY - halfH;
        break;
    case kPlaceChara:
    case kPlacePlayer: {
        std::int32_t px = m_nX, py = m_nY;
        // Without the compatibility flag, the stored m_nX and m_nY are used as stage dots.
        if (SystemData.m_bCompat817To832) GetPosition(px, py);
        x = static_cast<double>(px) - TruncInt(sx);
        y = static_cast<double>(py) - TruncInt(sy);
        break;
    }
    case kPlaceScreenTopLeft:
        // Block units are multiplied by 32 dots, and the centred forms add 16 to reach the middle
        // of the block.
        x = blocks ? X * 32 + offX : X + offX;
        y = blocks ? Y * 32 + offY : Y + offY;
        break;
    case kPlaceScreenCentred:
        x = blocks ? X * 32 - halfW + offX + 16 : X + offX - halfW;
        y = blocks ? Y * 32 - halfH + offY + 16 : Y + offY - halfH;
        break;
    case kPlaceStageTopLeft:
        // Stage placements add the scroll's block origin and subtract the scroll position.
        // Example: X of 2 blocks, origin 0 and scroll 10.5 give 53.5, truncated to 53.
        x = std::trunc(blocks ? (X + ox) * 32 + offX - sx : ox * 32 + offX + X - sx);
        y = std::trunc(blocks ? (Y + oy) * 32 + offY - sy : oy * 32 + offY + Y - sy);
        break;
    case kPlaceStageCentred:
        x = std::trunc(blocks ? (X + ox) * 32 - halfW + offX + 16 - sx : ox * 32 - halfW + offX + X - sx);
        y = std::trunc(blocks ? (Y + oy) * 32 - halfH + offY + 16 - sy : oy * 32 - halfH + offY + Y - sy);
        break;
    default: break;
    }
    outX = TruncInt(x);
    outY = TruncInt(y);

    const bool onScreen = m_nPlacement == kPlaceScreenCentre || m_nPlacement == kPlaceScreenTopLeft ||
                          m_nPlacement == kPlaceScreenCentred;
    if (onScreen) {
        // Without the screen-follow option the picture stays where it
        // appeared in the stage.
        if (m_bScreenFollow) return;
        if (!m_bFixed) {
            // The first call turns the screen position into stage dots: scroll 100 and x 50 give
            // 150. Later, at scroll 120, the picture is placed at 150 - 119.5 = 30.5, drawn at 30,
            // so it moves with the stage.
            m_nFixedX = TruncInt(sx + 0.5 + outX);
            m_nFixedY = TruncInt(sy + 0.5 + outY);
            m_bFixed = 1;
            return;
        }
        outX = TruncInt(m_nFixedX - (sx - 0.5));
        outY = TruncInt(m_nFixedY - (sy - 0.5));
        return;
    }
    // Stage positions: with the option the picture keeps its first screen
    // position.
    if (!m_bScreenFollow) return;
    if (!m_bFixed) {
        m_nFixedX = outX;
        m_nFixedY = outY;
        m_bFixed = 1;
        return;
    }
    outX = m_nFixedX;
    outY = m_nFixedY;
}

int cPicture::Draw(DDSURFACEDATA* surface, DDSURFACEDATA* bitmap, int frozen) {
    // The countdown runs when the pause flag is set or the game is not frozen. With N frames the
    // picture is drawn N times, and the next call returns 1 without drawing; a negative count
    // returns 1 at once.
    if (m_nTimeKind == kShowForTime && (m_bPause || !frozen)) {
        if (m_nFrames < 0 || --m_nFrames < 0) return 1;
    }
    std::int32_t x = 0, y = 0;
    ScreenPosition(x, y);
    // The position is computed before the surface check, so the latch still happens when nothing
    // can be drawn.
    if (!surface || !bitmap) return 0;
    if (m_bScaled)
        DDStretchBlt(surface, x, y, m_nWidth, m_nHeight, bitmap, 0, 0, bitmap->nWidth, bitmap->nHeight, 1);
    else
        DDBlt(surface, x, y, m_nWidth, m_nHeight, bitmap, 0, 0, 1);
    return 0;
}
