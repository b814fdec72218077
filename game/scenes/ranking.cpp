/*
 * Keeps per-stage rankings, each file holding five tables of twenty named entries, and draws them
 * in the menu panel and the stage-clear results window. A table's flag decides whether higher or
 * lower values rank first; FindPlace and Insert rely on it to keep entries in order at a fixed
 * count. cRankingFile reads and writes the tables through the save-record fields, with old and
 * short files brought up to five tables. MakeRankingPath turns a play mode and stage path into the
 * file's path for LoadRankingFile and SaveRankingFile. The drawing functions lay text out on a
 * 16-dot grid and use system terms 5 to 9 as the table labels.
 */
#include "game/scenes/ranking.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/checked_access.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/sjis_text.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "game/records/project_paths.h"
#include "game/records/record_lists.h"
#include "game/records/system_data.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"
#include "game/records/system_texts.h"
#include "game/state/ini_data.h"
#include "game/state/scene_manager.h"
#include "platform/sys/text.h"

cRankingFile RankingFile;

namespace {

// Height of one text row and width of one character cell, in dots.
constexpr int kRow = 16;
constexpr int kPanelWidth = 270;
constexpr int kPanelHeight = 350;
// The new-record mark in bmp\Accessory.bmp.
constexpr int kAccessoryPicture = 50;
// Source rectangle of the mark inside the accessory picture.
constexpr int kMarkX = 16;
constexpr int kMarkY = 48;
constexpr int kMarkSize = 16;
// Files up to this version get five tables, HP and SP counted upwards.
constexpr std::uint32_t kOldRankingVersion = 180;
// The higher-is-better flags of a new file's tables.
constexpr std::int32_t kNewTableFlags[kRankingTables] = {1, 1, 0, 1, 1};

const char* Term(std::size_t n) {
    // An index past the system terms gives an empty label instead of failing.
    return n < SystemData.m_vTerms.size() ? SystemData.m_vTerms[n].c_str() : "";
}

// Draws with the font's symbol pictures off where the system data uses them,
// so that letters in names stay letters.
void DrawPlain(Font& font, DDSURFACEDATA* target, int x, int y, const char* text) {
    // The font's setting is restored afterwards, so other text still gets symbol pictures.
    const int letter = font.m_bLetter;
    if (SystemData.m_bSymbolImages) font.m_bLetter = 0;
    font.DrawF(target, x, y, "%s", text);
    font.m_bLetter = letter;
}

void DrawMark(DDSURFACEDATA* target, int x, int y) {
    DDBlt(target, x, y, kMarkSize, kMarkSize, &UserSurfaces[kAccessoryPicture], kMarkX, kMarkY, 1);
}

std::string TwoDigits(long long v) {
    char buf[32];
    // Pads to at least two digits and never cuts, so 123 minutes stays "123".
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

}  // namespace

void cRankingEntry::RegisterFields(std::uint32_t) {
    // The order of these registrations is the field order in the file.
    ClearFields();
    AddInt(&m_bUsed);
    AddInt(&m_nValue);
    AddString(&m_strName);
}

cRankingTable::cRankingTable() {
    RegisterFields(DataVersion);
    m_vEntries.resize(kRankingEntries);
}

void cRankingTable::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_bHigherBetter);
}

void cRankingTable::Read(DataFile* file) {
    // The base fields (the flag) come first and the entry list after, matching Write.
    cSaveRecord::Read(file);
    ReadRecordVector(m_vEntries, file);
}

void cRankingTable::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteRecordVector(m_vEntries, file);
}

void cRankingTable::SetDefault() {
    m_bHigherBetter = 0;
    m_vEntries.resize(kRankingEntries);
}

int cRankingTable::FindPlace(std::int32_t value) const {
    for (std::size_t i = 0; i < m_vEntries.size(); ++i) {
        const cRankingEntry& e = m_vEntries[i];
        if (!e.m_bUsed) return static_cast<int>(i);
        // The comparison is strict, so a tie goes below the entries that already hold that value.
        // For example, with a higher-is-better table 500, 300, 300 followed by an unused entry,
        // the value 300 gets place 3.
        if (m_bHigherBetter ? e.m_nValue < value : value < e.m_nValue) return static_cast<int>(i);
    }
    return -1;
}

void cRankingTable::Insert(const std::string& name, std::int32_t value) {
    const int place = FindPlace(value);
    cRankingEntry entry;
    entry.m_bUsed = 1;
    entry.m_strName = name;
    entry.m_nValue = value;
    // A value with no place is appended and then removed by the pop_back below, so the table is
    // unchanged. Otherwise the insert pushes the last entry out, and the entry count stays the
    // same either way.
    if (place < 0) m_vEntries.push_back(entry);
    else m_vEntries.insert(m_vEntries.begin() + place, entry);
    m_vEntries.pop_back();
}

cRankingFile::cRankingFile() { SetDefault(); }

void cRankingFile::SetDefault() {
    m_vTables.assign(kRankingTables, cRankingTable());
    // Score, time left, HP and SP rank higher first; clear time ranks lower first.
    for (int i = 0; i < kRankingTables; ++i) m_vTables[static_cast<std::size_t>(i)].m_bHigherBetter = kNewTableFlags[i];
}

void cRankingFile::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadRecordVector(m_vTables, file);
    // Tables read from the file keep their own flags. Only tables added here start at 0, and
    // tables 3 and 4 are then set to rank higher first, whether read or added.
    if (FileVersion <= kOldRankingVersion) {
        cRankingTable fresh;
        fresh.m_bHigherBetter = 0;
        m_vTables.resize(kRankingTables, fresh);
        m_vTables[3].m_bHigherBetter = 1;
        m_vTables[4].m_bHigherBetter = 1;
    } else if (!file->Damaged() && m_vTables.size() < static_cast<std::size_t>(kRankingTables)) {
        // Every writer stores five tables and a clear reads all five: the
        // missing ones are added as a new file has them.
        Report("damaged ranking file %s: %zu tables, the missing ones added empty",
               platform::Cp932ToUtf8(file->Path()).c_str(), m_vTables.size());
        // Added tables take the flags a new file would give them. A damaged file or one with more
        // than five tables is left as read.
        for (std::size_t i = m_vTables.size(); i < static_cast<std::size_t>(kRankingTables); ++i) {
            m_vTables.emplace_back();
            m_vTables.back().m_bHigherBetter = kNewTableFlags[i];
        }
    }
}

void cRankingFile::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteRecordVector(m_vTables, file);
}

void cRankingFile::DrawPanel(DDSURFACEDATA* target, int x, int y, int tableIndex, int markRow) const {
    // The entry list is read with a checked index; the footer count comes from the flags set for
    // the current save mode.
    DrawRankingPanel(VectorAt(m_vTables, tableIndex), target, x, y, tableIndex, markRow,
                     SystemData.CountSetFlags(SceneManager.saveMode));
}

bool MakeRankingPath(std::string& out, int saveMode, const std::string& stagePath, int variationSwitch,
                     int variationNumber, int variationValue) {
    int folder = 0;
    switch (saveMode) {
    case 0: folder = kPathUserStory; break;
    case 1: folder = kPathUserChallenge; break;
    case 2: folder = kPathUserFree; break;
    default: return false;
    }
    std::string name = stagePath;
    // Only story mode with a variation switch gets a suffix. For example, "stage01." with number 7
    // and value 2 becomes "stage01_c007_2.".
    if (saveMode == 0 && variationSwitch) {
        if (!name.empty() && name.back() == '.') name.pop_back();
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, "_c%03d_%d.", variationNumber, variationValue);
        name += suffix;
    }
    // Only the file's own name: nothing from the project can leave the folder.
    CutFolder(name);
    // The stage path is expected to end in ".", so appending "rkg" gives the extension, as in
    // "stage01_c007_2.rkg".
    out = std::string(ProjectPathTable[folder]) + name + "rkg";
    // Paths of 260 characters or more are refused.
    return out.size() < 260;
}

bool LoadRankingFile(cRankingFile& file, int saveMode, const std::string& stagePath, int variationSwitch,
                     int variationNumber, int variationValue) {
    std::string path;
    if (!MakeRankingPath(path, saveMode, stagePath, variationSwitch, variationNumber, variationValue) ||
        !file.Load(path.c_str())) {
        // The tables are reset even after a partly read file, so a failed load never leaves mixed
        // data.
        file.SetDefault();
        return false;
    }
    return true;
}

bool SaveRankingFile(cRankingFile& file, int saveMode, const std::string& stagePath, int variationSwitch,
                     int variationNumber, int variationValue) {
    std::string path;
    if (!MakeRankingPath(path, saveMode, stagePath, variationSwitch, variationNumber, variationValue)) return false;
    return file.Save(path.c_str()) != 0;
}

int CountDigits(std::int32_t value) {
    int n = 1;
    // The division happens before the loop, so a negative value counts like its absolute value:
    // -123 gives 3 digits, and 0 gives 1.
    for (std::int64_t v = value / 10; v != 0 && n < 10; v /= 10) ++n;
    return n;
}

std::string FormatPadded(std::int32_t value, int width, bool zeroPad, bool plusSign) {
    const int digits = CountDigits(value);
    // The width never drops below the digit count, so no digit is cut.
    if (width <= 0 || width < digits) width = digits;
    std::string text(static_cast<std::size_t>(width), '0');
    // The value is widened before taking the absolute value, so the lowest int32 does not
    // overflow.
    std::uint64_t v = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(value)));
    for (int i = width - 1; i >= 0 && v != 0; --i, v /= 10) text[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    if (!zeroPad)
        for (std::size_t i = 0; i + 1 < text.size() && text[i] == '0'; ++i) text[i] = ' ';
    if (value < 0) return "-" + text;
    if (plusSign) return "+" + text;
    return text;
}

std::string FormatTime(std::int32_t hundredths) {
    const long long seconds = hundredths / 100;
    // For example, 12345 hundredths give 123 seconds, which prints as "02:03.45".
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60) + "." + FormatPadded(hundredths % 100, 2, true, false);
}

void DrawRankingPanel(const cRankingTable& table, DDSURFACEDATA* target, int x, int y, int tableIndex, int markRow,
                      int rankingModes) {
    Font* font = GameFonts[1];
    // Without font 1 nothing is drawn.
    if (!font) return;
    font->DrawWindow(target, x + 1, y + 1, kPanelWidth, kPanelHeight);
    const char* label = Term(static_cast<std::size_t>(tableIndex) + 5);
    char title[512];
    if (IniData.English) {
        std::snprintf(title, sizeof title, "Ranking     %s", label);
        // The English title goes through DrawPlain so the label's letters stay letters.
        DrawPlain(*font, target, x, y, title);
    } else {
        // The system text is looked up once and kept for later calls.
        static const std::string format = SystemText("ランキング    %s");
        std::snprintf(title, sizeof title, format.c_str(), label);
        font->Draw(target, x, y, title);
    }
    int width = 8;
    if (tableIndex != kRankClearTime)
        width = table.m_vEntries.empty() ? 1 : CountDigits(table.m_vEntries.front().m_nValue);
    const int rows = static_cast<int>(table.m_vEntries.size());
    for (int r = 0; r < rows; ++r) {
        const cRankingEntry& e = table.m_vEntries[static_cast<std::size_t>(r)];
        // An unused entry leaves its row blank, so the following ranks keep their row positions.
        if (!e.m_bUsed) continue;
        const int top = y + kRow * (r + 1);
        font->DrawF(target, x + 16, top, "%d", r + 1);
        DrawPlain(*font, target, x + 64, top, e.m_strName.c_str());
        if (tableIndex == kRankClearTime) {
            font->DrawF(target, x + 144, top, "%s", FormatTime(e.m_nValue).c_str());
        } else {
            // Numbers are right-aligned. With width 5, the value 300 starts at x+176 and 12345 at
            // x+144, so both end at x+224.
            font->DrawF(target, x + (width - CountDigits(e.m_nValue) + 9) * kRow, top, "%d", e.m_nValue);
        }
    }
    if (rankingModes > 1) {
        // The footer term sits under the last row, whether or not that row is used.
        font->Draw(target, SystemData.CenterTextX(x + 136, 25, 1, 0), y + kRow * (rows + 1), Term(25));
    }
    if (markRow != -1) DrawMark(target, x, y + kRow * (markRow + 1));
}

void ChooseResultRows(cStageResults& results, const std::vector<std::int32_t>& stageSwitches, bool stageFromFile,
                      int saveMode) {
    // A mode index outside the system's mode list counts as unranked.
    const bool ranked = saveMode >= 0 && static_cast<std::size_t>(saveMode) < SystemData.m_vModes.size() &&
                        SystemData.m_vModes[static_cast<std::size_t>(saveMode)].m_bRanking;
    for (int k = 0; k < kRankingTables; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // A missing stage switch counts as off.
        const bool stageOn = i < stageSwitches.size() && stageSwitches[i] != 0;
        bool modeOn = false;
        if (ranked) {
            const auto& items = SystemData.m_vModes[static_cast<std::size_t>(saveMode)].m_bbRankItems;
            modeOn = i < items.size() && items[i] != 0;
        }
        // A stage loaded from a file needs only its own switch; otherwise the play mode must also
        // show the table.
        results.shown[k] = stageOn && (stageFromFile || modeOn);
    }
}

void DrawStageResults(DDSURFACEDATA* target, int x, int y, const cStageResults& results) {
    Font* font = GameFonts[1];
    if (!font) return;
    int rows = 0, labelChars = 1, digits = 1;
    for (int k = 0; k < kRankingTables; ++k) {
        if (!results.shown[k]) continue;
        ++rows;
        // The first pass sizes the window from the widest label and value among the shown rows,
        // with clear time counted as 8 digits.
        labelChars = std::max(labelChars, GetCharCount(Term(static_cast<std::size_t>(k) + 5)));
        if (k == kRankClearTime) digits = std::max(digits, 8);
        else digits = std::max(digits, CountDigits(results.values[k]));
    }
    if (rows == 0) return;
    // For example, labels of 4 characters and values of 5 digits give a window 192 dots wide.
    font->DrawWindow(target, x, y, (digits + labelChars + 3) * kRow, rows * kRow);
    int top = y;
    for (int k = 0; k < kRankingTables; ++k) {
        if (!results.shown[k]) continue;
        font->Draw(target, x + 16, top, Term(static_cast<std::size_t>(k) + 5));
        // Values start two cells after the longest label.
        const int vx = x + (labelChars + 2) * kRow;
        if (k == kRankClearTime) font->DrawF(target, vx, top, "%s", FormatTime(results.values[k]).c_str());
        else font->DrawF(target, vx, top, "%d", results.values[k]);
        top += kRow;
    }
    int markY = y;
    for (int k = 0; k < kRankingTables; ++k) {
        if (results.places[k] == -1) continue;
        DrawMark(target, x, markY);
        markY += kRow;
    }
}
