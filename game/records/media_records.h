// Database records that name a file: pictures, sound effects and music.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/save_record.h"

// A named file with the flag "ファイル名と同じ".
class cEdFileEntry : public cSaveRecord {
public:
    std::string m_strName;
    std::int32_t m_nNameFromFile = 0;
    std::string m_strFile;

    cEdFileEntry() = default;
    explicit cEdFileEntry(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
};

class cEdPicture : public cEdFileEntry {
public:
    using cEdFileEntry::cEdFileEntry;
};

class cEdSound : public cEdFileEntry {
public:
    using cEdFileEntry::cEdFileEntry;
};

class cEdBgm : public cEdFileEntry {
public:
    std::int32_t m_nVolume = 100;  // percent

    cEdBgm() = default;
    explicit cEdBgm(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
};
