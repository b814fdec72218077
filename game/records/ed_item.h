// An item definition: an entry of the common or a stage palette, or a placed
// item of a stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/command.h"
#include "game/records/cond.h"

class cEdItem : public cSaveRecord {
public:
    static constexpr int kInheritGroups = 13;

    cEdItem();
    // Copied and destroyed out of line: the members are many, and every
    // file that copies a cEdItem would otherwise make its own copy code.
    cEdItem(const cEdItem&);
    cEdItem(cEdItem&&) noexcept;
    cEdItem& operator=(const cEdItem&);
    cEdItem& operator=(cEdItem&&) noexcept;
    ~cEdItem() override;

    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // Zeroed fields, then the item defaults; lists keep their content.
    void SetDefaults();
    void Validate();
    void ValidateCommands();
    void ApplyInherit();

    std::int16_t m_nCellX = 0;
    std::int16_t m_nCellY = 0;
    std::int8_t m_cInheritPalette = 0;
    std::int16_t m_nInheritNo = 0;
    std::vector<std::uint8_t> m_bbInherit;
    std::string m_strName;
    std::vector<cCond> m_vCond;  // appearance conditions
    std::int8_t m_cCondType = 0;
    std::int8_t m_cCondOnce = 0;
    std::int16_t m_nOffsetX = 0;
    std::int16_t m_nOffsetY = 0;
    std::int16_t m_nGraphicNo = 0;
    std::int8_t m_cGraphicSrc = 2;
    std::int16_t m_nFrame = 0;
    std::int8_t m_cDepth = 6;
    std::int8_t m_cTransparent = 0;
    std::int8_t m_cMarkDisp = 0;
    std::int16_t m_nMarkNo = 0;
    std::int8_t m_cTakeType = 0;   // 0 once, 1 any number of times, 2 never
    std::int8_t m_cAboveHead = 1;  // shown above the taker's head
    std::int8_t m_cScale = 1;
    std::int16_t m_nSound = 0;
    std::vector<cEdCmd> m_vCmd;  // item commands run when taken
};

// The item definition at number in the common palette (1) or the current
// stage's item palette (2); null for any other palette or a number beyond it.
cEdItem* GetPaletteItem(int palette, int number);
