// Drawing of items: the item's cell, then its mark.
#include "engine/render/blit.h"
#include "game/world/chara_draw.h"
#include "game/world/item.h"

namespace {

// Marks sit in the mark sheet in columns of 15 cells of 32 dots, so the index splits into a column
// and a row below.
constexpr int kMarksPerColumn = 15;

}  // namespace

void cItem::Draw(DDSURFACEDATA* target, int frozen) {
    if (m_Entry.m_cTransparent) return;
    // A frozen draw reads the current frame without stepping the animation sequence.
    const int frame = frozen ? m_AnimeSeq.GetFrame() : m_AnimeSeq.Step();
    cGraphicSource src;
    SelectGraphicCell(src, 2, m_Entry.m_cGraphicSrc, m_Entry.m_nGraphicNo, m_Entry.m_nFrame, this, frame);
    const int s = m_Entry.m_cScale;
    const int p = src.cellSize;
    const int x = m_rcScreen[0], y = m_rcScreen[1];
    // A sized source is blitted 1:1 only when the entry's scale equals its cell size, and an
    // unsized one only when the scale is 0 or 1. Every other case stretches from surface[1],
    // reading the base size times the cell size.
    const bool plain = src.sized ? s == p : s <= 1;
    if (plain) DDBlt(target, x, y, m_nDrawWidth, m_nDrawHeight, src.surface[0], src.sx, src.sy, 1);
    else DDStretchBlt(target, x, y, m_nDrawWidth, m_nDrawHeight, src.surface[1], src.sx, src.sy,
                      m_nBaseDrawWidth * p, m_nBaseDrawHeight * p, 1);

    if (m_Entry.m_cMarkDisp != 1) return;
    const int m = m_Entry.m_nMarkNo;
    // Example: mark 17 gives column 1 and row 2, so sx 32 and sy 64.
    const int sx = m / kMarksPerColumn * 32, sy = m % kMarksPerColumn * 32;
    DDSURFACEDATA* mark = CharaDrawTargets.mark;
    if (s <= 1) DDBlt(target, x, y, 32, 32, mark, sx, sy, 1);
    else DDStretchBlt(target, x, y, m_nDrawWidth, m_nDrawHeight, mark, sx, sy, m_nBaseDrawWidth, m_nBaseDrawHeight, 1);
}
