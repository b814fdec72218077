/*
 * Paints the editor's preview cell of a block, character or item record from the standard pictures
 * and the special character bitmaps. It also builds keys from the same inputs, so that any change
 * to those inputs changes the key. PaintGraphicCell is the shared path: the source chooses the
 * sheet and the cell, and the mark is drawn on top only when the source painted something. The key
 * functions also add the character's state flags, its anime set offsets and the versions of the
 * pictures.
 */
#include "editor/dialogs/graphic_cell.h"

#include "editor/dialogs/editor_project.h"
#include "game/records/database.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"

namespace {

// A 32 x 32 source cell at (x, y), or shrunk to 16 x 16 at (x + 16, y).
void PaintCell(cMemDC& dc, int x, int y, const cMemDC& sheet, int sourceX, int sourceY, bool half) {
    if (half)
        dc.DrawStretch(x + 16, y, 16, 16, sheet, sourceX, sourceY, 32, 32, 0);
    else
        dc.Draw(x, y, 32, 32, sheet, sourceX, sourceY, 0);
}

// The frame of a placed character: its frame column moved on by its anime
// set's offsets for the flying, invincible and block states. False when the
// character has no anime set of the table.
bool CharaFrame(const cEdChara& chara, int frame, int& out) {
    // A negative index or one past the table's end means the character has no anime set, and no
    // frame is computed.
    if (chara.m_nAnimeSet < 0 || static_cast<std::size_t>(chara.m_nAnimeSet) >= Database.m_vAnimeSet.size())
        return false;
    const cEdAnimeSet& set = Database.m_vAnimeSet[static_cast<std::size_t>(chara.m_nAnimeSet)];
    out = frame;
    if (chara.m_cFlying) out += set.m_nShiftFly;
    if (chara.m_cInvincible) out += set.m_nShiftInvincible;
    if (chara.m_cBlock) out += set.m_nShiftBlock;
    return true;
}

int Facing(const cEdChara* chara) { return chara && chara->m_cFacingRight ? 1 : 0; }

// False when nothing is to be drawn (the mark neither).
bool PaintSource(cMemDC& dc, int x, int y, int kind, int source, int n, int frame, const cEdChara* chara, bool half) {
    const bool forChara = kind == kRecordChara;
    switch (source) {
    case kSourceBlock:
        // Block sheets hold 15 cells per column. For example, number 17 is column 1, row 2, which
        // gives the source (32, 64).
        PaintCell(dc, x, y, StdPictures[kPicBlock], 32 * (n / 15), 32 * (n % 15), half);
        return true;
    case kSourceChara: {
        if (n >= kCharaSheetGraphics) return false;
        // Each character sheet holds 15 graphics; numbers 15 to 29, for example, use Character2.
        // Adding facing picks the sheet's mirrored-cell copy.
        const int sheet = kPicChara1 + 2 * (n / 15);
        int column = frame, facing = 0;
        if (forChara) {
            if (!chara || !CharaFrame(*chara, frame, column)) return false;
            facing = Facing(chara);
        } else if (frame >= 20) {
            column = frame - 20;
            facing = 1;
        }
        PaintCell(dc, x, y, StdPictures[sheet + facing], 32 * column, 32 * (n % 15), half);
        return true;
    }
    case kSourceItem:
        if (half)
            dc.Draw(x + 16, y, 16, 16, StdPictures[kPicItemMini], 32 * (n / 15), 16 * (n % 15), 0);
        else
            dc.Draw(x, y, 32, 32, StdPictures[kPicItem], 64 * (n / 15), 32 * (n % 15), 0);
        return true;
    case kSourceShot: {
        // Shot sheets hold 30 rows of 16 pixels in each 32-pixel column.
        const int sx = 32 * (n / 30), sy = 16 * (n % 30);
        if (half) {
            dc.DrawStretch(x + 20, y + 4, 8, 8, StdPictures[kPicShot], sx, sy, 16, 16, 0);
            return true;
        }
        if (forChara && !chara) return false;
        // A right-facing character takes its shot from the mirrored-cell sheet. The 16-pixel shot
        // sits centred in the 32-pixel slot.
        const int sheet = forChara && Facing(chara) ? kPicShotCells : kPicShot;
        dc.Draw(x + 8, y + 8, 16, 16, StdPictures[sheet], sx, sy, 0);
        return true;
    }
    case kSourceCharaBitmap: {
        if (static_cast<std::size_t>(n) >= Database.m_vCharaExcBmp.size()) return false;
        int cell = frame;
        if (forChara && (!chara || !CharaFrame(*chara, frame, cell))) return false;
        // Entry n's plain picture is at 2n and its mirrored picture at 2n + 1. Without a
        // character, the plain picture is used.
        const cMemDC* picture = CharaBitmaps.At(2 * static_cast<std::size_t>(n) + static_cast<std::size_t>(Facing(chara)));
        if (!picture || cell < 0) return false;
        // Cells wrap at the picture's width. With a 256-pixel-wide picture there are 8 cells per
        // row, so cell 10 is at (64, 32).
        const int perRow = picture->Width() / 32;
        if (perRow == 0) return false;
        PaintCell(dc, x, y, *picture, 32 * (cell % perRow), 32 * (cell / perRow), half);
        return true;
    }
    default:
        // An unknown source draws nothing but still returns true, so its mark is still painted.
        return true;
    }
}

}  // namespace

void PaintGraphicCell(cMemDC& dc, int x, int y, int kind, int source, int number, int frame, const cEdChara* chara,
                      int markFlag, int markNo, bool half) {
    // A graphic number of 0 or below is an empty cell, and neither a graphic nor a mark is drawn.
    if (number <= 0) return;
    if (!PaintSource(dc, x, y, kind, source, number, frame, chara, half)) return;
    if (markFlag) PaintMark(dc, x, y, markNo, half);
}

void PaintMark(cMemDC& dc, int x, int y, int markNo, bool half) {
    if (markNo < 0) return;
    PaintCell(dc, x, y, StdPictures[kPicMark], 32 * (markNo / 15), 32 * (markNo % 15), half);
}

void PaintBlockGraphic(cMemDC& dc, int x, int y, const cEdBlock& block, bool half) {
    PaintGraphicCell(dc, x, y, kRecordBlock, block.m_cGraphicSrc, block.m_nGraphicNo, block.m_nFrame, nullptr,
                     block.m_cMarkDisp, block.m_nMarkNo, half);
}

void PaintCharaGraphic(cMemDC& dc, int x, int y, const cEdChara& chara, bool half) {
    PaintGraphicCell(dc, x, y, kRecordChara, chara.m_cGraphicSrc, chara.m_nGraphicNo, chara.m_nGraphicOffset, &chara,
                     chara.m_cMarkDisp, chara.m_nMarkNo, half);
}

void PaintItemGraphic(cMemDC& dc, int x, int y, const cEdItem& item, bool half) {
    PaintGraphicCell(dc, x, y, kRecordItem, item.m_cGraphicSrc, item.m_nGraphicNo, item.m_nFrame, nullptr,
                     item.m_cMarkDisp, item.m_nMarkNo, half);
}

namespace {

void AppendCellKey(GraphicKey& key, int kind, int source, int number, int frame, const cEdChara* chara, int markFlag,
                   int markNo) {
    // Each int keeps its 32-bit pattern in one half of the 64-bit word, so negative values stay
    // distinct.
    auto pack = [](int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    };
    key.push_back(pack(kind, source));
    key.push_back(pack(number, frame));
    key.push_back(pack(markFlag, markNo));
    // Empty cells end after the three common words, which matches the painting, where an empty
    // cell draws nothing.
    if (number <= 0) return;
    if (chara) {
        key.push_back(pack(chara->m_cFacingRight, chara->m_nAnimeSet));
        key.push_back(pack(chara->m_cFlying, (chara->m_cInvincible << 8) | (chara->m_cBlock & 0xFF)));
        int shifted = 0;
        // The anime set's summed shifts enter the key, so editing them changes it. The key word is
        // 0 when the character has no usable set.
        key.push_back(CharaFrame(*chara, 0, shifted) ? pack(1, shifted) : 0);
    }
    if (source == kSourceCharaBitmap && number >= 0) {
        const cMemDC* picture =
            CharaBitmaps.At(2 * static_cast<std::size_t>(number) + static_cast<std::size_t>(Facing(chara)));
        // A different picture object, or a new Version of the same object, changes the key.
        key.push_back(reinterpret_cast<std::uintptr_t>(picture));
        key.push_back(picture ? picture->Version() : 0);
    }
}

}  // namespace

void AppendBlockGraphicKey(GraphicKey& key, const cEdBlock& b) {
    AppendCellKey(key, kRecordBlock, b.m_cGraphicSrc, b.m_nGraphicNo, b.m_nFrame, nullptr, b.m_cMarkDisp, b.m_nMarkNo);
}

void AppendCharaGraphicKey(GraphicKey& key, const cEdChara& c) {
    AppendCellKey(key, kRecordChara, c.m_cGraphicSrc, c.m_nGraphicNo, c.m_nGraphicOffset, &c, c.m_cMarkDisp,
                  c.m_nMarkNo);
}

void AppendItemGraphicKey(GraphicKey& key, const cEdItem& i) {
    AppendCellKey(key, kRecordItem, i.m_cGraphicSrc, i.m_nGraphicNo, i.m_nFrame, nullptr, i.m_cMarkDisp, i.m_nMarkNo);
}

void AppendSharedGraphicKey(GraphicKey& key) {
    // These are inputs common to every cell, meant to be appended once for all of them.
    for (const cMemDC& picture : StdPictures) key.push_back(picture.Version());
    key.push_back(Database.m_vCharaExcBmp.size());
}
