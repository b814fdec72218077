// A block definition: an entry of the common or a stage palette, or one cell
// of a stage's placed block layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/cond.h"

class cEdBlock : public cSaveRecord {
public:
    static constexpr int kInheritGroups = 11;

    cEdBlock();

    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // Zeroed fields, then the block defaults; lists keep their content.
    void SetDefaults();
    // Repairs the inheritance reference and empty cells.
    void Validate();
    // Repairs the item reference.
    void ValidateItemRef();
    // Copies the flagged groups from the palette entry inherited from.
    void ApplyInherit();

    // The lists first, then the stored fields in their file order, placed
    // so that most stand next to each other (read as a few runs of bytes).
    std::vector<std::uint8_t> m_bbInherit;
    std::string m_strName;
    std::vector<cCond> m_vCond;    // appearance conditions
    std::int16_t m_nCellX = 0;
    std::int16_t m_nCellY = 0;
    // Run time only (stage play's grid cells): the appearance conditions
    // have passed once. Not stored.
    std::int8_t m_cAppeared = 0;
    std::int8_t m_cInheritPalette = 0;
    std::int16_t m_nInheritNo = 0;
    std::int8_t m_cCondType = 0;   // 0 all conditions, 1 any condition
    std::int8_t m_cCondOnce = 0;   // once true, true from then on
    std::int16_t m_nGraphicNo = 0; // 0 marks an empty cell
    std::int8_t m_cGraphicSrc = 0;
    std::int16_t m_nFrame = 0;
    std::int8_t m_cFront = 0;
    std::int8_t m_cTransparent = 0;
    std::int8_t m_cMarkDisp = 0;
    std::int16_t m_nMarkNo = 0;
    std::int8_t m_cBlockType = 1;  // 0 not solid, 1 solid, 2 deadly to the player
    std::uint8_t m_cIgnoreForce = 255;  // 255 none
    std::int8_t m_cAction = 0;
    std::int32_t m_nActionX = 0;
    std::int8_t m_cItemPalette = 0;
    std::int16_t m_nItemNo = 0;
    std::int8_t m_cNoSummon = 0;
};
