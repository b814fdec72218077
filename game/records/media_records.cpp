/*
 * Defines field layouts of media entries backed by files. The name-from-file flag is registered
 * from version 151 and reset after reading files older than kNameFlagKeptFrom. BGM volume is read
 * only from version 814.
 */
#include "game/records/media_records.h"

#include "game/records/graphic_records.h"
#include "game/records/record_lists.h"

void cEdFileEntry::RegisterFields(std::uint32_t version) {
    ClearFields();
    if (version >= 151) AddInt(&m_nNameFromFile);
    AddString(&m_strName);
    AddString(&m_strFile);
}

void cEdFileEntry::Read(DataFile* file) {
    ReadRecordFields(*this, file);
    if (FileVersion < kNameFlagKeptFrom) m_nNameFromFile = 0;
}

void cEdBgm::RegisterFields(std::uint32_t version) {
    ClearFields();
    if (version >= 151) AddInt(&m_nNameFromFile);
    if (version >= 814) AddInt(&m_nVolume);
    AddString(&m_strName);
    AddString(&m_strFile);
}
