// A picture of the database shown on the screen or in the stage by the
// picture command: seven placements, following a character or fixed, kept
// on the screen or in the stage, with an ID and a display time.
#pragma once

#include <cstdint>

struct DDSURFACEDATA;

// Placements of pictures and effects.
enum : std::int32_t {
    kPlaceScreenCentre = 0,
    kPlaceChara = 1,
    kPlacePlayer = 2,
    kPlaceScreenTopLeft = 3,
    kPlaceScreenCentred = 4,
    kPlaceStageTopLeft = 5,
    kPlaceStageCentred = 6,
};

// Display times of messages and pictures.
enum : std::int32_t { kShowUntilKey = 0, kShowUntilStageEnd = 1, kShowForTime = 2 };

class cPicture {
public:
    std::int32_t m_nPicture = 0;
    std::int32_t m_nPlacement = 0;
    std::int32_t m_nUnit = 0;  // 0 blocks, 1 dots
    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::int32_t m_nOffsetX = 0;
    std::int32_t m_nOffsetY = 0;
    std::int32_t m_nWidth = 0;  // drawn size, dots
    std::int32_t m_nHeight = 0;
    std::int32_t m_bScaled = 0;
    std::int32_t m_nLayer = 0;  // 1 drawn after the characters, 0 behind the blocks
    std::int32_t m_nTimeKind = 0;
    std::int32_t m_nFrames = 0;  // frames left with kShowForTime
    std::int32_t m_bPause = 0;   // the time also runs on a frozen frame
    std::int32_t m_nFollowKey = 0;
    std::int32_t m_bScreenFollow = 0;
    std::int32_t m_bFixed = 0;
    std::int32_t m_nFixedX = 0;
    std::int32_t m_nFixedY = 0;
    std::int32_t m_bUseId = 0;
    std::int32_t m_nId = 0;
    double m_dLastCentreX = 0.0;
    double m_dLastCentreY = 0.0;
    // The picture's bitmap, owned by Off_Picture.
    DDSURFACEDATA* m_pSurface = nullptr;

    cPicture() = default;
    cPicture(int picture, int placement, int unit, int x, int y, int offsetX, int offsetY, int bitmapWidth,
             int bitmapHeight, int screenFollow, int layer, int scale, int timeKind, int frames, int pause,
             int followKey, int useId, int id);

    // Placements 1 and 2: the top-left in stage dots, centred on the
    // followed character's body (its last known centre once it is gone).
    void GetPosition(std::int32_t& outX, std::int32_t& outY);
    // Counts the time down and draws the bitmap; 1 when the time is up
    // (nothing drawn then). Without a surface or bitmap only the time and
    // position are worked out.
    int Draw(DDSURFACEDATA* surface, DDSURFACEDATA* bitmap, int frozen);
    // The screen position of this frame (the position step of Draw).
    void ScreenPosition(std::int32_t& x, std::int32_t& y);
};
