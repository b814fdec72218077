// Records kept inside the save data: a stocked character and the saved
// result of a stage.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/save_record.h"
#include "game/records/ed_chara.h"

// The player's character as stocked between stages, with the values kept
// beside it. Its definition is stored after its own fields as a record of its
// own, with its own migrations.
class cSaveChara : public cSaveRecord {
public:
    cEdChara m_StockChara;
    std::int32_t m_nStockHp = 0;
    std::int32_t m_nStockSp = 0;
    std::int32_t m_nStockTime = 0;  // remaining time of the stage
    std::int32_t m_nStockLives = 0;
    std::int32_t m_nStockBgm = 0;   // stage music number

    cSaveChara() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
};

// The best score of one stage, found by its key. The stage name and the three
// variation values are what the world map's start-stage test takes.
class cSaveResult : public cSaveRecord {
public:
    std::string m_strStage;
    std::string m_strKey;
    std::int32_t m_nWithVariation = 0;
    std::int32_t m_nVarNo = 0;
    std::int32_t m_nVarValue = 0;
    std::int32_t m_nScore = 0;

    cSaveResult() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
};
