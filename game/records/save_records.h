// Records kept inside the save data: the saved result of a stage.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/save_record.h"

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
