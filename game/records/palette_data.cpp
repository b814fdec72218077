/*
 * Holds the common palette and the palette routines shared with stage palettes. Reading resets the
 * reserved entry 0, clears inheritance flags and normalizes, while writing normalizes first.
 * Normalizing pads each list to two entries through an installable fill, then validates every
 * definition. Palette number 1 resolves to CommonPalette, and 2 to the stage set by
 * StagePaletteScope or else CurrentStage. A static initializer registers DefinitionPaletteSize so
 * command validation can measure these palettes.
 */
#include "game/records/palette_data.h"

#include "game/records/command_refs.h"
#include "game/records/definition_common.h"
#include "game/records/record_lists.h"
#include "game/records/stage_data.h"

// Its constructor calls SetDefaults, so each list holds one entry until a Read or Normalize pads
// it to two.
cPaletteData CommonPalette;

namespace {

// Commands number the palettes 0 (common) and 1 (stage).
int DefinitionPaletteSize(int palette, PaletteList list) {
    // Converts command numbering to lookup numbering: the common palette becomes 1 and the stage
    // palette 2. Any other value becomes 0, for which the lookups return null and the size comes
    // out as 0.
    int number = palette == kCommonPalette ? 1 : palette == kStagePalette ? 2 : 0;
    switch (list) {
        case PaletteList::Block: return static_cast<int>(PaletteLength(BlockPalette(number)));
        case PaletteList::Chara: return static_cast<int>(PaletteLength(CharaPalette(number)));
        case PaletteList::Item: return static_cast<int>(PaletteLength(ItemPalette(number)));
    }
    // Reached only for a PaletteList value outside the three handled cases.
    return 0;
}

// The command validation sees the palettes of this program.
const bool PaletteSourceInstalled = [] {
    SetDefaultPaletteSize(DefinitionPaletteSize);
    return true;
}();

}  // namespace

cPaletteData::cPaletteData() {
    SetDefaults();
}

void cPaletteData::SetDefaults() {
    // Reset runs first, then each list gets exactly one default record; the padding to two happens
    // later in Normalize.
    Reset();
    m_vBlock.assign(1, cEdBlock());
    m_vChara.assign(1, cEdChara());
    m_vItem.assign(1, cEdItem());
}

void cPaletteData::ValidateAll(bool deep) {
    // Every record is validated before any reference check runs, so the reference checks see
    // records that are already validated.
    for (auto& b : m_vBlock) ValidateRecord(b);
    for (auto& c : m_vChara) ValidateRecord(c);
    for (auto& i : m_vItem) ValidateRecord(i);
    if (!deep) return;
    for (auto& b : m_vBlock) CheckReferences(b);
    for (auto& c : m_vChara) CheckReferences(c);
    for (auto& i : m_vItem) CheckReferences(i);
}

void cPaletteData::RegisterFields(std::uint32_t) {
    ClearFields();
}

void cPaletteData::Read(DataFile* file) {
    // Base fields first, then blocks, characters and items, the same order that Write uses; the
    // two orders must stay matched for files to read back.
    cSaveRecord::Read(file);
    ReadRecordVector(m_vBlock, file);
    ReadRecordVector(m_vChara, file);
    ReadRecordVector(m_vItem, file);
    // Whatever the file stored in slot 0 of each list is replaced by a fresh default before
    // validation.
    ResetReservedEntries(m_vBlock, m_vChara, m_vItem);
    // Common palette entries never inherit.
    for (auto& b : m_vBlock) FillFlags(b.m_bbInherit, 0);
    for (auto& c : m_vChara) FillFlags(c.m_bbInherit, 0);
    for (auto& i : m_vItem) FillFlags(i.m_bbInherit, 0);
    // Runs after the flags are cleared, so validation sees entries that inherit nothing.
    Normalize();
}

void cPaletteData::Write(DataFile* file) {
    // Normalizing before writing means every saved list has at least two validated entries.
    Normalize();
    cSaveRecord::Write(file);
    WriteRecordVector(m_vBlock, file);
    WriteRecordVector(m_vChara, file);
    WriteRecordVector(m_vItem, file);
}

void cPaletteData::Normalize() {
    // false tells the fill that this is the common palette and not a stage palette.
    NormalizePaletteLists(m_vBlock, m_vChara, m_vItem, false);
}

namespace {

void ResetPaletteEntry(cEdBlock& block) {
    block.SetDefaults();
}

void ResetPaletteEntry(cEdChara& chara) {
    chara.SetDefaults();
}

void ResetPaletteEntry(cEdItem& item) {
    item.SetDefaults();
}

// Starts with all three pointers null, so by default padding only appends default records.
PaletteEntryFill EntryFill;

template <class T>
void FillPaletteList(std::vector<T>& list, void (*fill)(T&, bool), bool stagePalette) {
    // Lists of two or more are left untouched. A list of 0 or 1 grows to 2, and only entry 1 goes
    // through the fill; a new entry 0 stays a default record.
    if (list.size() >= 2) return;
    T def = MakeDefaultRecord<T>();
    list.resize(2, def);
    if (fill) fill(VectorAt(list, 1), stagePalette);
}

}  // namespace

void SetPaletteEntryFill(const PaletteEntryFill& fill) {
    // The fill is stored by copy; passing one with null pointers makes padding append plain
    // default records.
    EntryFill = fill;
}

const PaletteEntryFill& GetPaletteEntryFill() {
    return EntryFill;
}

void ResetReservedEntries(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items) {
    // Empty lists are skipped so that VectorAt is never asked for index 0 of an empty vector.
    if (!blocks.empty()) ResetPaletteEntry(VectorAt(blocks, 0));
    if (!charas.empty()) ResetPaletteEntry(VectorAt(charas, 0));
    if (!items.empty()) ResetPaletteEntry(VectorAt(items, 0));
}

void NormalizePaletteLists(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items,
                           bool stagePalette) {
    FillPaletteList(blocks, EntryFill.block, stagePalette);
    FillPaletteList(charas, EntryFill.chara, stagePalette);
    FillPaletteList(items, EntryFill.item, stagePalette);
    // Validation runs after the padding, so the entries just added are validated too.
    ValidateDefinitions(blocks, charas, items);
}

void ValidateRecord(cEdBlock& block) { block.Validate(); }
void ValidateRecord(cEdChara& chara) { chara.Validate(); }
void ValidateRecord(cEdItem& item) { item.Validate(); }
void CheckReferences(cEdBlock& block) { block.ValidateItemRef(); }
// For characters, the reference check is the normalizing of their flows.
void CheckReferences(cEdChara& chara) { chara.NormalizeFlows(); }
void CheckReferences(cEdItem& item) { item.ValidateCommands(); }

void ValidateDefinition(cEdBlock& block) {
    ValidateRecord(block);
    CheckReferences(block);
}

void ValidateDefinition(cEdChara& chara) {
    ValidateRecord(chara);
    CheckReferences(chara);
}

void ValidateDefinition(cEdItem& item) {
    ValidateRecord(item);
    CheckReferences(item);
}

// Each definition is validated and then reference-checked before moving to the next. ValidateAll
// instead validates every record before checking any references.
void ValidateDefinitions(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items) {
    for (auto& b : blocks) ValidateDefinition(b);
    for (auto& c : charas) ValidateDefinition(c);
    for (auto& i : items) ValidateDefinition(i);
}

namespace {
// Thread-local, so a stage being read on one thread does not redirect palette lookups on another;
// null means no read is in progress.
thread_local cStageData* ReadingStage = nullptr;
}  // namespace

// Falls back to CurrentStage whenever no StagePaletteScope is active on this thread.
cStageData& StagePaletteOwner() { return ReadingStage ? *ReadingStage : CurrentStage; }

// The destructor restores the saved pointer, so nested scopes unwind correctly: after an inner
// scope ends, lookups return to the outer scope's stage.
StagePaletteScope::StagePaletteScope(cStageData& stage) : m_pPrevious(ReadingStage) { ReadingStage = &stage; }

StagePaletteScope::~StagePaletteScope() { ReadingStage = m_pPrevious; }

// 1 is the common palette and 2 the stage owner's list; any other number, including the 0 produced
// by DefinitionPaletteSize, gives null.
std::vector<cEdBlock>* BlockPalette(int palette) {
    if (palette == 1) return &CommonPalette.m_vBlock;
    if (palette == 2) return &StagePaletteOwner().m_vPaletteBlock;
    return nullptr;
}

std::vector<cEdChara>* CharaPalette(int palette) {
    if (palette == 1) return &CommonPalette.m_vChara;
    if (palette == 2) return &StagePaletteOwner().m_vPaletteChara;
    return nullptr;
}

std::vector<cEdItem>* ItemPalette(int palette) {
    if (palette == 1) return &CommonPalette.m_vItem;
    if (palette == 2) return &StagePaletteOwner().m_vPaletteItem;
    return nullptr;
}
