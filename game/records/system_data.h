// The settings of a whole game: title, menus, terms, status window, system
// sounds and music, play modes and rankings, the stock carried between
// stages, compatibility switches of older versions, the bitmap colour format
// and the "System.ini" options. Stored as "data\System.dat".
//
// File: the registered fields and the title, then the class data lists (see
// Read). Older files are brought to the current version by the migrations
// after the lists are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/system_sub_records.h"

// Play modes, the index of the per-mode lists.
enum PlayMode : int { kModeStory = 0, kModeChallenge = 1, kModeFree = 2, kModeReplay = 3 };

class cSystemData : public cSaveRecord {
public:
    static constexpr std::size_t kStockEntries = 25;
    static constexpr std::size_t kStatusItems = 5;
    static constexpr std::size_t kTitleMenuEntries = 7;
    static constexpr std::size_t kWorldMapMenuEntries = 4;
    static constexpr std::size_t kOptionMenuEntries = 6;
    static constexpr std::size_t kRankingKinds = 4;
    static constexpr std::size_t kPlayModes = 4;
    static constexpr std::size_t kSysSounds = 17;
    static constexpr std::size_t kSysBgm = 4;
    static constexpr std::size_t kTerms = 29;
    static constexpr std::size_t kIniOptions = 11;

    std::string m_strTitle;
    std::vector<std::uint8_t> m_bbStock;
    std::vector<std::uint8_t> m_bbStockReset;
    std::int32_t m_b1UpAtClear = 0;
    std::int32_t m_nScorePer1Up = 0;
    std::int32_t m_bSpacePause = 0;
    std::int32_t m_bHidePlacedInPause = 0;
    std::int32_t m_bSymbolImages = 0;
    std::int32_t m_nFont = 0;
    std::int32_t m_bEvenSpacing = 0;
    std::int32_t m_bReplayKeys = 0;
    std::int32_t m_bTestFlowsAlways = 0;
    std::int32_t m_nDrawType = 0;
    std::vector<cSysStatusItem> m_vStatusItems;
    std::int32_t m_bTitlePicture = 0;
    std::vector<cEdMenuItem> m_vTitleMenu;
    std::vector<cEdMenuItem> m_vWorldMapMenu;
    std::vector<cEdMenuItem> m_vOptionMenu;
    std::vector<std::string> m_vRankingKinds;
    std::int32_t m_bNewGameChoosesFile = 0;
    std::int32_t m_bStoryShareLives = 0;
    std::int32_t m_bStoryMapOnDeath = 0;
    std::int32_t m_bStoryMapShowsLives = 0;
    std::int32_t m_bAutoSaveEachStage = 0;
    std::int32_t m_nChallengeWorlds = 0;
    std::int32_t m_bChallengeAllWorlds = 0;
    std::vector<std::int32_t> m_vLives;
    std::vector<std::int32_t> m_vInfiniteLives;
    std::vector<cSysModeFlags> m_vModes;
    std::int32_t m_bStoryHighScore = 0;
    std::int32_t m_bStoryTotalScore = 0;
    std::int32_t m_bStoryRestoreVarsOnMap = 0;
    std::int32_t m_bStoryRetryCleared = 0;
    std::int32_t m_bStoryMapFromPause = 0;
    std::int32_t m_bChallengeHighScore = 0;
    std::int32_t m_bChallengeTotalScore = 0;
    std::int32_t m_bChallengeRestoreVars = 0;
    std::int32_t m_bChallengeRetryCleared = 0;
    std::int32_t m_bFreeRestoreVars = 0;
    std::int32_t m_bTestRestoreVars = 0;
    std::int32_t m_nBmpColors = 0;
    std::uint8_t m_rgbTransparent[3] = {0, 0, 0};
    std::vector<std::string> m_vSysSounds;
    std::vector<std::int32_t> m_vSysBgm;
    std::vector<std::uint8_t> m_bbSysBgmLoop;
    std::vector<std::string> m_vTerms;
    std::vector<cSysOption> m_vIniOptions;
    std::int32_t m_bCompat212 = 0;
    std::int32_t m_bCompat260 = 0;
    std::int32_t m_bDeathEffectByCommand = 0;
    std::int32_t m_bInvincibleEffect = 0;
    std::int32_t m_nInvincibleSpeed = 0;
    std::int32_t m_bColorAnim8Bit = 0;
    std::int32_t m_bCompat523 = 0;
    std::int32_t m_bCompat554 = 0;
    std::int32_t m_bCompat616 = 0;
    std::int32_t m_bCompat668 = 0;
    std::int32_t m_bCompat676 = 0;
    std::int32_t m_bCompat694 = 0;
    std::int32_t m_bCompat696 = 0;
    std::int32_t m_bCompat720 = 0;
    std::int32_t m_bCompat722 = 0;
    std::int32_t m_bCompat732 = 0;
    std::int32_t m_bCompat734 = 0;
    std::int32_t m_bCompat747 = 0;
    std::int32_t m_bCompat751 = 0;
    std::int32_t m_bCompat759a = 0;
    std::int32_t m_bCompat759b = 0;
    std::int32_t m_bCompat759c = 0;
    std::int32_t m_bCompat772 = 0;
    std::int32_t m_bCompat780 = 0;
    std::int32_t m_bCompat781 = 0;
    std::int32_t m_bCompat782 = 0;
    std::int32_t m_bCompat792 = 0;
    std::int32_t m_bCompat804 = 0;
    std::int32_t m_bCompat807 = 0;
    std::int32_t m_bCompat816 = 0;
    std::int32_t m_bCompat817 = 0;
    std::int32_t m_bCompat818 = 0;
    std::int32_t m_bCompat821 = 0;
    std::int32_t m_bCompat825 = 0;
    std::int32_t m_bCompat829 = 0;
    std::int32_t m_bCompat817To832 = 0;
    std::int32_t m_bCompat836 = 0;
    std::int32_t m_bCompat837 = 0;
    std::int32_t m_bCompat840 = 0;
    std::int32_t m_bCompat844a = 0;
    std::int32_t m_bCompat844b = 0;
    std::int32_t m_bCompat844c = 0;
    std::int32_t m_bCompat656To844 = 0;
    std::int32_t m_bCompat860 = 0;
    std::int32_t m_bCompat873 = 0;
    std::int32_t m_bCompat822To890 = 0;
    std::int32_t m_bCompat890a = 0;
    std::int32_t m_bCompat890b = 0;
    std::int32_t m_bCompat896 = 0;
    std::int32_t m_bCompat903 = 0;
    std::int32_t m_bCompat911 = 0;
    std::int32_t m_bCompat912 = 0;
    std::int32_t m_bSwitch696 = 0;
    std::int32_t m_nD3DAutoBpp = 0;
    std::int32_t m_nDDAutoBpp = 0;
    std::int32_t m_bFreeStageToTitle = 0;

    cSystemData();
    // Copied and destroyed out of line: the members are many, and every
    // file that copies a cSystemData would otherwise make its own copy code.
    cSystemData(const cSystemData&);
    cSystemData(cSystemData&&) noexcept;
    cSystemData& operator=(const cSystemData&);
    cSystemData& operator=(cSystemData&&) noexcept;
    ~cSystemData() override;
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // The contents of a new project.
    void SetDefaults();
    // Resets system music that the Bgm table of the game's database does not
    // have.
    void Normalize();
    // Normalizes and writes data\System.dat; with onlyOutdated, only when
    // that file opens with a data version below the current one. 0 when a
    // write was due and failed (the old file then stays).
    int SaveFile(bool onlyOutdated);

    // Ranking items switched on for a play mode (0 when it has no ranking).
    int CountSetFlags(int mode) const;
    // 1 when a bar value is at the warning level of a status item.
    int CheckThreshold(int item, int value, int maximum) const;
    // Left edge of a block of terms centred on x (16 dots a character, one
    // more character for a cursor).
    int CenterTextX(int x, int first, int count, int cursor) const;
    // Characters of the widest of those terms, one more for a cursor.
    int TermColumns(int first, int count, int cursor) const;

private:
    // Brings the members of a file older than the current version to what
    // that file means now.
    void Migrate(std::uint32_t version);
};

// A list of strings inside class data: int32 count, then each string as a
// record string (length + 1, then the bytes and a NUL unless empty). CR
// characters stay in the text.
void ReadStringList(std::vector<std::string>& list, DataFile* file);
void WriteStringList(std::vector<std::string>& list, DataFile* file);

// Loads the system data of a project. On failure (missing, unreadable,
// damaged or newer file) the failure is reported with the file's name, the
// record is left as it was and 0 is returned.
int LoadSystemData(cSystemData& data, const char* path);
