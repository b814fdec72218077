#include "game/records/database.h"

#include <algorithm>
#include <limits>

#include "game/records/project_paths.h"
#include "platform/sys/text.h"

cDatabase Database;

cDatabase::cDatabase() {
    RegisterFields(DataVersion);
    SetDefaults();
}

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
    VectorAt(m_vAnime, 0).m_strName = platform::Utf8ToCp932("なし");
    VectorAt(m_vAnime, 1).m_strName = platform::Utf8ToCp932("アクションA");
}

namespace {

template <class T>
bool LoadTable(std::vector<T>& table, int pathIndex) {
    if (ReadTableFile(table, ProjectPathTable[pathIndex])) return true;
    ReportLoadFailure(ProjectPathTable[pathIndex]);
    return false;
}

}  // namespace

int cDatabase::Load() {
    if (!LoadTable(m_vAnimeSet, kPathAnimeSet) || !LoadTable(m_vAnime, kPathAnime) ||
        !LoadTable(m_vCharaExcBmp, kPathBmpCharaExc) || !LoadTable(m_vSwordType, kPathSwordType))
        return 0;
    if (FileVersion < kSwordTypeLimitUntil && m_vSwordType.size() > kOldSwordTypeLimit)
        m_vSwordType.resize(kOldSwordTypeLimit);
    if (!LoadTable(m_vEffect, kPathEffect) || !LoadTable(m_vCharaEffect, kPathCharaEffect) ||
        !LoadTable(m_vScrEffect, kPathScrEffect) || !LoadTable(m_vPicture, kPathPicture) ||
        !LoadTable(m_vSound, kPathSound) || !LoadTable(m_vBgm, kPathBgm))
        return 0;
    AfterLoad();
    return 1;
}

void cDatabase::AfterLoad() {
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
        if constexpr (requires { f.m_nExecCmd; }) {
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
