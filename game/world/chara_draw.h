// Drawing of characters: the pictures that hold their graphic cells, the
// choice of the source cell, the character-effect handlers that draw it, and
// the icons of graphic cells.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/blit.h"

class cCharaBase;
class cObject;

// The pictures the drawing of characters reads, chosen by UpdateDrawTargets.
struct cCharaDrawTargets {
    static constexpr int kCharaBitmaps = 8;

    DDSURFACEDATA* block = nullptr;
    // Per character bitmap: the picture as drawn and its mirror image.
    DDSURFACEDATA* chara[kCharaBitmaps][2] = {};
    DDSURFACEDATA* shot[2] = {};
    DDSURFACEDATA* item = nullptr;
    DDSURFACEDATA* itemMini = nullptr;
    DDSURFACEDATA* mark = nullptr;  // the marks drawn over items
    DDSURFACEDATA* fallback = nullptr;  // shown for a cell outside its bitmap
    DDSURFACEDATA* gauge = nullptr;
    DDSURFACEDATA* effectWork = nullptr;
    DDSURFACEDATA* effectWork2 = nullptr;  // the second work surface of the effects
    // The exchange bitmaps: four surfaces per bitmap from bitmap 1 on (0 is
    // not used): the picture and its mirror, then the same pair of the
    // second set, which secondExchange picks.
    std::vector<DDSURFACEDATA>* exchange = nullptr;
    std::int32_t secondExchange = 0;
};
extern cCharaDrawTargets CharaDrawTargets;

// Picks the pictures of the renderer in use from the game's pictures.
void UpdateDrawTargets();

// The source of a character's cell, as the effect handlers read it.
struct cGraphicSource {
    // [0] the picture for the object's facing, [1] the other facing.
    DDSURFACEDATA* surface[2] = {};
    std::int32_t sized = 0;     // an exchange bitmap with cells of cellSize blocks
    std::int32_t cellSize = 1;
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    std::int32_t colourOn = 0;  // the colour option applies
    DDBLTOPTION colour;
};

// Fills src with the picture and cell of a graphic. type 1: a character
// (facing and animation column apply); 2: an item with a second frame.
void SelectGraphicCell(cGraphicSource& src, int type, int kind, int cell, int row, const cObject* object,
                       int frame);

// A 16 by 16 icon of a graphic cell at (x, y).
void DrawGraphicCell(DDSURFACEDATA* surface, int x, int y, int kind, int cell, int row);

// 1 when a position is measured from the foot point: mode 1, or mode 2 for
// a character that walks.
int UsesFootPoint(int mode, int flying);

// A handler of a character effect kind: draws the cell (draw set) and
// advances the effect (noAdvance clear); 1 when the effect ended.
using CharaEffectHandler = int (*)(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src,
                                   int noAdvance, int draw);
constexpr int kCharaEffectKinds = 17;
// Kinds without a handler draw as kind 0.
extern CharaEffectHandler CharaEffectHandlers[kCharaEffectKinds];
// Kind 0: the plain draw, stretched when the character is scaled; never ends.
int DrawCharaEffectNone(cCharaBase& chara, DDSURFACEDATA* surface, const cGraphicSource& src, int noAdvance,
                        int draw);

// The debug display of the distance conditions of the characters on screen:
// lines at the ends of each range, or a disc, in the range's colour (palette
// 64, 80, 96, 112, 128, 144, 16, 160 for colours 0 to 7) plus a blink of 0
// to 3 that advances every 8 calls.
void DrawDistanceRanges(DDSURFACEDATA* surface);
// The blink counter of the ranges, 0 to 31.
extern int DistanceRangeBlink;
