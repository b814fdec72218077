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
    // At least two entries in every list, then every entry validated.
    void Normalize();

    std::vector<cEdBlock> m_vBlock;
    std::vector<cEdChara> m_vChara;
    std::vector<cEdItem> m_vItem;
};

// The common palette of the running program.
extern cPaletteData CommonPalette;

// Resets entry 0 of each non-empty list of a palette.
void ResetReservedEntries(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items);
// Validates every entry of the three lists and fills each up to two entries.
void NormalizePaletteLists(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items);
// Validates every record of the three lists.
void ValidateDefinitions(std::vector<cEdBlock>& blocks, std::vector<cEdChara>& charas, std::vector<cEdItem>& items);
// Validates one definition (its references and flows or commands).
void ValidateDefinition(cEdBlock& block);
void ValidateDefinition(cEdChara& chara);
void ValidateDefinition(cEdItem& item);
