// The visible block cells of one side of the stage.
#include "engine/render/blit.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/world/chara_draw.h"

// The block is drawn only when SelectGraphicCell yields a surface. The mark sheet, surface 43, is
// 15 cells tall, so mark 17 is read from (32, 64).
void DrawBlockCell(const cEdBlock& cell, DDSURFACEDATA* screen, int x, int y) {
    cGraphicSource src;
    SelectGraphicCell(src, 0, cell.m_cGraphicSrc, cell.m_nGraphicNo, cell.m_nFrame, nullptr, 0);
    if (src.surface[0]) DDBlt(screen, x, y, 32, 32, src.surface[0], src.sx, src.sy, 1);
    if (cell.m_cMarkDisp == 1)
        DDBlt(screen, x, y, 32, 32, &UserSurfaces[43], cell.m_nMarkNo / 15 * 32, cell.m_nMarkNo % 15 * 32, 1);
}

void cStageScene::DrawBlocks(DDSURFACEDATA* target, int front) {
    // Blocks are stored row by row in rows 2^shift cells wide. Sixteen rows by 21 columns cover
    // 640 by 480 plus one partly visible cell. For example, scrollX 100 gives first column 3, and
    // column c is drawn at 32c - 4.
    const int shift = m_ScrollX.m_nRowShift;
    const int stride = 1 << shift;
    const int scrollX = static_cast<int>(m_ScrollX.m_dPos), scrollY = static_cast<int>(m_ScrollY.m_dPos);
    const int firstCol = scrollX >> 5, firstRow = scrollY >> 5;
    const long long cells = static_cast<long long>(m_vBlocks.size());
    DDBeginBatch(1);
    DDRegisterBatchTexture(&UserSurfaces[43]);
    for (int r = 0; r < 16; ++r) {
        const int row = firstRow + r;
        if (row < 0) continue;
        for (int c = 0; c < 21; ++c) {
            const int col = firstCol + c;
            // Columns past the row width would wrap into the next row, so they are skipped.
            if (col < 0 || col >= stride) continue;
            const long long index = (static_cast<long long>(row) << shift) + col;
            if (index >= cells) continue;
            cEdBlock& cell = m_vBlocks[static_cast<std::size_t>(index)];
            // Empty graphics, blocks on the other side, transparent blocks and blocks failing
            // their conditions are not drawn.
            if (cell.m_nGraphicNo == 0 || (cell.m_cFront ? 1 : 0) != front || cell.m_cTransparent != 0) continue;
            if (!TestBlockConditions(cell)) continue;
            DrawBlockCell(cell, target, 32 * c - (scrollX & 31), 32 * r - (scrollY & 31));
        }
    }
    DDEndBatch();
}
