/*
 * Project options kept as a save record. RegisterFields picks, by file version, which scalar
 * fields the base record reads or writes. Read then reads the default palette records and the
 * context-by-type inheritance flag lists in a version-dependent layout, migrates old flag layouts,
 * pads short lists and clears the default records' own flags. Write always writes the current
 * layout. The backup functions compare and update the minute stamp that BackupClockMinutes
 * produces.
 */
#include "editor/model/prj_option.h"

#include <algorithm>
#include <chrono>

#include "editor/model/edit_config.h"
#include "editor/model/palette_defaults.h"
#include "game/records/record_lists.h"

const char* const OldStageHandlingNames[] = {
    "旧バージョンのステージファイルを「old_ver」フォルダへ移動",
    "旧バージョンのステージファイルをそのまま残す",
    "旧バージョンのステージファイルを削除",
    "",
};

// Constructed during static initialisation, so it holds SetDefaults values until a file is read.
cPrjOption PrjOption;

namespace {
// Palettes of a program that holds project options take their defaults.
const bool PaletteDefaultsInstalled = [] {
    // Runs once, during this file's dynamic initialisation before main.
    InstallPaletteDefaults();
    return true;
}();
}  // namespace

cPrjOption::cPrjOption() {
    SetDefaults();
}

int cPrjOption::GroupCount(int type) {
    switch (type) {
        // A type other than block or character, including a negative one, gets the item group
        // count.
        case kInheritBlock: return cEdBlock::kInheritGroups;
        case kInheritChara: return cEdChara::kInheritGroups;
        default: return cEdItem::kInheritGroups;
    }
}

// The registration order is the file order for that version. For example, version 60 registers the
// four obsolete fields, three stage kinds, three stage-placed kinds, then the game-path int and
// string (12 entries, no common-placed kinds).
void cPrjOption::RegisterFields(std::uint32_t v) {
    ClearFields();
    if (v < 130) {
        AddString(&m_strObsolete[0]);
        AddInt(&m_nObsolete);
        AddString(&m_strObsolete[1]);
        AddString(&m_strObsolete[2]);
    }
    // Each context contributes one int per record type, in the order block, character, item.
    if (v > 50)
        for (auto& k : m_nDefKind[kCtxStage]) AddInt(&k);
    if (v >= 70)
        for (auto& k : m_nDefKind[kCtxCommonPlaced]) AddInt(&k);
    if (v > 50)
        for (auto& k : m_nDefKind[kCtxStagePlaced]) AddInt(&k);
    AddInt(&m_nAutoGamePath);
    AddString(&m_strGamePath);
    // Files older than 142 lack this field, and Migrate sets it to 0 for them.
    if (v > 141) AddInt(&m_nOldStage);
    if (v >= 917) {
        AddInt(&m_nBackupOnStart);
        AddInt(&m_nBackupInterval);
        AddInt(&m_nLastBackup);
    }
}

void cPrjOption::SetDefaults() {
    Reset();
    m_DefBlock.SetDefaults();
    // A graphic number of 1 makes each default record count as present under IsPresent.
    m_DefBlock.m_nGraphicNo = 1;
    m_DefChara.SetDefaults();
    m_DefChara.m_nGraphicNo = 1;
    m_DefItem.SetDefaults();
    m_DefItem.m_nGraphicNo = 1;
    for (int t = 0; t < 3; ++t) {
        m_nDefKind[kCtxStage][t] = 0;
        m_nDefKind[kCtxCommonPlaced][t] = 1;
        m_nDefKind[kCtxStagePlaced][t] = 2;
        const auto n = static_cast<std::size_t>(GroupCount(t));
        // The stage context inherits no group. Both placing contexts start out inheriting every
        // group, and the loop below then clears some of them.
        m_bbDefInherit[kCtxStage][t].assign(n, 0);
        for (int ctx : {kCtxCommonPlaced, kCtxStagePlaced}) m_bbDefInherit[ctx][t].assign(n, 1);
    }
    // Appearance conditions, and for characters facing, group and the held
    // item, stay with the placed record.
    for (int ctx : {kCtxCommonPlaced, kCtxStagePlaced}) {
        m_bbDefInherit[ctx][kInheritBlock][1] = 0;
        // These character group indices are appearance condition, facing right, group and carried
        // item.
        for (int g : {4, 5, 33, 35}) m_bbDefInherit[ctx][kInheritChara][static_cast<std::size_t>(g)] = 0;
        m_bbDefInherit[ctx][kInheritItem][1] = 0;
    }
    m_nAutoGamePath = 1;
    m_strGamePath.clear();
    m_nOldStage = 2;
    m_nBackupOnStart = 1;
    m_nBackupInterval = 0;
    m_nLastBackup = 0;
}

void cPrjOption::PadInheritFlags() {
    for (auto& ctx : m_bbDefInherit)
        for (int t = 0; t < 3; ++t) {
            const auto n = static_cast<std::size_t>(GroupCount(t));
            // Padding only grows a list, so longer lists read from a file keep their extra
            // entries.
            if (ctx[t].size() < n) ctx[t].resize(n, 0);
        }
}

void cPrjOption::ResizeType(int type, std::size_t n) {
    // Cuts or pads with 0 the lists of one type in all three contexts.
    for (auto& ctx : m_bbDefInherit) ctx[type].resize(n, 0);
}

void cPrjOption::InsertGroup(int type, int g, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    const std::uint8_t values[3] = {a, b, c};
    const auto n = static_cast<std::size_t>(GroupCount(type));
    const auto at = static_cast<std::size_t>(g);
    for (int ctx = 0; ctx < 3; ++ctx) {
        auto& flags = m_bbDefInherit[ctx][type];
        // The list is first brought to the current group count. The insert then shifts groups g
        // and later up by one, and pop_back drops the last entry so the length stays n.
        flags.resize(n, 0);
        flags.insert(flags.begin() + static_cast<std::ptrdiff_t>(at), values[ctx]);
        flags.pop_back();
    }
}

// Steps run from oldest to newest, and each one uses the layout left by the steps before it. For
// version 190, group 24 is inserted and then group 21, so the group inserted at 24 ends up at 25.
void cPrjOption::Migrate(std::uint32_t v) {
    if (v > 920) return;
    if (v <= 80) ResizeType(kInheritChara, cEdChara::kInheritGroups);
    if (v < 88) {
        ResizeType(kInheritBlock, cEdBlock::kInheritGroups);
        InsertGroup(kInheritBlock, 5, 0, 1, 1);
        InsertGroup(kInheritChara, 14, 0, 1, 1);
        ResizeType(kInheritItem, cEdItem::kInheritGroups);
        InsertGroup(kInheritItem, 7, 0, 1, 1);
    }
    if (v < 92) ResizeType(kInheritBlock, cEdBlock::kInheritGroups);
    if (v < 105) InsertGroup(kInheritChara, 3, 0, 1, 1);
    if (v < 142) m_nOldStage = 0;
    if (v < 168) InsertGroup(kInheritChara, 27, 0, 1, 1);
    if (v <= 200) InsertGroup(kInheritChara, 24, 0, 1, 1);
    if (v < 210) InsertGroup(kInheritChara, 21, 0, 1, 1);
}

void cPrjOption::Read(DataFile* file) {
    const std::uint32_t v = FileVersion;
    cSaveRecord::Read(file);
    if (v >= 120) {
        m_DefBlock.Read(file);
        m_DefChara.Read(file);
        m_DefItem.Read(file);
    }
    // Versions 71 to 129 stored edit-config placements here. They are read into a throwaway object
    // only to move past them, and the loop stops early on a damaged file.
    if (v > 70 && v < 130) {
        cEditConfigSub dropped;
        for (int i = 0; i < cEditConfig::kPlacements && !file->Damaged(); ++i) dropped.Read(file);
    }
    if (v >= 50) {
        for (int ctx : {kCtxStage, kCtxCommonPlaced, kCtxStagePlaced}) {
            // The common-placed context first appears at version 70, matching RegisterFields.
            if (ctx == kCtxCommonPlaced && v < 70) continue;
            for (int t = 0; t < 3; ++t) ReadFlagList(m_bbDefInherit[ctx][t], file);
        }
    }
    Migrate(v);
    // After migration, lists read at versions above 920 are not touched, so padding covers any
    // list that is still short.
    PadInheritFlags();
    // The default records' own inheritance flags are filled with 0 whatever the file held.
    FillFlags(m_DefBlock.m_bbInherit, 0);
    FillFlags(m_DefChara.m_bbInherit, 0);
    FillFlags(m_DefItem.m_bbInherit, 0);
}

void cPrjOption::Write(DataFile* file) {
    cSaveRecord::Write(file);
    m_DefBlock.Write(file);
    m_DefChara.Write(file);
    m_DefItem.Write(file);
    // All nine lists are written context by context, three types each, which is the layout Read
    // expects from current files.
    for (auto& ctx : m_bbDefInherit)
        for (auto& flags : ctx) WriteFlagList(flags, file);
}

bool cPrjOption::BackupDue(std::int32_t now) const {
    if (!m_nBackupOnStart) return false;
    // Hours become minutes, computed in long long so the sum cannot overflow. With a last backup
    // at 1000 and an interval of 2, the next backup is due at 1120; an interval of 0 makes every
    // start due.
    const long long next = static_cast<long long>(m_nLastBackup) + 60LL * m_nBackupInterval;
    // A clock set before the last backup also counts as due, so the stamp cannot block backups
    // indefinitely.
    return now >= next || now < m_nLastBackup;
}

bool cPrjOption::TakeBackupTurn(std::int32_t now) {
    if (!BackupDue(now)) return false;
    // Only the stamp changes here; persisting it is left to the caller.
    m_nLastBackup = now;
    return true;
}

std::int32_t BackupClockMinutes() {
    using namespace std::chrono;
    const auto minutes = duration_cast<std::chrono::minutes>(system_clock::now().time_since_epoch()).count();
    // Clamped to the int32 range. A clock set before 1970 gives 0.
    return static_cast<std::int32_t>(std::clamp<long long>(minutes, 0, INT32_MAX));
}
