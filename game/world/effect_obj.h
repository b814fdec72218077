// An effect of the database played once at a place in the stage: started by
// the effect command or by a hit, drawn by stage play until its animation
// ends.
#pragma once

#include <cstdint>

#include "engine/anime/anime_seq.h"

struct DDSURFACEDATA;

class cEffectObj {
public:
    std::int16_t m_nEffect = 0;
    double m_dX = 0.0;  // top-left of the drawn frame, stage dots
    double m_dY = 0.0;
    std::int32_t m_nWidth = 0;  // drawn size, dots
    std::int32_t m_nHeight = 0;
    std::int32_t m_bScaled = 0;  // the drawn size differs from the frame size
    cAnimeSeq m_Anime;
    std::int32_t m_bPause = 0;  // the animation also runs on a frozen frame

    cEffectObj() = default;
    // The command's effect: position and size already worked out.
    cEffectObj(int effect, double x, double y, int width, int height, int pause);
    // The hit effect centred on the overlap of two rectangles (left, top,
    // right, bottom), grown by the attacker's scale when the effect allows
    // it, and shifted by a random amount of up to 4 x scale on each axis.
    cEffectObj(int effect, const double a[4], const double b[4], int scale);

    // The animation becomes a copy of the effect's frames, started at once.
    void LoadFrames(int effect);
    // Draws the current frame onto the surface (advanced unless frozen
    // without the pause option); 1 when the animation has ended or the
    // effect has no frames.
    int Draw(DDSURFACEDATA* surface, int frozen);
};

class cEdEffect;

// The effect number itself when it indexes the effect table; a bad number
// is reported as a bad index and 0 stands in.
int CheckedEffectNumber(int effect);
// The effect record of a checked number.
const cEdEffect& EffectRecordAt(int effect);
// The sum of the effect's frame times in tenths of a second.
std::int64_t EffectDurationTenths(int effect);
