// Rankings: five tables per stage (score, remaining time, clear time,
// remaining HP, remaining SP), kept in user_data\{story,challenge,free}\*.rkg,
// the ranking panel of the menus and the results window of a stage clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"

struct DDSURFACEDATA;

constexpr int kRankingTables = 5;
constexpr int kRankingEntries = 20;
// Ranking values.
enum : int { kRankScore = 0, kRankTimeLeft = 1, kRankClearTime = 2, kRankHpLeft = 3, kRankSpLeft = 4 };

class cRankingEntry : public cSaveRecord {
public:
    std::int32_t m_bUsed = 0;
    std::int32_t m_nValue = 0;
    std::string m_strName;

    cRankingEntry() { RegisterFields(DataVersion); }
    cRankingEntry(const cRankingEntry& other) = default;
    cRankingEntry& operator=(const cRankingEntry& other) = default;
    void RegisterFields(std::uint32_t version) override;
};

class cRankingTable : public cSaveRecord {
public:
    std::int32_t m_bHigherBetter = 0;
    std::vector<cRankingEntry> m_vEntries;

    cRankingTable();
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // Flag 0 and exactly 20 entries; kept entries are unchanged.
    void SetDefault();
    // The first entry that is unused or that the value strictly beats; -1.
    int FindPlace(std::int32_t value) const;
    // Inserts at the place the value takes and drops the last entry; a
    // value that takes no place is not kept.
    void Insert(const std::string& name, std::int32_t value);
};

class cRankingFile : public cSaveRecord {
public:
    std::vector<cRankingTable> m_vTables;

    cRankingFile();
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // Five new tables with the flags 1, 1, 0, 1, 1.
    void SetDefault();
    void DrawPanel(DDSURFACEDATA* target, int x, int y, int tableIndex, int markRow) const;
};

// The one ranking file of the run.
extern cRankingFile RankingFile;

// user_data\<mode folder>\<base name>[_cNNN_V].rkg from the stage path that
// ends in the stage's base name and "."; false for a mode without rankings.
bool MakeRankingPath(std::string& out, int saveMode, const std::string& stagePath, int variationSwitch,
                     int variationNumber, int variationValue);
// A file that cannot be read leaves the default tables; false then.
bool LoadRankingFile(cRankingFile& file, int saveMode, const std::string& stagePath, int variationSwitch,
                     int variationNumber, int variationValue);
bool SaveRankingFile(cRankingFile& file, int saveMode, const std::string& stagePath, int variationSwitch,
                     int variationNumber, int variationValue);

// Decimal digits of a value, 1 to 10.
int CountDigits(std::int32_t value);
// The last width digits of |value| padded with "0" (blanks without
// zeroPad), "-" before a negative value, "+" before others with plusSign.
std::string FormatPadded(std::int32_t value, int width, bool zeroPad, bool plusSign);
// Hundredths of a second as "mm:ss.hh".
std::string FormatTime(std::int32_t hundredths);

// One table with the 16-dot font, 20 rows from y + 16; markRow -1 for none.
// rankingModes: the tables the current play mode shows.
void DrawRankingPanel(const cRankingTable& table, DDSURFACEDATA* target, int x, int y, int tableIndex, int markRow,
                      int rankingModes);

// What the results window shows: which values, their numbers and the
// places they took (-1 none).
struct cStageResults {
    bool shown[kRankingTables] = {};
    std::int32_t values[kRankingTables] = {};
    std::int32_t places[kRankingTables] = {-1, -1, -1, -1, -1};
};
// The rows a clear shows: the stage's ranking switches, with a stage file
// or a play mode that shows the table.
void ChooseResultRows(cStageResults& results, const std::vector<std::int32_t>& stageSwitches, bool stageFromFile,
                      int saveMode);
void DrawStageResults(DDSURFACEDATA* target, int x, int y, const cStageResults& results);
