// Animation of characters: the base animation set, the animations that the
// schedules of running flows start on top of it and the choice of the frame
// to show.
#include "game/world/chara_anime.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/checked_access.h"
#include "game/records/anime_records.h"
#include "game/records/database.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"

namespace {

// Multiplies tenths by 6 in 64 bits and clamps to the int32 range. So 10 tenths become 60 ticks,
// and huge values saturate instead of overflowing.
std::int32_t Ticks(std::int32_t tenths) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{tenths} * 6, INT32_MIN, INT32_MAX));
}

}  // namespace

// Each animation of the set becomes one sequence, with one step per pattern holding its cell and
// scaled time. A loop step closes the sequence, which is why one extra slot is reserved.
AnimeSequenceTable BuildBaseAnimeTable(const cEdAnimeSet& set) {
    AnimeSequenceTable table;
    table.reserve(set.m_vAnime.size());
    for (const cEdAnime& anime : set.m_vAnime) {
        AnimeSequence seq;
        seq.reserve(anime.m_vPattern.size() + 1);
        for (const cEdAnimePattern& p : anime.m_vPattern) seq.push_back({p.m_nCell, Ticks(p.m_nTime), 1});
        seq.push_back({kAnimeLoop, 0, 1});
        table.push_back(std::move(seq));
    }
    return table;
}

void cCharaBase::SetAnimeSet(int setNo, int force) {
    // Unless forced, asking for the set already shown changes nothing, so the shown sequence keeps
    // its place.
    if (!force && setNo == m_Chara.m_nAnimeSet) return;
    m_Chara.m_nAnimeSet = static_cast<std::int16_t>(setNo);
    m_AnimeSeq.Build(BuildBaseAnimeTable(VectorAt(Database.m_vAnimeSet, setNo)));
    // Back to the first step of the sequence it shows.
    m_AnimeSeq.Set(m_AnimeSeq.Sequence(), 1);
}

void cCharaBase::RunAnimeQueue() {
    for (const cFlowRun& run : m_aFlowRun) {
        // Stopped or paused flows start no animation.
        if (!run.m_bRunning || run.m_bPaused) continue;
        for (const cAnimeRequest& req : run.m_vAnimeSchedule) {
            // A scheduled animation starts only in the frame whose count equals its start.
            if (req.m_nStart != run.m_nFrames) continue;
            AnimeSequenceTable table{VectorAt(AnimeFrameTable, req.m_nAnime)};
            // Only the first no-interrupt step of the first sequence is lengthened, by the use
            // frames minus one, saturating at INT32_MAX. For example, duration 6 with 4 use frames
            // becomes 9.
            if (req.m_nUseFrames >= 2 && req.m_bHoldPose) {
                // The pose of the command is held for the command's duration.
                for (AnimeStep& step : table[0]) {
                    if (!step.noInterrupt) continue;
                    step.duration = static_cast<std::int32_t>(
                        std::min<std::int64_t>(std::int64_t{step.duration} + req.m_nUseFrames - 1, INT32_MAX));
                    break;
                }
            }
            cAnimeEntry entry;
            entry.m_nValue[cAnimeEntry::kAnimeNo] = req.m_nAnime;
            entry.m_nValue[cAnimeEntry::kPriority] = 1;
            entry.m_nValue[cAnimeEntry::kFramesLeft] = req.m_nLength;
            entry.m_nValue[cAnimeEntry::kUseFrames] = req.m_nUseFrames;
            entry.m_nValue[cAnimeEntry::kFlowKey] = run.m_nSerial;
            entry.m_nValue[cAnimeEntry::kPaused] = 0;
            entry.m_Anime.Build(table);
            entry.m_Anime.Set(0, 1);
            // The frames that did not fit before the command are not played.
            for (int i = 0; i < req.m_nSkip; ++i) entry.m_Anime.Step();
            // New entries go to the front, so with equal frames left the choice in UpdateAnimation
            // keeps the newest, because only a strictly smaller count replaces it.
            m_lAnimeQueue.push_front(std::move(entry));
        }
    }
}

std::int32_t cCharaBase::UpdateAnimation(int paused) {
    if (!paused) {
        if (!m_AnimeSeq.Sequences().empty()) m_AnimeSeq.Step();
        // Paused entries keep their step and count. An entry whose step reports the end is erased.
        // Every other entry counts one frame down, stopping at INT32_MIN.
        for (auto it = m_lAnimeQueue.begin(); it != m_lAnimeQueue.end();) {
            std::int32_t* v = it->m_nValue;
            if (v[cAnimeEntry::kPaused]) {
                ++it;
                continue;
            }
            if (it->m_Anime.Step() == kAnimeEnd) {
                it = m_lAnimeQueue.erase(it);
                continue;
            }
            if (v[cAnimeEntry::kFramesLeft] > INT32_MIN) --v[cAnimeEntry::kFramesLeft];
            ++it;
        }
    }
    const auto baseFrame = [this] { return m_AnimeSeq.Sequences().empty() ? 0 : m_AnimeSeq.GetFrame(); };
    if (m_lAnimeQueue.empty()) return baseFrame();
    // Among the running objects: the one with the fewest frames left; once
    // a second one has reached 0, the one closest to 0 from below. Objects
    // without priority only while nothing else is chosen.
    std::int32_t a = INT32_MAX;
    // Worked case: counts -3, -1, -5 in queue order. -3 is taken as the smallest so far. -1 is the
    // first non-positive seen while a is non-positive, so found is set. -5 is not closer to 0, so
    // -1 is shown. An entry without priority is replaced by any later priority entry, because a is
    // still INT32_MAX.
    cAnimeEntry* chosen = nullptr;
    bool found = false;
    for (cAnimeEntry& entry : m_lAnimeQueue) {
        const std::int32_t* v = entry.m_nValue;
        if (v[cAnimeEntry::kPaused]) continue;
        const std::int32_t f = v[cAnimeEntry::kFramesLeft];
        if (!v[cAnimeEntry::kPriority]) {
            if (!chosen) chosen = &entry;
            continue;
        }
        if (found) {
            if (f <= 0 && a <= 0 && a < f) {
                chosen = &entry;
                a = f;
            }
        } else if (f <= 0 && a <= 0) {
            chosen = &entry;
            a = f;
            found = true;
        } else if (f < a) {
            chosen = &entry;
            a = f;
        }
    }
    return chosen ? chosen->m_Anime.GetFrame() : baseFrame();
}

void cCharaBase::RemoveFlowAnimes(std::int32_t key) {
    // Drops every queued animation started by the flow with this serial.
    m_lAnimeQueue.remove_if([key](const cAnimeEntry& e) { return e.m_nValue[cAnimeEntry::kFlowKey] == key; });
}

void cCharaBase::RemoveAnimesOfNumber(std::int32_t animeNo) {
    m_lAnimeQueue.remove_if([animeNo](const cAnimeEntry& e) { return e.m_nValue[cAnimeEntry::kAnimeNo] == animeNo; });
}

void cCharaBase::PauseFlowAnimes(std::int32_t key) {
    for (auto it = m_lAnimeQueue.begin(); it != m_lAnimeQueue.end();) {
        std::int32_t* v = it->m_nValue;
        if (v[cAnimeEntry::kFlowKey] != key) {
            ++it;
            continue;
        }
        // With SystemData.m_bCompat903 set, an entry whose use frames plus frames left minus one
        // is below 0 is erased instead of paused. The sum is taken in 64 bits.
        if (SystemData.m_bCompat903 &&
            std::int64_t{v[cAnimeEntry::kUseFrames]} + v[cAnimeEntry::kFramesLeft] - 1 < 0) {
            it = m_lAnimeQueue.erase(it);
            continue;
        }
        v[cAnimeEntry::kPaused] = 1;
        ++it;
    }
}

void cCharaBase::ResumeFlowAnimes(std::int32_t key) {
    // Only the pause mark is cleared, so the entry goes on from the step where it stopped.
    for (cAnimeEntry& e : m_lAnimeQueue)
        if (e.m_nValue[cAnimeEntry::kFlowKey] == key) e.m_nValue[cAnimeEntry::kPaused] = 0;
}
