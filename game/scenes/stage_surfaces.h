// The pictures a stage loads before it is played: the sword and effect
// bitmaps, the release of the shown-picture and message-window surfaces of
// the previous attempt, and the player's sight mask.
#pragma once

#include <vector>

#include "engine/render/surface.h"

// Sword bitmaps into Off_Sword: four surfaces per sword type of the database,
// the left picture (even) and the right one (odd) for plain drawing, then the
// same two for stretched drawing, each linked to its plain twin. A picture
// that cannot be loaded is logged and left empty.
void LoadSwordBitmaps();
// Effect bitmaps into Off_Effect: two surfaces per effect from entry 1 on,
// the second linked to the first.
void LoadEffectBitmaps();
// Releases the surfaces of the shown pictures and empties their lists.
void ClearPictureSurfaces();
// Releases the message-window surfaces and empties their lists.
void ClearMessageSurfaces();

// Sight shapes of the player.
enum SightShape : int {
    kSightAll = 0,
    kSightCircle = 1,
    kSightCircleAhead = 2,
    kSightSquare = 3,
    kSightSquareAhead = 4,
};

// The work pictures of the sight mask and of its hole.
constexpr int kSightMaskPicture = 66;
constexpr int kSightHolePicture = 67;

// Builds the sight mask for a sight range (dots, 0 without limit) and shape:
// a (1280 + 2r) x (960 + 2r) surface of colour 16 with a transparent window
// of 2r at its centre, a square or (through the hole surface) a disc.
void BuildSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* hole, int range, int shape);
