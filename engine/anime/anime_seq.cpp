#include "engine/anime/anime_seq.h"

#include "engine/core/checked_access.h"

void cAnimeSeq::Build(const std::int32_t* const* source) {
    m_vSeq.clear();
    if (!source) return;
    for (; *source; ++source) {
        const std::int32_t* p = *source;
        AnimeSequence seq;
        for (;; p += 3) {
            seq.push_back({p[0], p[1], p[2]});
            if (p[0] < 0) break;
        }
        m_vSeq.push_back(std::move(seq));
    }
}

void cAnimeSeq::Build(const AnimeSequenceTable& table) { m_vSeq = table; }

int cAnimeSeq::Set(int sequence, int force) {
    if (!force && !m_vSeq.empty()) {
        AnimeSequence& seq = VectorAt(m_vSeq, m_nSeq);
        if (VectorAt(seq, m_nEntry).noInterrupt) return 0;
    }
    m_nSeq = sequence;
    m_nEntry = 0;
    m_nTick = 0;
    return 1;
}

int cAnimeSeq::Change(int sequence, int force) {
    if (sequence == m_nSeq) return 1;
    return Set(sequence, force);
}

std::int32_t cAnimeSeq::Step() {
    if (m_vSeq.empty()) return 0;
    ++m_nTick;
    AnimeSequence* seq = &VectorAt(m_vSeq, m_nSeq);
    // The duration counts as reached once the tick is at or past it, so a
    // duration of 0 or less moves on every tick. The last step stays put:
    // a sequence whose end is not a hold, loop or jump never runs past it.
    if (m_nTick >= VectorAt(*seq, m_nEntry).duration && m_nEntry + 1 < static_cast<std::int32_t>(seq->size())) {
        m_nTick = 0;
        ++m_nEntry;
        const AnimeStep& step = VectorAt(*seq, m_nEntry);
        if (step.frame == kAnimeJump) {
            Set(step.duration, 1);
            seq = &VectorAt(m_vSeq, m_nSeq);
        } else if (step.frame == kAnimeLoop) {
            m_nEntry = 0;
        } else if (step.frame == kAnimeHold) {
            --m_nEntry;
        }
    }
    return VectorAt(*seq, m_nEntry).frame;
}

std::int32_t cAnimeSeq::GetFrame() { return VectorAt(VectorAt(m_vSeq, m_nSeq), m_nEntry).frame; }

void cAnimeSeq::Assign(const AnimeSequenceTable& frames) {
    m_vSeq.clear();
    m_nSeq = 0;
    m_nEntry = 0;
    m_nTick = 0;
    m_vSeq = frames;
}
