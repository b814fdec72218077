/*
 * Defines field layouts and list streaming for records whose graphics come from bitmap files. Each
 * RegisterFields adds a field only from the version that introduced it, so older files are read
 * with fewer fields. Records that own a list read their fields and then the list, and write the
 * base record followed by the list. Name-from-file flags read from files older than
 * kNameFlagKeptFrom are reset to 0.
 */
#include "game/records/graphic_records.h"

#include "game/records/record_lists.h"

// The empty string ends the table, so a walk over it needs no count; indices 0 to 3 match m_nDir.
const char* const SwordDirNames[] = {"前", "後", "上", "下", ""};

void cEdCharaExcBmp::RegisterFields(std::uint32_t version) {
    ClearFields();
    if (version >= 152) AddInt(&m_nNameFromFile);
    if (version >= 172) {
        AddInt(&m_nGiant);
        AddInt(&m_nGiantSize);
    }
    AddString(&m_strName);
    AddString(&m_strFile);
}

void cEdCharaExcBmp::Read(DataFile* file) {
    ReadRecordFields(*this, file);
    // The flag is registered from 152 but kept only from 153, so a value read from a version-152
    // file is discarded.
    if (FileVersion < kNameFlagKeptFrom) m_nNameFromFile = 0;
}

void cEdSwordPos::RegisterFields(std::uint32_t version) {
    ClearFields();
    AddInt(&m_nOffsetX);
    AddInt(&m_nOffsetY);
    if (version >= 138) {
        AddInt(&m_nFlipX);
        AddInt(&m_nFlipY);
    }
    AddInt(&m_nDir);
    AddInt(&m_nSrcX);
    AddInt(&m_nSrcY);
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    AddInt(&m_nTime);
}

cEdSwordType::cEdSwordType() { SetDefaults(); }

void cEdSwordType::RegisterFields(std::uint32_t version) {
    ClearFields();
    if (version >= 151) AddInt(&m_nNameFromFile);
    AddString(&m_strName);
    AddString(&m_strBmpLeft);
    AddString(&m_strBmpRight);
}

void cEdSwordType::SetDefaults() {
    Reset();
    m_vPos.clear();
    // A sword type always starts with one position, with a time of 1 tenth of a second.
    m_vPos.emplace_back().m_nTime = 1;
}

void cEdSwordType::Read(DataFile* file) {
    ReadRecordFields(*this, file);
    // The positions follow the fields, the same order that Write uses.
    ReadRecordVector(m_vPos, file);
    if (FileVersion < kNameFlagKeptFrom) m_nNameFromFile = 0;
}

void cEdSwordType::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteRecordVector(m_vPos, file);
}

void cEdEffectFrame::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nCell);
    AddInt(&m_nTime);
}

cEdEffect::cEdEffect() { SetDefaults(); }

void cEdEffect::RegisterFields(std::uint32_t version) {
    ClearFields();
    if (version >= 151) AddInt(&m_nNameFromFile);
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    AddInt(&m_nAllowGiant);
    AddString(&m_strName);
    AddString(&m_strFile);
}

void cEdEffect::SetDefaults() {
    Reset();
    m_nWidth = 32;
    m_nHeight = 32;
    m_nAllowGiant = 0;
    m_vFrame.clear();
    // An effect always starts with one frame: cell 0, time 1.
    m_vFrame.emplace_back();
}

void cEdEffect::Read(DataFile* file) {
    ReadRecordFields(*this, file);
    ReadRecordVector(m_vFrame, file);
    if (FileVersion < kNameFlagKeptFrom) m_nNameFromFile = 0;
}

void cEdEffect::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteRecordVector(m_vFrame, file);
}
