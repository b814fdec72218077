// Drawing one block, character or item record as a 32 x 32 picture (or a
// 16 x 16 one in the upper right quarter of its cell) from the editor's
// graphic sheets: the stage view, the palettes and the record pages all
// draw their cells through here.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/window/mem_dc.h"

class cEdBlock;
class cEdChara;
class cEdItem;

// What kind of record a cell shows.
enum GraphicRecordKind { kRecordBlock = 0, kRecordChara = 1, kRecordItem = 2 };
// Where its picture comes from.
enum GraphicSource {
    kSourceBlock = 0,
    kSourceChara = 1,
    kSourceItem = 2,
    kSourceShot = 3,
    kSourceCharaBitmap = 4,
};
// Characters on the eight character sheets, 15 to a sheet.
constexpr int kCharaSheetGraphics = 120;

// Draws graphic number `number` (0: nothing) of `source` with its top-left
// corner at (x, y). chara is the character record for kind 1 (its facing,
// anime set and flags choose the frame), null otherwise.
void PaintGraphicCell(cMemDC& dc, int x, int y, int kind, int source, int number, int frame, const cEdChara* chara,
                      int markFlag, int markNo, bool half);
void PaintBlockGraphic(cMemDC& dc, int x, int y, const cEdBlock& block, bool half);
void PaintCharaGraphic(cMemDC& dc, int x, int y, const cEdChara& chara, bool half);
void PaintItemGraphic(cMemDC& dc, int x, int y, const cEdItem& item, bool half);
void PaintMark(cMemDC& dc, int x, int y, int markNo, bool half);

// What a drawn cell depends on, for callers that keep a picture and draw it
// again only when something changed: the cell's own part (its record's
// drawn fields, and for characters the anime set's frame offsets and a
// special bitmap's identity) is appended per cell; the part every cell
// shares (each standard picture's version, the bitmap table's size) once.
// Equal keys draw equal pixels.
using GraphicKey = std::vector<std::uint64_t>;
void AppendBlockGraphicKey(GraphicKey& key, const cEdBlock& block);
void AppendCharaGraphicKey(GraphicKey& key, const cEdChara& chara);
void AppendItemGraphicKey(GraphicKey& key, const cEdItem& item);
void AppendSharedGraphicKey(GraphicKey& key);
