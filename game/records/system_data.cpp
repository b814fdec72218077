/*
 * Keeps a game's system settings and moves them to and from a data file. The scalar settings are
 * registered as fields for a given file version, and the base record reads or writes them in that
 * order; Read and Write then handle the class lists after them. Read skips lists that an older
 * file does not have and brings old files up to date afterwards, while Write always uses the full
 * current layout. LoadSystemData reads into a copy so that a failed load leaves the caller's
 * record untouched. The remaining helpers answer play-time questions about modes, status warnings
 * and the width of menu terms.
 */
#include "game/records/system_data.h"

#include <algorithm>

#include "engine/core/checked_access.h"
#include "engine/core/sjis_text.h"
#include "game/records/database.h"
#include "game/records/project_paths.h"
#include "game/records/record_lists.h"

// Registering for DataVersion before setting defaults gives a new record the field layout of the
// newest files.
cSystemData::cSystemData() {
    RegisterFields(DataVersion);
    SetDefaults();
}

cSystemData::cSystemData(const cSystemData&) = default;
cSystemData::cSystemData(cSystemData&&) noexcept = default;
cSystemData& cSystemData::operator=(const cSystemData&) = default;
cSystemData& cSystemData::operator=(cSystemData&&) noexcept = default;
cSystemData::~cSystemData() = default;


// The Add calls set the order of the fields in the file, so a new field must be placed where the
// file holds it and gated by the version that added it. For v = 190, m_b1UpAtClear (from 185) is
// registered but m_bStoryMapOnDeath (from 191) is not, so that member keeps its current value.
void cSystemData::RegisterFields(std::uint32_t v) {
    ClearFields();
    AddString(&m_strTitle);
    if (v >= 185) AddInt(&m_b1UpAtClear);
    AddInt(&m_nScorePer1Up);
    if (v >= 838) AddInt(&m_bSpacePause);
    AddInt(&m_bHidePlacedInPause);
    AddInt(&m_bSymbolImages);
    if (v >= 205) AddInt(&m_nFont);
    if (v >= 170) AddInt(&m_bEvenSpacing);
    if (v >= 113) AddInt(&m_bTestFlowsAlways);
    if (v >= 855) AddInt(&m_nDrawType);
    if (v >= 184) AddInt(&m_bReplayKeys);
    if (v >= 157) AddInt(&m_bTitlePicture);
    if (v >= 821) AddInt(&m_bNewGameChoosesFile);
    AddInt(&m_bStoryShareLives);
    if (v >= 191) {
        AddInt(&m_bStoryMapOnDeath);
        AddInt(&m_bStoryMapShowsLives);
    }
    if (v >= 915) AddInt(&m_bAutoSaveEachStage);
    AddInt(&m_nChallengeWorlds);
    AddInt(&m_bChallengeAllWorlds);
    if (v >= 167) {
        AddInt(&m_bStoryHighScore);
        AddInt(&m_bStoryTotalScore);
    }
    if (v >= 188) AddInt(&m_bStoryRestoreVarsOnMap);
    if (v >= 224) AddInt(&m_bStoryRetryCleared);
    if (v >= 167) {
        AddInt(&m_bChallengeHighScore);
        AddInt(&m_bChallengeTotalScore);
    }
    if (v >= 188) AddInt(&m_bChallengeRestoreVars);
    if (v >= 224) AddInt(&m_bChallengeRetryCleared);
    if (v >= 188) AddInt(&m_bFreeRestoreVars);
    if (v >= 192) AddInt(&m_bTestRestoreVars);
    if (v >= 187) {
        AddInt(&m_nBmpColors);
        AddChar(&m_rgbTransparent[0]);
        AddChar(&m_rgbTransparent[1]);
        AddChar(&m_rgbTransparent[2]);
    }
    if (v >= 214) AddInt(&m_bCompat212);
    // An obsolete value of these versions only.
    if (v >= 221 && v <= 259) AddRaw(ScratchField(), 1, 4);
    if (v >= 261) AddInt(&m_bCompat260);
    if (v >= 272) AddInt(&m_bDeathEffectByCommand);
    if (v >= 287) AddInt(&m_bInvincibleEffect);
    if (v >= 515) AddInt(&m_nInvincibleSpeed);
    if (v >= 289) AddInt(&m_bColorAnim8Bit);
    if (v >= 757) AddInt(&m_bStoryMapFromPause);
    if (v >= 525) AddInt(&m_bCompat523);
    if (v >= 555) AddInt(&m_bCompat554);
    if (v >= 637) AddInt(&m_bCompat616);
    if (v >= 669) AddInt(&m_bCompat668);
    if (v >= 677) AddInt(&m_bCompat676);
    if (v >= 695) AddInt(&m_bCompat694);
    if (v >= 696) AddInt(&m_bSwitch696);
    if (v >= 697) AddInt(&m_bCompat696);
    if (v >= 721) AddInt(&m_bCompat720);
    if (v >= 728) AddInt(&m_bCompat722);
    if (v >= 733) AddInt(&m_bCompat732);
    if (v >= 744) AddInt(&m_bCompat734);
    if (v >= 749) AddInt(&m_bCompat747);
    if (v >= 752) AddInt(&m_bCompat751);
    if (v >= 763) {
        AddInt(&m_bCompat759a);
        AddInt(&m_bCompat759b);
    }
    if (v >= 768) AddInt(&m_bCompat759c);
    if (v >= 773) AddInt(&m_bCompat772);
    if (v >= 781) AddInt(&m_bCompat780);
    if (v >= 782) AddInt(&m_bCompat781);
    if (v >= 783) AddInt(&m_bCompat782);
    if (v >= 793) AddInt(&m_bCompat792);
    if (v >= 805) AddInt(&m_bCompat804);
    if (v >= 808) AddInt(&m_bCompat807);
    if (v >= 818) {
        AddInt(&m_bCompat816);
        AddInt(&m_bCompat817);
    }
    if (v >= 819) AddInt(&m_bCompat818);
    if (v >= 822) AddInt(&m_bCompat821);
    if (v >= 827) AddInt(&m_bCompat825);
    if (v >= 831) AddInt(&m_bCompat829);
    if (v >= 833) AddInt(&m_bCompat817To832);
    if (v >= 837) AddInt(&m_bCompat836);
    if (v >= 839) AddInt(&m_bCompat837);
    if (v >= 841) AddInt(&m_bCompat840);
    if (v >= 845) {
        AddInt(&m_bCompat844a);
        AddInt(&m_bCompat844b);
        AddInt(&m_bCompat844c);
        AddInt(&m_bCompat656To844);
    }
    if (v >= 861) AddInt(&m_bCompat860);
    if (v >= 875) AddInt(&m_bCompat873);
    if (v >= 894) AddInt(&m_bCompat822To890);
    if (v >= 895) AddInt(&m_bCompat890a);
    if (v >= 896) AddInt(&m_bCompat890b);
    if (v >= 897) AddInt(&m_bCompat896);
    if (v >= 904) AddInt(&m_bCompat903);
    if (v >= 912) AddInt(&m_bCompat911);
    if (v >= 913) AddInt(&m_bCompat912);
    // These two come after fields from later versions because their place in the file, not their
    // version, decides their position here.
    if (v >= 670) {
        AddInt(&m_nD3DAutoBpp);
        AddInt(&m_nDDAutoBpp);
    }
    if (v >= 880) AddInt(&m_bFreeStageToTitle);
}

// A list missing from an older file is not read, so that member keeps its current contents. In
// LoadSystemData those contents are the caller's values.
void cSystemData::Read(DataFile* file) {
    cSaveRecord::Read(file);
    const std::uint32_t v = FileVersion;
    ReadFlagList(m_bbStock, file);
    if (v >= 501) ReadFlagList(m_bbStockReset, file);
    ReadRecordVector(m_vStatusItems, file);
    ReadNumberList(m_vLives, file);
    if (v >= 191) ReadNumberList(m_vInfiniteLives, file);
    if (v >= 186) ReadRecordVector(m_vModes, file);
    ReadStringList(m_vTerms, file);
    ReadStringList(m_vSysSounds, file);
    ReadNumberList(m_vSysBgm, file);
    if (v >= 202) ReadFlagList(m_bbSysBgmLoop, file);
    ReadRecordVector(m_vTitleMenu, file);
    ReadRecordVector(m_vWorldMapMenu, file);
    ReadRecordVector(m_vOptionMenu, file);
    if (v >= 674) ReadStringList(m_vRankingKinds, file);
    ReadRecordVector(m_vIniOptions, file);
    // A damaged file is refused by its loader: nothing more to do with it.
    if (file->Damaged()) return;
    // Normalize runs after Migrate so that music indices changed by a migration are checked as
    // well.
    if (v < kCurrentDataVersion) Migrate(v);
    Normalize();
}

// No version checks here, so every file written has the current layout. Normalizing first keeps
// out-of-range music indices from being stored.
void cSystemData::Write(DataFile* file) {
    Normalize();
    cSaveRecord::Write(file);
    WriteFlagList(m_bbStock, file);
    WriteFlagList(m_bbStockReset, file);
    WriteRecordVector(m_vStatusItems, file);
    WriteNumberList(m_vLives, file);
    WriteNumberList(m_vInfiniteLives, file);
    WriteRecordVector(m_vModes, file);
    WriteStringList(m_vTerms, file);
    WriteStringList(m_vSysSounds, file);
    WriteNumberList(m_vSysBgm, file);
    WriteFlagList(m_bbSysBgmLoop, file);
    WriteRecordVector(m_vTitleMenu, file);
    WriteRecordVector(m_vWorldMapMenu, file);
    WriteRecordVector(m_vOptionMenu, file);
    WriteStringList(m_vRankingKinds, file);
    WriteRecordVector(m_vIniOptions, file);
}

void cSystemData::Normalize() {
    const std::size_t entries = Database.m_vBgm.size();
    for (std::size_t i = 0; i < m_vSysBgm.size(); ++i) {
        std::int32_t& bgm = VectorAt(m_vSysBgm, static_cast<long long>(i));
        // The unsigned cast turns negative indices into huge values, so they are reset too. With 3
        // Bgm entries, 3 and -1 become 0 while 2 stays; with an empty table, every entry becomes
        // 0.
        if (static_cast<std::uint32_t>(bgm) >= entries) bgm = 0;
    }
}

int cSystemData::CountSetFlags(int mode) const {
    const cSysModeFlags& flags = VectorAt(m_vModes, mode);
    if (!flags.m_bRanking) return 0;
    // Counts the nonzero bytes of the mode's ranking items, so any nonzero value counts as
    // switched on.
    return static_cast<int>(std::count_if(flags.m_bbRankItems.begin(), flags.m_bbRankItems.end(),
                                          [](std::uint8_t b) { return b != 0; }));
}

int cSystemData::CheckThreshold(int item, int value, int maximum) const {
    const cSysStatusItem& status = VectorAt(m_vStatusItems, item);
    // With a warning unit of 0 the level is an absolute value. Otherwise it is a percentage: a
    // value of 30 out of a maximum of 200 gives 15%, which warns at a level of 20.
    if (status.m_nWarnUnit == 0) return value <= status.m_nWarnLevel ? 1 : 0;
    // A maximum of 0 gives an infinite (or undefined) percentage: no warning.
    double percent = static_cast<double>(value) * 100.0 / static_cast<double>(maximum);
    return static_cast<double>(status.m_nWarnLevel) >= percent ? 1 : 0;
}

int cSystemData::TermColumns(int first, int count, int cursor) const {
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, GetCharCount(VectorAt(m_vTerms, static_cast<long long>(first) + i).c_str()));
    return cursor ? widest + 1 : widest;
}

int cSystemData::CenterTextX(int x, int first, int count, int cursor) const {
    // Each character is 16 dots wide. For x = 320 and 6 columns, the result is 320 - 96/2 = 272,
    // and the halving rounds down.
    return x - (TermColumns(first, count, cursor) * 16) / 2;
}

void ReadStringList(std::vector<std::string>& list, DataFile* file) {
    // Each string takes at least its length field.
    std::int32_t n = file->ReadCount(4);
    list.clear();
    if (n <= 0) return;
    list.assign(static_cast<std::size_t>(n), std::string());
    for (std::string& s : list) {
        std::int32_t len = file->ReadInt32();
        // A length of 1 is an empty string; WriteStringList writes no bytes for it.
        if (len == 1) continue;
        // A bad length marks the file damaged and stops reading. Entries not yet read stay as the
        // empty strings set up by assign.
        if (len < 1 || static_cast<std::size_t>(len) > file->Remaining()) {
            file->MarkDamaged();
            return;
        }
        std::string buf(static_cast<std::size_t>(len), '\0');
        file->ReadBytes(buf.data(), buf.size());
        // Cutting at the first NUL drops the terminator that was stored with the text.
        buf.resize(std::min(buf.find('\0'), buf.size()));
        s = std::move(buf);
    }
}

void WriteStringList(std::vector<std::string>& list, DataFile* file) {
    file->WriteInt32(static_cast<std::int32_t>(list.size()));
    for (std::string& s : list) {
        // The string is cut at its first NUL in place, so the caller's list changes. "abc" is
        // written as 4, then a, b, c and a NUL.
        s.resize(std::min(s.find('\0'), s.size()));
        file->WriteInt32(static_cast<std::int32_t>(s.size()) + 1);
        if (!s.empty()) file->WriteBytes(s.c_str(), s.size() + 1);
    }
}

int LoadSystemData(cSystemData& data, const char* path) {
    // Read into a copy so that a damaged file leaves nothing half-read.
    cSystemData loaded = data;
    if (!loaded.Load(path)) {
        ReportLoadFailure(path);
        return 0;
    }
    // The caller's record is replaced only after the whole load has succeeded.
    data = loaded;
    return 1;
}

int cSystemData::SaveFile(bool onlyOutdated) {
    Normalize();
    const char* path = ProjectPathTable[kPathSystem];
    // Normalize has already run even when no write is due, in which case 1 is returned with the
    // file left as it is.
    if (onlyOutdated && !IsFileOlder(path, kCurrentDataVersion)) return 1;
    return Save(path);
}
