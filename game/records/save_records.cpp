/*
 * Registers the stored fields of a stocked character and of a stage's best result, gated by file
 * version, and reads or writes the stocked character's definition as its own record right after
 * the stocked values.
 */
#include "game/records/save_records.h"

namespace {

// Results of older saves have no key and no variation values.
constexpr std::uint32_t kResultKeySince = 759;

}  // namespace

void cSaveChara::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nStockHp);
    AddInt(&m_nStockSp);
    AddInt(&m_nStockTime);
    AddInt(&m_nStockLives);
    AddInt(&m_nStockBgm);
}

void cSaveChara::Read(DataFile* file) {
    cSaveRecord::Read(file);
    m_StockChara.Read(file);
}

void cSaveChara::Write(DataFile* file) {
    cSaveRecord::Write(file);
    m_StockChara.Write(file);
}

void cSaveResult::RegisterFields(std::uint32_t version) {
    ClearFields();
    if (version >= kResultKeySince) {
        AddInt(&m_nWithVariation);
        AddInt(&m_nVarNo);
        AddInt(&m_nVarValue);
    }
    AddInt(&m_nScore);
    AddString(&m_strStage);
    // The key follows the stage name in the file, so a result written before kResultKeySince
    // stores score and stage only.
    if (version >= kResultKeySince) AddString(&m_strKey);
}

void cSaveResult::Read(DataFile* file) {
    cSaveRecord::Read(file);
    // A result older than kResultKeySince has no key of its own: its stage name becomes the key
    // and the variation flag is cleared, so such a result is looked up by stage name alone.
    if (FileVersion < kResultKeySince) {
        m_strKey = m_strStage;
        m_nWithVariation = 0;
    }
}
