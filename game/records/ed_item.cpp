/*
 * Reads, writes and repairs item definitions and their commands, and looks up entries in the item
 * palettes. Read fills the registered fields, the cell, the inheritance flags, the conditions and
 * the commands. It then migrates old shot graphics, applies inheritance and validates, and Write
 * validates before writing. Validate runs each command's Validate, while ValidateCommands is a
 * separate pass that calls ValidateRefs.
 */
#include "game/records/ed_item.h"

#include "game/records/database.h"
#include "game/records/flow.h"
#include "game/records/definition_common.h"
#include "game/records/record_lists.h"

cEdItem::cEdItem() {
    SetDefaults();
}

cEdItem::cEdItem(const cEdItem&) = default;
cEdItem::cEdItem(cEdItem&&) noexcept = default;
cEdItem& cEdItem::operator=(const cEdItem&) = default;
cEdItem& cEdItem::operator=(cEdItem&&) noexcept = default;
cEdItem::~cEdItem() = default;


// The layout is the same for every version, and the order of the calls is the stored order.
void cEdItem::RegisterFields(std::uint32_t) {
    ClearFields();
    AddChar(&m_cInheritPalette);
    AddShort(&m_nInheritNo);
    AddString(&m_strName);
    AddChar(&m_cCondType);
    AddChar(&m_cCondOnce);
    AddShort(&m_nOffsetX);
    AddShort(&m_nOffsetY);
    AddShort(&m_nGraphicNo);
    AddChar(&m_cGraphicSrc);
    AddShort(&m_nFrame);
    AddChar(&m_cDepth);
    AddChar(&m_cTransparent);
    AddChar(&m_cMarkDisp);
    AddShort(&m_nMarkNo);
    // Above head is stored before take type.
    AddChar(&m_cAboveHead);
    AddChar(&m_cTakeType);
    AddChar(&m_cScale);
    AddShort(&m_nSound);
}

void cEdItem::SetDefaults() {
    Reset();
    m_bbInherit.assign(kInheritGroups, 0);
    m_cGraphicSrc = 2;
    m_nGraphicNo = 0;
    m_cAboveHead = 1;
    m_cScale = 1;
    m_cDepth = 6;
}

void cEdItem::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadCell(*this, file);
    ReadFlagsAndConds(*this, file);
    ReadRecordVector(m_vCmd, file);
    // Must follow reading the commands and come before ApplyInherit, so inheritance and validation
    // see the migrated graphic.
    if (FileVersion < 219) MigrateShotGraphic(m_nGraphicNo, m_cGraphicSrc);
    ApplyInherit();
    Validate();
}

void cEdItem::Write(DataFile* file) {
    Validate();
    cSaveRecord::Write(file);
    WriteCell(*this, file);
    WriteFlagsAndConds(*this, file);
    WriteRecordVector(m_vCmd, file);
}

void cEdItem::Validate() {
    ClampPaletteRef(m_cInheritPalette, m_nInheritNo, ItemPalette(m_cInheritPalette));
    if (m_cScale <= 0) m_cScale = 1;
    // A negative sound number counts as beyond and resets to 0.
    if (IndexBeyond(m_nSound, Database.m_vSound.size())) m_nSound = 0;
    for (auto& cmd : m_vCmd) cmd.Validate();
}

void cEdItem::ValidateCommands() {
    for (auto& cmd : m_vCmd) cmd.ValidateRefs();
}

cEdItem* GetPaletteItem(int palette, int number) {
    std::vector<cEdItem>* list = ItemPalette(palette);
    // The cast turns a negative number into a large unsigned one, so -1 is rejected by the same
    // check as a number past the end.
    if (!list || static_cast<unsigned>(number) >= list->size()) return nullptr;
    return &VectorAt(*list, number);
}
