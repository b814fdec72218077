/*
 * Reads, writes and repairs block definitions. Read fills the registered fields through the base
 * record, then the cell, the inheritance flags and the conditions. It then migrates old shot
 * graphics, applies inheritance and validates. Write validates before writing. The item reference
 * is repaired only by ValidateItemRef.
 */
#include "game/records/ed_block.h"

#include "game/records/ed_item.h"
#include "game/records/definition_common.h"
#include "game/records/record_lists.h"

cEdBlock::cEdBlock() {
    SetDefaults();
}

// The calls give the stored field order, so adding or moving one changes the file layout. The
// version is ignored because the block layout is the same for every file version.
void cEdBlock::RegisterFields(std::uint32_t) {
    ClearFields();
    AddChar(&m_cInheritPalette);
    AddShort(&m_nInheritNo);
    AddString(&m_strName);
    AddChar(&m_cCondType);
    AddChar(&m_cCondOnce);
    AddShort(&m_nGraphicNo);
    AddChar(&m_cGraphicSrc);
    AddShort(&m_nFrame);
    AddChar(&m_cFront);
    AddChar(&m_cTransparent);
    AddChar(&m_cMarkDisp);
    AddShort(&m_nMarkNo);
    AddChar(&m_cBlockType);
    AddChar(&m_cIgnoreForce);
    AddChar(&m_cAction);
    AddInt(&m_nActionX);
    AddChar(&m_cItemPalette);
    AddShort(&m_nItemNo);
    AddChar(&m_cNoSummon);
}

void cEdBlock::SetDefaults() {
    Reset();
    m_cBlockType = 1;
    m_cIgnoreForce = 255;
    m_nGraphicNo = 0;
    m_bbInherit.assign(kInheritGroups, 0);
}

void cEdBlock::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadCell(*this, file);
    ReadFlagsAndConds(*this, file);
    // Runs before ApplyInherit and Validate so both see the migrated graphic number.
    if (FileVersion < 219) MigrateShotGraphic(m_nGraphicNo, m_cGraphicSrc);
    ApplyInherit();
    Validate();
}

void cEdBlock::Write(DataFile* file) {
    Validate();
    cSaveRecord::Write(file);
    WriteCell(*this, file);
    WriteFlagsAndConds(*this, file);
}

void cEdBlock::Validate() {
    ClampPaletteRef(m_cInheritPalette, m_nInheritNo, BlockPalette(m_cInheritPalette));
    // An empty cell is made non-solid and loses its summon flag; for example, type 2 with graphic
    // 0 ends as type 0.
    if (m_nGraphicNo == 0) {
        m_cBlockType = 0;
        m_cNoSummon = 0;
    }
}

// Kept out of Validate, so Read and Write leave the item reference as it is.
void cEdBlock::ValidateItemRef() {
    ClampPaletteRef(m_cItemPalette, m_nItemNo, ItemPalette(m_cItemPalette));
}
