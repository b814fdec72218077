/*
 * Character and screen effect records share one layout: the kind, five parameters and the name.
 * When a file of version 510 or earlier is read, each parameter that a subclass lists as added is
 * set to its kind's default from that subclass's kind table.
 */
#include "game/records/effect_records.h"

#include "game/records/record_lists.h"

namespace {

// Roughness parameters that files up to version 510 did not store.
constexpr cEdEffectBase::AddedParam kCharaAdded[] = {{4, 4}, {5, 4}, {10, 3}};
constexpr cEdEffectBase::AddedParam kScreenAdded[] = {{6, 4}, {7, 4}, {10, 3}};

}  // namespace

cEdEffectBase::cEdEffectBase(const EffectKindInfo* table, const AddedParam* added, int addedCount)
    : table_(table), added_(added), addedCount_(addedCount) {}

void cEdEffectBase::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nKind);
    AddInt(m_nParam, kEffectParamCount);
    AddString(&m_strName);
}

void cEdEffectBase::Read(DataFile* file) {
    ReadRecordFields(*this, file);
    // For example, a character effect of kind 10 read from version 510 gets m_nParam[3] from
    // CharaEffectTable[10], while other kinds keep the values read.
    if (FileVersion <= kLastVersionWithoutRoughness) {
        for (int i = 0; i < addedCount_; ++i)
            if (m_nKind == added_[i].kind) m_nParam[added_[i].param] = table_[m_nKind].param[added_[i].param].defaultValue;
    }
}

// The count 3 must match the length of kCharaAdded.
cEdCharaEffect::cEdCharaEffect() : cEdEffectBase(CharaEffectTable, kCharaAdded, 3) {}

cEdScrEffect::cEdScrEffect() : cEdEffectBase(ScreenEffectTable, kScreenAdded, 3) {}
