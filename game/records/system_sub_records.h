// The small records kept in the lists of the system data: status-window
// items, per-play-mode ranking settings, menu entries and "System.ini"
// options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"

// One item of the status window.
class cSysStatusItem : public cSaveRecord {
public:
    std::int32_t m_bShow = 0;
    std::int32_t m_bSymbol = 0;
    std::string m_strLabel;
    std::int32_t m_bShowNumber = 0;
    std::int32_t m_nDigits = 0;
    // The level at or below which a bar changes colour, in the unit of
    // m_nWarnUnit: 0 an absolute value, 1 a percentage of the maximum.
    std::int32_t m_nWarnLevel = 0;
    std::int32_t m_nWarnUnit = 0;

    cSysStatusItem() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
};

// The ranking settings of one play mode.
class cSysModeFlags : public cSaveRecord {
public:
    static constexpr std::size_t kRankItems = 5;

    std::int32_t m_bRanking = 0;
    // One byte per ranking item: score, time left, clear time, HP left, SP left.
    std::vector<std::uint8_t> m_bbRankItems = std::vector<std::uint8_t>(kRankItems, 0);

    cSysModeFlags() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
};

// One entry of a menu.
class cEdMenuItem : public cSaveRecord {
public:
    std::int32_t m_bEnabled = 0;
    std::string m_strText;

    cEdMenuItem() {
        RegisterFields(DataVersion);
        Reset();
        m_bEnabled = 1;
    }
    void RegisterFields(std::uint32_t version) override;
};

// One "System.ini" option with its default.
class cSysOption : public cSaveRecord {
public:
    enum Kind : std::int32_t { kNumber = 0, kText = 1 };

    std::int32_t m_nKind = kNumber;
    std::string m_strKey;
    std::int32_t m_nDefault = 0;
    std::string m_strDefault;

    cSysOption() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
    // Makes this a number option; the text default is kept.
    void SetInt(const std::string& key, std::int32_t value);
    // Makes this a text option; the number default is kept.
    void SetString(const std::string& key, const std::string& text);
};
