// The project's common palette: the block, character and item definitions
// shared by every stage (data\CommonPalette.vazed). Entry 0 of each list is
// reserved.
#pragma once

#include <vector>

#include "engine/core/save_record.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"

class cPaletteData : public cSaveRecord {
public:
    cPaletteData();

    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    // One new record in each list.
    void SetDefaults();
    // At least two entries in every list, then every entry validated.
    void Normalize();
    // Validate on every block, character and item; with deep, then their
    // reference checks in the same order.
    void ValidateAll(bool deep);

    std::vector<cEdBlock> m_vBlock;
    std::vector<cEdChara> m_vChara;
    std::vector<cEdItem> m_vItem;
};

// The common palette of the running program.
extern cPaletteData CommonPalette;

// How entry 1 of a palette list that Normalize had to extend is filled. The
// game player keeps the new record; the editor installs the project's
// default records (and, for a stage palette, its inheritance defaults).
struct PaletteEntryFill {
    void (*block)(cEdBlock& entry, bool stagePalette) = nullptr;
    void (*chara)(cEdChara& entry, bool stagePalette) = nullptr;
    void (*item)(cEdItem& entry, bool stagePalette) = nullptr;
};
// Installs a fill; an empty one restores the game player's.
void SetPaletteEntryFill(const PaletteEntryFill& fill);
const PaletteEntryFill& GetPaletteEntryFill();

// Resets entry 0 of each non-empty list of a palette.
void ResetReservedEntries(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items);
// Fills each of the three lists up to two entries (entry 1 through the
// installed fill), then validates every entry.
void NormalizePaletteLists(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items,
                           bool stagePalette);
// Validates every record of the three lists.
void ValidateDefinitions(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items);
// Validate alone, and the reference checks (block item, character flows,
// item commands) alone.
void ValidateRecord(cEdBlock& block);
void ValidateRecord(cEdChara& chara);
void ValidateRecord(cEdItem& item);
void CheckReferences(cEdBlock& block);
void CheckReferences(cEdChara& chara);
void CheckReferences(cEdItem& item);
// Validates one definition (its references and flows or commands).
void ValidateDefinition(cEdBlock& block);
void ValidateDefinition(cEdChara& chara);
void ValidateDefinition(cEdItem& item);
