/*
 * Checks PaintGraphicCell and its block, character and item wrappers against the coded sheets of
 * GraphicSheetsTest. Each case paints one cell into a black view. The count of non-black pixels
 * then gives the size of the drawn square, and the pixels read back at its two opposite corners
 * name the sheet and source position they were taken from. A last test paints two blocks on one
 * spot to show that masked pixels leave the lower one visible.
 */
#include "editor/dialogs/graphic_cell.h"

#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "graphic_sheets_fixture.h"

namespace {

// The character record handed to a cell of kind 1.
struct CharaSetup {
    // Copied into the cEdChara of each case. Anime set -1 lies before and 2 lies past the two sets
    // the fixture makes; in set 0, flying, invincibility and blocking each shift the frame.
    int animeSet = 0;
    int facingRight = 0;
    int flying = 0, invincible = 0, block = 0;
};

// One table row. As the case names show, kind is 0 block, 1 character or 2 item, and source adds 3
// shot and 4 special bitmap. number and frame pick the cell, markFlag and markNo ask for a mark
// over it, and half asks for the half-size cell.
struct CellCase {
    const char* what;
    int kind, source, number, frame;
    bool withChara;
    CharaSetup chara;
    int markFlag, markNo;
    bool half;
    // Expected: the square drawn (left, top, side; side 0: nothing), the
    // sheet and its source corner, and the source pixels one drawn pixel
    // steps over (1 unscaled, 2 halved).
    int left, top, side;
    // Half cells land in the cell's top-right quarter at (16, 0). Shots are 16 pixels at (8, 8),
    // or 8 pixels at (20, 4) inside that quarter when halved.
    int sheet, sourceX, sourceY, scale;
};

class GraphicCellTest : public GraphicSheetsTest {};

TEST_F(GraphicCellTest, EachSourceDrawsItsCellOrNothing) {
    // All zero: anime set 0 with no flag set, used where a case passes no character or only the
    // number matters.
    const CharaSetup plain{};
    const CellCase cases[] = {
        {"block 16", 0, 0, 16, 0, false, plain, 0, 0, false, 0, 0, 32, kPicBlock, 32, 32, 1},
        {"block 0 is empty", 0, 0, 0, 0, false, plain, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"block 44, half", 0, 0, 44, 0, false, plain, 0, 0, true, 16, 0, 16, kPicBlock, 64, 448, 2},
        {"block as character 3, frame 25", 0, 1, 3, 25, false, plain, 0, 0, false, 0, 0, 32, kPicChara1 + 1, 160, 96, 1},
        {"block as character 3, frame 2", 0, 1, 3, 2, false, plain, 0, 0, false, 0, 0, 32, kPicChara1, 64, 96, 1},
        {"item as character 20", 2, 1, 20, 0, false, plain, 0, 0, false, 0, 0, 32, kPicChara1 + 2, 0, 160, 1},
        {"block as character 120", 0, 1, 120, 0, false, plain, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"character facing right, flying", 1, 1, 3, 1, true, {0, 1, 1, 0, 0}, 0, 0, false, 0, 0, 32, kPicChara1 + 1, 96, 96, 1},
        {"character invincible and blocking", 1, 1, 18, 0, true, {0, 0, 0, 1, 1}, 0, 0, false, 0, 0, 32, kPicChara1 + 2, 256, 96, 1},
        {"character of set 1, half", 1, 1, 119, 4, true, {1, 0, 1, 1, 1}, 0, 0, true, 16, 0, 16, kPicChara1 + 14, 128, 448, 2},
        {"character without anime set", 1, 1, 3, 0, true, {-1, 0, 0, 0, 0}, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"character past the anime sets", 1, 1, 3, 0, true, {2, 0, 0, 0, 0}, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"character 120", 1, 1, 120, 0, true, plain, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"item 17", 2, 2, 17, 0, false, plain, 0, 0, false, 0, 0, 32, kPicItem, 64, 64, 1},
        {"item 17, half", 2, 2, 17, 0, false, plain, 0, 0, true, 16, 0, 16, kPicItemMini, 32, 32, 1},
        {"block as shot 31", 0, 3, 31, 0, false, plain, 0, 0, false, 8, 8, 16, kPicShot, 32, 16, 1},
        {"character as shot facing right", 1, 3, 31, 0, true, {0, 1, 0, 0, 0}, 0, 0, false, 8, 8, 16, kPicShotCells, 32, 16, 1},
        {"character as shot, no record", 1, 3, 31, 0, false, plain, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"shot 2, half", 2, 3, 2, 0, false, plain, 0, 0, true, 20, 4, 8, kPicShot, 0, 32, 2},
        {"block as special bitmap 1, frame 4", 0, 4, 1, 4, false, plain, 0, 0, false, 0, 0, 32, kCharaBitmapCode + 2, 32, 32, 1},
        {"character as special bitmap 1", 1, 4, 1, 1, true, {0, 1, 1, 0, 0}, 0, 0, false, 0, 0, 32, kCharaBitmapCode + 3, 0, 32, 1},
        {"special bitmap past the table", 0, 4, 2, 0, false, plain, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"block 16 with mark 17", 0, 0, 16, 0, false, plain, 1, 17, false, 0, 0, 32, kPicMark, 32, 64, 1},
        {"item 17 with mark 1, half", 2, 2, 17, 0, false, plain, 1, 1, true, 16, 0, 16, kPicMark, 0, 32, 2},
        {"no graphic, no mark", 0, 0, 0, 0, false, plain, 1, 1, false, 0, 0, 0, 0, 0, 0, 0},
        {"character without set, no mark", 1, 1, 3, 0, true, {-1, 0, 0, 0, 0}, 1, 1, false, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh 40 x 40 black view for each case. It is larger than the 32-pixel cell, so Drawn
        // would also count pixels painted outside the cell.
        cMemDC view;
        MakeView(view, 40, 40);
        cEdChara chara;
        chara.m_nAnimeSet = static_cast<std::int16_t>(c.chara.animeSet);
        chara.m_cFacingRight = static_cast<std::int8_t>(c.chara.facingRight);
        chara.m_cFlying = static_cast<std::int8_t>(c.chara.flying);
        chara.m_cInvincible = static_cast<std::int8_t>(c.chara.invincible);
        chara.m_cBlock = static_cast<std::int8_t>(c.chara.block);
        PaintGraphicCell(view, 0, 0, c.kind, c.source, c.number, c.frame, c.withChara ? &chara : nullptr, c.markFlag,
                         c.markNo, c.half);
        // Together with the two corner checks, the area shows that the square and nothing else was
        // painted. Side 0 means the call drew nothing at all, marks included.
        EXPECT_EQ(Drawn(view), c.side * c.side);
        if (c.side == 0) continue;
        const int last = c.side - 1;
        EXPECT_EQ(At(view, c.left, c.top), (SourcePixel{c.sheet, c.sourceX, c.sourceY}));
        // The far corner lies last pixels along, each scale source pixels wide, rounded down to 4
        // as the codes are. Block 44 halved gives 64 + 15 * 2 = 94 and 448 + 30 = 478, read back
        // as (92, 476).
        EXPECT_EQ(At(view, c.left + last, c.top + last),
                  (SourcePixel{c.sheet, (c.sourceX + last * c.scale) / 4 * 4, (c.sourceY + last * c.scale) / 4 * 4}));
    }
}

// Each wrapper takes kind, source, number, frame and mark from its own record. Block 3 from the
// character sheets at frame 21 lands 128 pixels left of frame 25 in the table above (x 32 against
// 160).
TEST_F(GraphicCellTest, WrappersPassTheRecordsOwnFields) {
    cMemDC view;
    MakeView(view, 96, 32);
    cEdBlock block;
    block.m_cGraphicSrc = 1;
    block.m_nGraphicNo = 3;
    block.m_nFrame = 21;
    PaintBlockGraphic(view, 0, 0, block, false);
    cEdChara chara;
    chara.m_nGraphicNo = 16;
    chara.m_nGraphicOffset = 2;
    chara.m_nAnimeSet = 0;
    chara.m_cInvincible = 1;
    chara.m_cMarkDisp = 0;
    PaintCharaGraphic(view, 32, 0, chara, false);
    cEdItem item;
    item.m_nGraphicNo = 1;
    item.m_cMarkDisp = 1;
    item.m_nMarkNo = 15;
    // The item at x 64 is drawn half size, so its cell and the mark over it fill x 80 .. 95, y 0
    // .. 15, as the table's half cases place it.
    PaintItemGraphic(view, 64, 0, item, true);
    EXPECT_EQ(At(view, 0, 0), (SourcePixel{kPicChara1 + 1, 32, 96}));
    EXPECT_EQ(At(view, 32, 0), (SourcePixel{kPicChara1 + 2, 160, 32}));
    // The mark covers the item's half cell.
    EXPECT_EQ(At(view, 80, 0), (SourcePixel{kPicMark, 32, 0}));
    // Just left of that quarter and just below it, the view stays black.
    EXPECT_EQ(view.PixelAt(79, 0), 0u);
    EXPECT_EQ(view.PixelAt(80, 16), 0u);
}

TEST_F(GraphicCellTest, TransparentPartsShowWhatLiesBelow) {
    // Block 1's cell (0, 32) is clear in its left half.
    MakeClear(StdPictures[kPicBlock], 0, 32, 16, 32);
    cMemDC view;
    MakeView(view, 32, 32);
    PaintGraphicCell(view, 0, 0, 0, 0, 2, 0, nullptr, 0, 0, false);  // opaque block 2 below
    // The order matters: block 1 painted after block 2 lets its masked left half show block 2.
    PaintGraphicCell(view, 0, 0, 0, 0, 1, 0, nullptr, 0, 0, false);
    EXPECT_EQ(At(view, 0, 0), (SourcePixel{kPicBlock, 0, 64}));
    // View (15, 31) is still block 2, source (15, 95), read back rounded as (12, 92). One pixel to
    // the right, at x 16, block 1's own pixels begin.
    EXPECT_EQ(At(view, 15, 31), (SourcePixel{kPicBlock, 12, 92}));
    EXPECT_EQ(At(view, 16, 0), (SourcePixel{kPicBlock, 16, 32}));
}

}  // namespace
