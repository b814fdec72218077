/*
 * Owns the global database of ten tables and moves it between memory and the table files. Load
 * reads the tables one by one and stops at the first failure; Save writes all of them, optionally
 * only the outdated ones, and carries on past failures. AfterLoad fixes entry 0 of both effect
 * tables to no effect; Save calls it before writing and Load calls it after a full read.
 * BuildAnimeSequences and BuildEffectSequences turn animation patterns and effect frames into
 * playable step sequences with tick durations and interrupt locks.
 */
#include "game/records/database.h"

#include <algorithm>
#include <limits>

#include "game/records/project_paths.h"
#include "platform/sys/text.h"

cDatabase Database;

// Fields are registered before SetDefaults, which starts by calling Reset.
cDatabase::cDatabase() {
    RegisterFields(DataVersion);
    SetDefaults();
}

cDatabase::cDatabase(const cDatabase&) = default;
cDatabase::cDatabase(cDatabase&&) noexcept = default;
cDatabase& cDatabase::operator=(const cDatabase&) = default;
cDatabase& cDatabase::operator=(cDatabase&&) noexcept = default;
cDatabase::~cDatabase() = default;


// No fields are registered; the tables are stored in files of their own rather than as fields.
void cDatabase::RegisterFields(std::uint32_t) { ClearFields(); }

void cDatabase::SetDefaults() {
    Reset();
    ResizeRecordVector(m_vAnimeSet, 1);
    ResizeRecordVector(m_vAnime, 2);
    ResizeRecordVector(m_vCharaExcBmp, 2);
    ResizeRecordVector(m_vSwordType, 1);
    ResizeRecordVector(m_vEffect, 2);
    ResizeRecordVector(m_vCharaEffect, 2);
    ResizeRecordVector(m_vScrEffect, 2);
    ResizeRecordVector(m_vPicture, 2);
    ResizeRecordVector(m_vSound, 2);
    ResizeRecordVector(m_vBgm, 2);
    // Names are stored in CP932, so these literals are converted from UTF-8.
    VectorAt(m_vAnime, 0).m_strName = platform::Utf8ToCp932("なし");
    VectorAt(m_vAnime, 1).m_strName = platform::Utf8ToCp932("アクションA");
}

namespace {

template <class T>
bool LoadTable(std::vector<T>& table, int pathIndex, void (*report)(const char*)) {
    if (ReadTableFile(table, ProjectPathTable[pathIndex])) return true;
    if (report) report(ProjectPathTable[pathIndex]);
    return false;
}

template <class T>
bool SaveTable(std::vector<T>& table, int pathIndex, bool onlyOutdated, void (*report)(const char*)) {
    const char* path = ProjectPathTable[pathIndex];
    // A file that cannot be opened does not count as older, so with onlyOutdated it is skipped and
    // counts as success.
    if (onlyOutdated && !IsFileOlder(path, kCurrentDataVersion)) return true;
    if (WriteTableFile(table, path)) return true;
    if (report) report(path);
    return false;
}

}  // namespace

bool IsFileOlder(const char* path, std::uint32_t version) {
    DataFile* file = OpenDataFile(path);
    if (!file) return false;
    // The version is taken before the file is closed.
    const std::uint32_t stored = FileVersion;
    CloseDataFile(file);
    return stored < version;
}

int cDatabase::Save(bool onlyOutdated, void (*report)(const char*)) {
    // Each &= still runs the next SaveTable, so every table is attempted even after a failure.
    AfterLoad();
    bool ok = true;
    ok &= SaveTable(m_vAnimeSet, kPathAnimeSet, onlyOutdated, report);
    ok &= SaveTable(m_vAnime, kPathAnime, onlyOutdated, report);
    ok &= SaveTable(m_vCharaExcBmp, kPathBmpCharaExc, onlyOutdated, report);
    ok &= SaveTable(m_vSwordType, kPathSwordType, onlyOutdated, report);
    ok &= SaveTable(m_vEffect, kPathEffect, onlyOutdated, report);
    ok &= SaveTable(m_vCharaEffect, kPathCharaEffect, onlyOutdated, report);
    ok &= SaveTable(m_vScrEffect, kPathScrEffect, onlyOutdated, report);
    ok &= SaveTable(m_vPicture, kPathPicture, onlyOutdated, report);
    ok &= SaveTable(m_vSound, kPathSound, onlyOutdated, report);
    ok &= SaveTable(m_vBgm, kPathBgm, onlyOutdated, report);
    return ok ? 1 : 0;
}

int cDatabase::Load(void (*report)(const char*)) {
    // Short-circuiting stops at the first failed table and leaves the later ones untouched.
    if (!LoadTable(m_vAnimeSet, kPathAnimeSet, report) || !LoadTable(m_vAnime, kPathAnime, report) ||
        !LoadTable(m_vCharaExcBmp, kPathBmpCharaExc, report) || !LoadTable(m_vSwordType, kPathSwordType, report))
        return 0;
    // This relies on FileVersion still holding the sword-type file's version. For example, a file
    // older than 828 with 200 entries keeps 128.
    if (FileVersion < kSwordTypeLimitUntil && m_vSwordType.size() > kOldSwordTypeLimit)
        m_vSwordType.resize(kOldSwordTypeLimit);
    if (!LoadTable(m_vEffect, kPathEffect, report) || !LoadTable(m_vCharaEffect, kPathCharaEffect, report) ||
        !LoadTable(m_vScrEffect, kPathScrEffect, report) || !LoadTable(m_vPicture, kPathPicture, report) ||
        !LoadTable(m_vSound, kPathSound, report) || !LoadTable(m_vBgm, kPathBgm, report))
        return 0;
    AfterLoad();
    return 1;
}

void cDatabase::AfterLoad() {
    // This expects entry 0 to exist in both tables, as SetDefaults provides.
    VectorAt(m_vCharaEffect, 0).m_nKind = 0;
    VectorAt(m_vScrEffect, 0).m_nKind = 0;
}

void cDatabase::FillReverseEffectTables() {
    CopyRecordVector(m_vCharaEffectRev, m_vCharaEffect);
    CopyRecordVector(m_vScrEffectRev, m_vScrEffect);
}

namespace {

// Display times are in tenths of a second; the game runs 60 frames a second.
constexpr std::int32_t kFramesPerTenth = 6;

// Entry 0 loops without time and may not be interrupted; the others end with
// the end marker. `latch` tells whether a flagged step makes the rest of the
// sequence uninterruptible.
template <class Frames>
void BuildSequence(AnimeSequence& seq, const Frames& frames, bool first, bool latch) {
    // One slot more than the frames, for the loop or end marker.
    seq.assign(frames.size() + 1, AnimeStep{});
    bool locked = false;
    for (std::size_t j = 0; j < frames.size(); ++j) {
        const auto& f = frames[j];
        AnimeStep& step = seq[j];
        step.frame = f.m_nCell;
        if (first) {
            step.duration = 0;
            step.noInterrupt = 1;
            continue;
        }
        // A time too long (or short) for the tick count is held at its limit.
        const std::int64_t ticks = std::int64_t{f.m_nTime} * kFramesPerTenth;
        step.duration = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            ticks, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        // Only frame types that have m_nExecCmd can set the lock.
        if constexpr (requires { f.m_nExecCmd; }) {
            // Once a flagged step is met, it and every later step are uninterruptible. Flags 0, 1,
            // 0 give noInterrupt 0, 1, 1.
            if (latch && f.m_nExecCmd) locked = true;
        }
        step.noInterrupt = locked ? 1 : 0;
    }
    seq.back() = first ? AnimeStep{kAnimeLoop, 0, 1} : AnimeStep{kAnimeEnd, 0, 0};
}

}  // namespace

void cDatabase::BuildAnimeSequences(AnimeSequenceTable& sequences) const {
    sequences.clear();
    sequences.resize(m_vAnime.size());
    for (std::size_t i = 0; i < m_vAnime.size(); ++i)
        BuildSequence(sequences[i], m_vAnime[i].m_vPattern, i == 0, true);
}

void cDatabase::BuildEffectSequences(AnimeSequenceTable& sequences) const {
    sequences.clear();
    sequences.resize(m_vEffect.size());
    for (std::size_t i = 0; i < m_vEffect.size(); ++i)
        BuildSequence(sequences[i], m_vEffect[i].m_vFrame, i == 0, false);
}
