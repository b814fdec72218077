/*
 * Registers the stored fields of the system data's small records, some of them only from the file
 * version that added them, and turns an option record into a number or text option.
 * cSysStatusItem::Read fills in the field that older files lack. cSysModeFlags puts its rank-item
 * flag list after its base record in both Read and Write, so reading and writing use the same
 * order.
 */
#include "game/records/system_sub_records.h"

#include "game/records/record_lists.h"

void cSysStatusItem::RegisterFields(std::uint32_t version) {
    ClearFields();
    AddInt(&m_bShow);
    AddInt(&m_bSymbol);
    AddInt(&m_nDigits);
    // m_bShowNumber is registered only from 204, and the warning fields only from 587, the
    // versions whose files hold them.
    if (version >= 204) AddInt(&m_bShowNumber);
    if (version >= 587) {
        AddInt(&m_nWarnLevel);
        AddInt(&m_nWarnUnit);
    }
    AddString(&m_strLabel);
}

void cSysStatusItem::Read(DataFile* file) {
    cSaveRecord::Read(file);
    // Older items always showed the number beside the bar.
    if (FileVersion < 204) m_bShowNumber = 1;
}

// The rank-item flags are not registered here; Read and Write handle them as a separate flag list
// after the base record.
void cSysModeFlags::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_bRanking);
}

void cSysModeFlags::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadFlagList(m_bbRankItems, file);
}

void cSysModeFlags::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteFlagList(m_bbRankItems, file);
}

void cEdMenuItem::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_bEnabled);
    AddString(&m_strText);
}

void cSysOption::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nKind);
    AddInt(&m_nDefault);
    AddString(&m_strKey);
    AddString(&m_strDefault);
}

void cSysOption::SetInt(const std::string& key, std::int32_t value) {
    m_strKey = key;
    m_nKind = kNumber;
    m_nDefault = value;
}

void cSysOption::SetString(const std::string& key, const std::string& text) {
    m_strKey = key;
    m_nKind = kText;
    m_strDefault = text;
}
