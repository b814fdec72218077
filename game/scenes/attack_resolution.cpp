#include "game/scenes/attack_resolution.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "game/records/ed_item.h"
#include "game/state/game_objects.h"
#include "game/state/requests.h"
#include "game/world/flow_triggers.h"

namespace {

// System sounds of hits and deaths.
constexpr int kSeDamage = 7;
constexpr int kSePlayerDeath = 8;
constexpr int kSeEnemyDeath = 9;

cCharaWalk* ActiveWalk = nullptr;

bool IsPlayer(const cCharaBase& c) { return dynamic_cast<const cPlayer*>(&c) != nullptr; }

void ShotRect(const cShot& s, double out[4]) {
    out[0] = s.m_HitArea.m_dLeft;
    out[1] = s.m_HitArea.m_dTop;
    out[2] = s.m_HitArea.m_dRight;
    out[3] = s.m_HitArea.m_dBottom;
}

void AreaRect(const cHitArea& a, double out[4]) {
    out[0] = a.m_dLeft;
    out[1] = a.m_dTop;
    out[2] = a.m_dRight;
    out[3] = a.m_dBottom;
}

void BlockRect(const cObject& o, double out[4]) {
    out[0] = o.m_dX;
    out[1] = o.m_dY;
    out[2] = o.m_dRight;
    out[3] = o.m_dBottom;
}

using GroupList = std::list<cCharaBase*>;

// A T kept from one pass to the next, so that its storage is reused; a
// nested use gets one of its own.
template <class T>
class Lease {
public:
    Lease() : m_p(Pool().empty() ? std::make_unique<T>() : Take()) {}
    ~Lease() { Pool().push_back(std::move(m_p)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    T& operator*() { return *m_p; }
    T* operator->() { return m_p.get(); }

private:
    static std::vector<std::unique_ptr<T>>& Pool() {
        static std::vector<std::unique_ptr<T>> pool;
        return pool;
    }
    static std::unique_ptr<T> Take() {
        std::unique_ptr<T> kept = std::move(Pool().back());
        Pool().pop_back();
        return kept;
    }
    std::unique_ptr<T> m_p;
};

// What a snapshot of a force was built for.
constexpr int kSnapshotShots = 0;
constexpr int kSnapshotBodies = 1;

// Whether a shot's look at a force leaves a character out: with an effect
// an invincible one, and any the shot has hit. The characters found hit are
// written out in the order met, and the memo of the last look (the same,
// for a hit list of the same generation) names most of them in nearly the
// same order: a character that is the memo's next one, or one a few places
// on, is known hit without asking the list. Those known that come near the
// shot without touching it stay in the memo while they keep their place.
// The memo only saves asking the list: it names characters hit alone.
class HitFilter {
public:
    HitFilter(const cHitList& hits, const cHitRef* memo, const cHitRef* memoEnd, bool effect,
              std::vector<cHitRef>& out)
        : m_Hits(hits), m_pNext(memo), m_pEnd(memoEnd), m_bEffect(effect), m_Out(out) {}
    HitFilter(const HitFilter&) = delete;
    HitFilter& operator=(const HitFilter&) = delete;

    // The memo's next one is the character: known hit (whether it touches
    // the shot or not: one near it is kept for when it touches again).
    template <class Entry>
    bool Next(const Entry& e) {
        if (m_pNext == m_pEnd || m_pNext->object != e.chara || m_pNext->key != e.key) return false;
        m_Out.push_back(*m_pNext++);
        return true;
    }
    // Whether a character touching the shot that is not the memo's next one
    // passes.
    template <class Entry>
    bool operator()(const Entry& e) {
        const cHitRef ref{e.chara, e.key};
        // One passed over for a character met before it (the two changed
        // places)?
        for (std::size_t k = 0; k < m_nSkipped; ++k) {
            if (m_Skipped[k].object == ref.object && m_Skipped[k].key == ref.key) {
                m_Skipped[k] = m_Skipped[--m_nSkipped];
                m_Out.push_back(ref);
                return true;
            }
        }
        if (m_pNext != m_pEnd) {
            const cHitRef* end = m_pEnd - m_pNext > kLookAhead ? m_pNext + 1 + kLookAhead : m_pEnd;
            for (const cHitRef* p = m_pNext + 1; p < end; ++p) {
                if (*p == ref) {
                    for (; m_pNext != p && m_nSkipped < kSkippedKept; ++m_pNext)
                        m_Skipped[m_nSkipped++] = {m_pNext->object, m_pNext->key};
                    m_Out.push_back(ref);
                    m_pNext = p + 1;
                    return true;
                }
            }
        }
        if (m_bEffect && e.invincible) return true;
        if (!m_Hits.Has(ref.object, ref.key)) return false;
        m_Out.push_back(ref);
        return true;
    }

private:
    // How far past the memo's next entry a character is looked for, and how
    // many of those passed over are kept at hand.
    static constexpr std::ptrdiff_t kLookAhead = 16;
    static constexpr std::size_t kSkippedKept = 16;

    const cHitList& m_Hits;
    const cHitRef* m_pNext;
    const cHitRef* m_pEnd;
    const bool m_bEffect;
    std::vector<cHitRef>& m_Out;
    // Left unset until used: the filter is made for every look of a shot.
    struct Skipped {
        const cObject* object;
        std::int32_t key;
    } m_Skipped[kSkippedKept];
    std::size_t m_nSkipped = 0;
};

// The memos of one force's shots against one force's characters from one
// pass to the next: by shot, in the order the pass met the shots, the
// characters its filter found hit, each memo held for the generation of
// the shot's hit list it was made from. The memos are ranges of one store
// of refs that lasts from pass to pass: a memo found whole again, or its
// start, is kept where it stands; a new one is written at the end of the
// store, which is made anew, the memos in use alone, when it has grown to
// twice their size.
class HitMemos {
public:
    HitMemos(const void* shots, const void* group) : m_pShots(shots), m_pGroup(group) { m_Refs.push_back(kNone); }
    bool Of(const void* shots, const void* group) const { return shots == m_pShots && group == m_pGroup; }

    void Begin() {
        m_New.clear();
        m_nCursor = 0;
    }
    // The shot's memo, when the last pass made one for this generation of its
    // hit list: its places in the store, first and last (equal when none).
    std::pair<std::size_t, std::size_t> Find(const cShot* shot, std::uint64_t generation) {
        const std::size_t end = std::min(m_Old.size(), m_nCursor + kRecordsAhead);
        for (std::size_t k = m_nCursor; k < end; ++k) {
            if (m_Old[k].shot != shot) continue;
            m_nCursor = k + 1;
            if (m_Old[k].generation != generation) break;
            return {m_Old[k].first, m_Old[k].last};
        }
        return {0, 0};
    }
    // The ref at a place of the store; past a memo's last one there is always
    // one to read (the next memo's, or one naming no object).
    const cHitRef* At(std::size_t place) const { return m_Refs.data() + place; }
    // Room for `count` refs more: the places of memos stand, the pointers
    // into the store only when no room was made.
    void Reserve(std::size_t count) {
        const std::size_t need = m_Refs.size() + count;
        if (need > m_Refs.capacity()) m_Refs.reserve(std::max(need, 2 * m_Refs.capacity()));
    }
    // Where the shot's new memo is written.
    std::vector<cHitRef>& Out() { return m_Refs; }
    // The shot's new memo: Out() from `first` on.
    void Add(const cShot* shot, std::uint64_t generation, std::size_t first) {
        m_New.push_back({shot, generation, first, m_Refs.size()});
        m_nLive += m_Refs.size() - first;
        m_Refs.push_back(kNone);
    }
    // The shot's memo is the places first to last of the store as they are.
    void Keep(const cShot* shot, std::uint64_t generation, std::size_t first, std::size_t last) {
        m_New.push_back({shot, generation, first, last});
        m_nLive += last - first;
    }
    // The pass's memos are the next one's.
    void End() {
        m_Old.swap(m_New);
        const std::size_t live = m_nLive;
        m_nLive = 0;
        if (m_Refs.size() <= 2 * (live + m_Old.size()) + kStoreSlack) return;
        std::vector<cHitRef> store;
        store.reserve(2 * (live + m_Old.size()) + kStoreSlack);
        store.push_back(kNone);
        for (Record& r : m_Old) {
            const std::size_t first = store.size();
            store.insert(store.end(), m_Refs.begin() + static_cast<std::ptrdiff_t>(r.first),
                         m_Refs.begin() + static_cast<std::ptrdiff_t>(r.last));
            r.first = first;
            r.last = store.size();
            store.push_back(kNone);
        }
        m_Refs.swap(store);
    }

private:
    struct Record {
        const cShot* shot;
        std::uint64_t generation;
        std::size_t first, last;  // in the store
    };
    // How many shots past the last one found a shot is looked for (shots
    // that left the list).
    static constexpr std::size_t kRecordsAhead = 4;
    // How far the store may grow past twice its memos before it is made anew.
    static constexpr std::size_t kStoreSlack = 1024;

    static constexpr cHitRef kNone{};

    const void* m_pShots;
    const void* m_pGroup;
    std::vector<Record> m_Old, m_New;
    std::vector<cHitRef> m_Refs;  // the store; a ref naming no object first
    std::size_t m_nLive = 0;      // refs of the memos of the pass so far
    std::size_t m_nCursor = 0;
};

// The changes the pass's attack code made, in order (ObjectChanges while the
// pass runs).
std::vector<cObjectChange> PassChanges;

AttackSnapshotCounts SnapshotCounts;
bool SnapshotCheck = false;

// The characters of one force as they stand, for finding those whose area
// may touch a rectangle without visiting the whole force. Built once for a
// look at the force; after attack code has run, the entries of the
// characters it changed, put in or took out are patched (Patch), each moved
// to its place by left edge from where it stood.
class ForceSnapshot {
public:
    // A character as it stood when the snapshot was built.
    struct Entry {
        double rect[4];
        const cCharaBase* chara;
        std::int32_t key;
        std::uint32_t index : 31;  // in the force's list
        std::uint32_t invincible : 1;
    };

    // Takes the characters that pass `takes`, with the area `area` picks;
    // `kind` names the pair of them, so that the order by left edge found
    // for the same force and kind last time is the start of this one's.
    template <class Takes, class Area>
    void Build(GroupList& group, std::uint64_t epoch, int kind, Takes takes, Area area) {
        BuildOnly(group, epoch, kind, takes, area);
        ++SnapshotCounts.builds;
        SnapshotCounts.entriesCopied += m_Entries.size();
    }

    // Brings the snapshot built for `group` up to the changes noted since
    // (PassChanges), as a build now would find the characters, but for the
    // order of entries of equal left edges and for entries of characters
    // no longer taken, left in their places naming none and touching
    // nothing. False when it cannot (another force, a list changed other
    // than at its end): then it must be built again.
    template <class Takes, class Area>
    bool Patch(GroupList& group, std::uint64_t epoch, Takes takes, Area area) {
        if (&group != m_pGroup || !m_pWalked || !m_pOrder || m_nChangesSeen > PassChanges.size()) return false;
        const std::size_t seen = m_nChangesSeen;
        m_nChangesSeen = PassChanges.size();
        if (seen == PassChanges.size()) return epoch == m_nEpoch;
        IndexCharas();
        Walked& walked = *m_pWalked;
        std::vector<int>& places = m_pOrder->places;
        m_Refresh.clear();
        bool relisted = false;
        for (std::size_t k = seen; k < PassChanges.size(); ++k) {
            const cObjectChange& change = PassChanges[k];
            if (change.kind == cObjectChange::kAdded) {
                // Put at the end of its force's list: this force's when it
                // follows the last character walked.
                const GroupList::iterator next = m_bTail ? std::next(m_Tail) : group.begin();
                if (m_bTailGone || next == group.end() || static_cast<const cObject*>(*next) != change.object) {
                    if (m_bTailGone) return Abandon();
                    continue;
                }
                const int index = static_cast<int>(walked.pos.size());
                walked.pos.push_back(next);
                walked.charas.push_back(*next);
                places.resize(walked.pos.size(), -1);
                MapChara(change.object, index);
                m_Tail = next;
                m_bTail = true;
                ++m_nAlive;
                m_Refresh.push_back(index);
                relisted = true;
                continue;
            }
            const int index = FindChara(change.object);
            if (index < 0) continue;
            m_Refresh.push_back(index);
            if (change.kind != cObjectChange::kRemoved) continue;
            MapChara(change.object, -1);
            if (m_bTail && m_Tail == walked.pos[static_cast<std::size_t>(index)]) m_bTailGone = true;
            walked.charas[static_cast<std::size_t>(index)] = nullptr;
            --m_nAlive;
            relisted = true;
        }
        if (relisted) {
            // The walk no longer stands for the list: the next build walks it.
            walked.epoch = 0;
            m_nEpoch = epoch;
        }
        if (epoch != m_nEpoch || m_nAlive != group.size()) return Abandon();
        std::sort(m_Refresh.begin(), m_Refresh.end());
        m_Refresh.erase(std::unique(m_Refresh.begin(), m_Refresh.end()), m_Refresh.end());
        for (const int index : m_Refresh) Refresh(static_cast<std::size_t>(index), takes, area);
        ++SnapshotCounts.patches;
        return true;
    }

    // Whether the snapshot finds what a build now would (tests): the same
    // characters with the same areas, keys and invincibility, in list order
    // by list index, in order by left edge, with their edges, buckets, the
    // rectangle round them and the widest width agreeing.
    template <class Takes, class Area>
    bool SameAsBuilt(GroupList& group, std::uint64_t epoch, int kind, Takes takes, Area area) {
        Lease<ForceSnapshot> fresh;
        fresh->BuildOnly(group, epoch, kind, takes, area);
        std::vector<std::pair<int, const Entry*>> mine, theirs;
        std::vector<int> listed;
        fresh->IndexCharas();
        for (const Entry& e : fresh->m_Entries) theirs.emplace_back(static_cast<int>(e.index), &e);
        for (const Entry& e : m_Entries)
            if (e.chara) mine.emplace_back(fresh->FindChara(e.chara), &e);
        if (mine.size() != theirs.size()) return false;
        std::sort(mine.begin(), mine.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::sort(theirs.begin(), theirs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 0; k < mine.size(); ++k) {
            const Entry& a = *mine[k].second;
            const Entry& b = *theirs[k].second;
            if (mine[k].first != theirs[k].first || a.chara != b.chara || a.key != b.key ||
                a.invincible != b.invincible || !std::equal(a.rect, a.rect + 4, b.rect))
                return false;
            // List order kept.
            if (k > 0 && mine[k - 1].second->index >= a.index) return false;
            if ((*m_pPos)[a.index] != (*fresh->m_pPos)[b.index]) return false;
            const double width = a.rect[2] - a.rect[0];
            if (width > m_dMaxWidth || a.rect[0] < m_dBounds[0] || a.rect[1] < m_dBounds[1] ||
                a.rect[2] > m_dBounds[2] || a.rect[3] > m_dBounds[3])
                return false;
        }
        const std::size_t n = m_Entries.size();
        if (m_Lefts.size() != n + kWindowStep || m_Tops.size() != n || m_Refs.size() != n) return false;
        for (std::size_t k = 0; k < n; ++k) {
            const Entry& e = m_Entries[k];
            if (k > 0 && m_Lefts[k - 1] > m_Lefts[k]) return false;
            if (!(m_Lefts[k] == e.rect[0]) || !(m_Refs[k] == cHitRef{e.chara, e.key})) return false;
            if (e.chara && (m_Tops[k] != e.rect[1] || m_Rights[k] != e.rect[2] || m_Bottoms[k] != e.rect[3] ||
                            m_pOrder->places[e.index] != static_cast<int>(k)))
                return false;
        }
        for (std::size_t b = 0; b < m_BucketStart.size(); ++b) {
            std::size_t below = 0;
            while (below < n && BucketOf(m_Lefts[below]) < b) ++below;
            if (m_BucketStart[b] != below) return false;
        }
        return true;
    }

private:
    template <class Takes, class Area>
    void BuildOnly(GroupList& group, std::uint64_t epoch, int kind, Takes takes, Area area) {
        m_Fresh.clear();
        m_dMaxWidth = 0.0;
        Walk(group, epoch);
        const std::vector<const cCharaBase*>& charas = *m_pCharas;
        const std::size_t count = charas.size();
        // Each entry is also put straight where the last build's order by
        // left edge has its list index, when it has one: most often those
        // are the same characters, and the order stands or nearly.
        Order& last = OrderOf(group, kind);
        const std::vector<int>& placeOf = last.places;
        m_Entries.resize(last.indices.size());
        bool placed = true;
        for (std::size_t index = 0; index < count; ++index) {
            const cCharaBase& c = *charas[index];
            if (!takes(c)) continue;
            Entry e;
            AreaRect(area(c), e.rect);
            // An area with a NaN edge touches nothing.
            if (e.rect[0] != e.rect[0] || e.rect[1] != e.rect[1] || e.rect[2] != e.rect[2] || e.rect[3] != e.rect[3])
                continue;
            e.chara = &c;
            e.key = c.m_nKey;
            e.index = static_cast<std::uint32_t>(index);
            e.invincible = c.IsInvincible() != 0;
            const double width = e.rect[2] - e.rect[0];
            if (!(width <= m_dMaxWidth)) m_dMaxWidth = width;  // NaN (inf - inf) too
            m_Fresh.push_back(e);
            const int place = index < placeOf.size() ? placeOf[index] : -1;
            if (place >= 0) m_Entries[static_cast<std::size_t>(place)] = e;
            else placed = false;
        }
        // By left edge, so that a search reads its window in a row; entries
        // of equal left edges may come in any order (Touching gives list
        // order). Each place of the last order was taken when there are as
        // many entries as places and each had one (the places differ).
        if (!placed || m_Fresh.size() != m_Entries.size() || !Rearranged()) {
            m_Entries = m_Fresh;
            std::sort(m_Entries.begin(), m_Entries.end(), LeftOf);
        }
        std::vector<int>& order = last.indices;
        order.resize(m_Entries.size());
        const std::size_t n = m_Entries.size();
        // Past the end, edges no window takes in (but one reaching to
        // infinity, which the count of a window's end allows for).
        m_Lefts.assign(n + kWindowStep, HUGE_VAL);
        m_Tops.resize(n);
        m_Rights.resize(n);
        m_Bottoms.resize(n);
        m_Refs.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const Entry& e = m_Entries[k];
            m_Lefts[k] = e.rect[0];
            m_Tops[k] = e.rect[1];
            m_Rights[k] = e.rect[2];
            m_Bottoms[k] = e.rect[3];
            m_Refs[k] = {e.chara, e.key};
            order[k] = static_cast<int>(e.index);
        }
        last.places.assign(count, -1);
        for (std::size_t k = 0; k < n; ++k) last.places[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
        // The rectangle every area lies in.
        m_dBounds[0] = m_dBounds[1] = HUGE_VAL;
        m_dBounds[2] = m_dBounds[3] = -HUGE_VAL;
        for (std::size_t k = 0; k < n; ++k) {
            m_dBounds[0] = std::min(m_dBounds[0], m_Lefts[k]);
            m_dBounds[1] = std::min(m_dBounds[1], m_Tops[k]);
            m_dBounds[2] = std::max(m_dBounds[2], m_Rights[k]);
            m_dBounds[3] = std::max(m_dBounds[3], m_Bottoms[k]);
        }
        BuildBuckets();
        m_pOrder = &last;
        m_pGroup = &group;
        m_nEpoch = epoch;
        m_nChangesSeen = PassChanges.size();
        m_nAlive = count;
        m_bIndexed = false;
        m_bTail = !group.empty();
        m_bTailGone = false;
        if (m_bTail) m_Tail = std::prev(group.end());
    }

public:
    // The entries whose area touches r, in force-list order.
    void Touching(const double r[4], std::vector<const GroupList::iterator*>& out) {
        struct None {
            bool Next(const Entry&) const { return false; }
            bool operator()(const Entry&) const { return false; }
        };
        TouchingExcept(r, None(), out);
    }

    // The entries whose area touches r and that do not pass, in force-list
    // order; those that pass are left out before any sorting. Each entry of
    // the window, and those just past it for as long as it answers true, is
    // shown to `passes.Next` first, which may answer for it whether it
    // touches or not; those it does not answer for and that touch are asked
    // of `passes`.
    // Those of list index below `from` are left out.
    template <class Passes>
    void TouchingExcept(const double r[4], Passes&& passes, std::vector<const GroupList::iterator*>& out,
                        std::size_t from = 0) {
        out.clear();
        if (r[0] != r[0] || r[1] != r[1] || r[2] != r[2] || r[3] != r[3]) return;
        const double low = m_dMaxWidth == m_dMaxWidth ? r[0] - m_dMaxWidth : -HUGE_VAL;
        m_Found.clear();
        // The window: the entries from the first whose left edge is at
        // least `low` to the last whose left edge is at most r's right.
        const std::size_t n = m_Entries.size();
        std::size_t k = FirstLeftNotBelow(low);
        for (; k < n; ++k) {
            const Entry& e = m_Entries[k];
            if (!(e.rect[0] <= r[2])) break;
            if (passes.Next(e)) continue;
            if ((r[0] <= e.rect[2]) & (e.rect[1] <= r[3]) & (r[1] <= e.rect[3]) && e.index >= from && !passes(e))
                m_Found.push_back(static_cast<int>(e.index));
        }
        for (const std::size_t end = std::min(n, k + kNearAfter); k < end && passes.Next(m_Entries[k]); ++k) {
        }
        if (m_Found.size() > 1) std::sort(m_Found.begin(), m_Found.end());
        for (const int index : m_Found) out.push_back(&(*m_pPos)[static_cast<std::size_t>(index)]);
    }

    // The list index of a place Touching gave.
    std::size_t IndexOf(const GroupList::iterator* pos) const { return static_cast<std::size_t>(pos - m_pPos->data()); }

    // The most characters a look with a HitFilter writes to its memo.
    std::size_t MostPassing() const { return m_Entries.size() + kNearAfter; }

    // Whether r may touch an entry's area: it is no NaN rectangle, and it
    // touches the rectangle round them all.
    bool MayTouch(const double r[4]) const { return RectsTouch(r, m_dBounds); }

    // Whether every entry whose area touches r is named by the memo `memo`
    // (memo to memoEnd) in the order the window meets them, with entries
    // that do not touch r in between, named or not: then none of them is
    // left for a shot that hit those of the memo, and the shot's memo from
    // this look is the first `*kept` of `memo` (as TouchingExcept under a
    // HitFilter would write it). False when an entry touching r is not the
    // memo's next one: nothing known then.
    // Kept out of line: its loops get registers of their own.
    __attribute__((noinline)) bool AllInMemo(const double r[4], const cHitRef* memo, const cHitRef* memoEnd,
                                             std::size_t* kept) const {
        *kept = 0;
        if (r[0] != r[0] || r[1] != r[1] || r[2] != r[2] || r[3] != r[3]) return true;
        const double low = m_dMaxWidth == m_dMaxWidth ? r[0] - m_dMaxWidth : -HUGE_VAL;
        const std::size_t n = m_Entries.size();
        const double *lefts = m_Lefts.data(), *tops = m_Tops.data(), *rights = m_Rights.data(),
                     *bottoms = m_Bottoms.data();
        const cHitRef* refs = m_Refs.data();
        const std::size_t length = static_cast<std::size_t>(memoEnd - memo);
        // A rectangle away from them all touches none.
        if (!MayTouch(r)) return true;
        const std::size_t start = FirstLeftNotBelow(low);
        std::size_t k = start, j = 0;
        // The window's end: the left edges from its start counted in steps
        // of a fixed length (the edges are in order).
        std::size_t end = start;
        for (std::size_t step = kWindowStep; step == kWindowStep && end < n;) {
            step = 0;
            for (std::size_t i = 0; i < kWindowStep; ++i) step += lefts[end + i] <= r[2];
            end += step;
        }
        end = std::min(end, n);
        // Most often the window is the memo's start, entry for entry: that
        // is checked first without a chain from one entry to the next.
        std::uint64_t differ = 1;
        if (end - start <= length) {
            const cHitRef* window = refs + start;
            differ = 0;
            for (std::size_t i = 0; i < end - start; ++i)
                differ |= (reinterpret_cast<std::uintptr_t>(window[i].object) ^
                           reinterpret_cast<std::uintptr_t>(memo[i].object)) |
                          static_cast<std::uint32_t>(window[i].key ^ memo[i].key);
        }
        if (differ == 0) {
            k = end;
            j = end - start;
        } else {
            bool missing = false;
            for (; k < end; ++k) {
                const bool named = (j < length) & (refs[k].object == memo[j].object) & (refs[k].key == memo[j].key);
                const bool touches = (r[0] <= rights[k]) & (tops[k] <= r[3]) & (r[1] <= bottoms[k]);
                missing |= touches & !named;
                j += named;
            }
            if (missing) return false;
        }
        for (const std::size_t last = std::min(n, k + kNearAfter); k < last && j < length && refs[k] == memo[j]; ++k) ++j;
        *kept = j;
        return true;
    }

    std::vector<const GroupList::iterator*> touching;  // Touching's answer

    // The hit memos of the shots `shots` against the characters of `group`.
    HitMemos& MemosOf(const void* shots, const GroupList& group) {
        for (HitMemos& m : m_Memos)
            if (m.Of(shots, &group)) return m;
        if (m_Memos.size() >= kOrdersKept) m_Memos.erase(m_Memos.begin());
        m_Memos.emplace_back(shots, &group);
        return m_Memos.back();
    }

private:
    static bool LeftOf(const Entry& a, const Entry& b) { return a.rect[0] < b.rect[0]; }

    // The walk of the list for this build: the one kept for it when it was
    // walked under the same epoch of the scene's lists (the counts and the
    // first places agreeing too), else a new one.
    void Walk(GroupList& group, std::uint64_t epoch) {
        Walked* walked = nullptr;
        for (Walked& w : m_Walks)
            if (w.group == &group) walked = &w;
        if (!walked) {
            if (m_Walks.size() >= kOrdersKept) m_Walks.erase(m_Walks.begin());
            walked = &m_Walks.emplace_back();
            walked->group = &group;
        }
        std::vector<GroupList::iterator>& pos = walked->pos;
        std::vector<const cCharaBase*>& charas = walked->charas;
        if (walked->epoch != epoch || pos.size() != group.size() || (!pos.empty() && pos.front() != group.begin())) {
            pos.clear();
            charas.clear();
            for (auto it = group.begin(); it != group.end(); ++it) {
                pos.push_back(it);
                charas.push_back(*it);
            }
            walked->epoch = epoch;
        }
        m_pWalked = walked;
        m_pPos = &pos;
        m_pCharas = &charas;
    }

    // The snapshot cannot follow the changes: the next build sorts afresh.
    bool Abandon() {
        if (m_pWalked) m_pWalked->epoch = 0;
        if (m_pOrder) {
            m_pOrder->places.clear();
            m_pOrder->indices.clear();
        }
        m_pOrder = nullptr;
        return false;
    }

    // The entry of the character at list index `index` as it stands; false
    // when it is not taken or its area has a NaN edge.
    template <class Takes, class Area>
    static bool MakeEntry(const cCharaBase& c, std::size_t index, Takes& takes, Area& area, Entry& e) {
        if (!takes(c)) return false;
        AreaRect(area(c), e.rect);
        if (e.rect[0] != e.rect[0] || e.rect[1] != e.rect[1] || e.rect[2] != e.rect[2] || e.rect[3] != e.rect[3])
            return false;
        e.chara = &c;
        e.key = c.m_nKey;
        e.index = static_cast<std::uint32_t>(index);
        e.invincible = c.IsInvincible() != 0;
        return true;
    }

    // The list index of each character walked, by address, for patches:
    // open addressing, made at the first patch after a build.
    static std::size_t SlotOf(const void* p, std::size_t mask) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 32) &
               mask;
    }
    void IndexCharas() {
        if (m_bIndexed) return;
        m_bIndexed = true;
        m_nIndexUsed = 0;
        std::size_t size = 16;
        while (size < 2 * m_pCharas->size() + 16) size *= 2;
        m_IndexSlots.assign(size, {nullptr, -1});
        for (std::size_t k = 0; k < m_pCharas->size(); ++k)
            if ((*m_pCharas)[k]) MapChara((*m_pCharas)[k], static_cast<int>(k));
    }
    // Sets the character's index (-1: gone; its slot stays for the search).
    void MapChara(const cObject* object, int index) {
        if (2 * (m_nIndexUsed + 1) > m_IndexSlots.size()) {
            std::vector<std::pair<const cObject*, int>> old;
            old.swap(m_IndexSlots);
            m_IndexSlots.assign(2 * old.size(), {nullptr, -1});
            m_nIndexUsed = 0;
            for (const auto& slot : old)
                if (slot.first && slot.second >= 0) MapChara(slot.first, slot.second);
        }
        const std::size_t mask = m_IndexSlots.size() - 1;
        for (std::size_t k = SlotOf(object, mask);; k = (k + 1) & mask) {
            auto& slot = m_IndexSlots[k];
            if (slot.first == object) {
                slot.second = index;
                return;
            }
            if (!slot.first) {
                slot = {object, index};
                ++m_nIndexUsed;
                return;
            }
        }
    }
    int FindChara(const cObject* object) const {
        const std::size_t mask = m_IndexSlots.size() - 1;
        for (std::size_t k = SlotOf(object, mask);; k = (k + 1) & mask) {
            const auto& slot = m_IndexSlots[k];
            if (slot.first == object) return slot.second;
            if (!slot.first) return -1;
        }
    }

    // Writes the entry at the place, with its edges, its character and its
    // place in the order.
    void Put(std::size_t place, const Entry& e) {
        m_Entries[place] = e;
        m_Lefts[place] = e.rect[0];
        m_Tops[place] = e.rect[1];
        m_Rights[place] = e.rect[2];
        m_Bottoms[place] = e.rect[3];
        m_Refs[place] = {e.chara, e.key};
        m_pOrder->indices[place] = static_cast<int>(e.index);
        if (e.chara) m_pOrder->places[e.index] = static_cast<int>(place);
        ++SnapshotCounts.entriesCopied;
    }
    // A left edge went from `from` to `to` (NaN: no entry): the bucket
    // starts between the two count it.
    void MoveBucket(double from, double to) {
        if (m_BucketStart.empty()) return;
        const std::size_t none = m_BucketStart.size();
        const std::size_t a = from == from ? BucketOf(from) : none, b = to == to ? BucketOf(to) : none;
        for (std::size_t k = a + 1; k <= b && k < none; ++k) --m_BucketStart[k];
        for (std::size_t k = b + 1; k <= a && k < none; ++k) ++m_BucketStart[k];
    }
    void Widen(const Entry& e) {
        const double width = e.rect[2] - e.rect[0];
        if (!(width <= m_dMaxWidth)) m_dMaxWidth = width;
        m_dBounds[0] = std::min(m_dBounds[0], e.rect[0]);
        m_dBounds[1] = std::min(m_dBounds[1], e.rect[1]);
        m_dBounds[2] = std::max(m_dBounds[2], e.rect[2]);
        m_dBounds[3] = std::max(m_dBounds[3], e.rect[3]);
    }
    // The entry of the character at list index `index` as it stands now:
    // written over its old one and moved to its place by left edge, put in
    // where it had none, or its old one left naming none.
    template <class Takes, class Area>
    void Refresh(std::size_t index, Takes& takes, Area& area) {
        const cCharaBase* c = (*m_pCharas)[index];
        Entry e;
        const bool live = c && MakeEntry(*c, index, takes, area, e);
        std::vector<int>& places = m_pOrder->places;
        const int at = places[index];
        const double nan = std::nan("");
        if (at < 0) {
            if (live) Insert(e);
            return;
        }
        const std::size_t place = static_cast<std::size_t>(at);
        const double old = m_Lefts[place];
        if (!live) {
            Entry gone = m_Entries[place];
            gone.rect[1] = gone.rect[2] = gone.rect[3] = nan;
            gone.chara = nullptr;
            gone.key = 0;
            gone.invincible = 0;
            Put(place, gone);
            places[index] = -1;
            return;
        }
        const Entry& was = m_Entries[place];
        if (was.chara == e.chara && was.key == e.key && was.invincible == e.invincible &&
            std::equal(e.rect, e.rect + 4, was.rect))
            return;
        Widen(e);
        const std::size_t n = m_Entries.size();
        std::size_t q = place;
        for (; q > 0 && m_Lefts[q - 1] > e.rect[0]; --q) Put(q, m_Entries[q - 1]);
        for (; q + 1 < n && m_Lefts[q + 1] < e.rect[0]; ++q) Put(q, m_Entries[q + 1]);
        Put(q, e);
        MoveBucket(old, e.rect[0]);
    }
    // A new entry, put in at its place by left edge.
    void Insert(const Entry& e) {
        Widen(e);
        const std::size_t q = FirstLeftNotBelow(e.rect[0]);
        const auto at = static_cast<std::ptrdiff_t>(q);
        m_Entries.insert(m_Entries.begin() + at, e);
        m_Lefts.insert(m_Lefts.begin() + at, e.rect[0]);
        m_Tops.insert(m_Tops.begin() + at, e.rect[1]);
        m_Rights.insert(m_Rights.begin() + at, e.rect[2]);
        m_Bottoms.insert(m_Bottoms.begin() + at, e.rect[3]);
        m_Refs.insert(m_Refs.begin() + at, cHitRef{e.chara, e.key});
        std::vector<int>& order = m_pOrder->indices;
        order.insert(order.begin() + at, static_cast<int>(e.index));
        for (std::size_t k = q; k < m_Entries.size(); ++k)
            if (m_Entries[k].chara) m_pOrder->places[m_Entries[k].index] = static_cast<int>(k);
        SnapshotCounts.entriesCopied += m_Entries.size() - q;
        MoveBucket(std::nan(""), e.rect[0]);
    }

    // The first place whose left edge is not below x (lower_bound): the
    // bucket of x bounds it from both sides, a search without branches on
    // the data finds it between.
    std::size_t FirstLeftNotBelow(double x) const {
        std::size_t first = 0, last = m_Entries.size();
        if (!m_BucketStart.empty()) {
            const std::size_t b = BucketOf(x);
            first = m_BucketStart[b];
            if (b + 1 < m_BucketStart.size()) last = m_BucketStart[b + 1];
        }
        const double* base = m_Lefts.data() + first;
        std::size_t n = last - first;
        if (n == 0) return first;
        while (n > 1) {
            const std::size_t half = n / 2;
            base = base[half] < x ? base + half : base;
            n -= half;
        }
        return static_cast<std::size_t>(base - m_Lefts.data()) + (*base < x ? 1 : 0);
    }

    // Left edges fall into buckets by a function that never decreases, so
    // the places before a bucket's start all lie below any x of that bucket
    // and the places from the next bucket's start on above it.
    std::size_t BucketOf(double x) const {
        const double t = (x - m_dBucketOrigin) * m_dBucketScale;
        const double top = static_cast<double>(m_BucketStart.size() - 1);
        if (!(t > 0.0)) return 0;  // NaN too
        if (t >= top) return m_BucketStart.size() - 1;
        return static_cast<std::size_t>(t);
    }
    void BuildBuckets() {
        m_BucketStart.clear();
        const std::size_t n = m_Entries.size();
        if (n < kBucketsFrom) return;
        const double low = m_Lefts.front(), span = m_Lefts[n - 1] - low;
        // An infinite edge or a single column of edges: a plain search.
        if (!(span > 0.0) || !std::isfinite(span)) return;
        const std::size_t buckets = n / 2;
        m_dBucketOrigin = low;
        m_dBucketScale = static_cast<double>(buckets) / span;
        m_BucketStart.resize(buckets);
        std::size_t filled = 0;
        for (std::size_t k = 0; k < n && filled < buckets; ++k)
            for (const std::size_t b = BucketOf(m_Lefts[k]); filled <= b;) m_BucketStart[filled++] = static_cast<std::uint32_t>(k);
        while (filled < buckets) m_BucketStart[filled++] = static_cast<std::uint32_t>(n);
    }

    // The list indices by left edge of the last build for the force and kind.
    struct Order;
    Order& OrderOf(const GroupList& group, int kind) {
        for (Order& o : m_Orders)
            if (o.group == &group && o.kind == kind) return o;
        if (m_Orders.size() >= kOrdersKept) m_Orders.erase(m_Orders.begin());
        m_Orders.push_back({&group, kind, {}, {}});
        return m_Orders.back();
    }

    // Sorts the entries, put in the last order, from there by insertion;
    // false (nothing sorted) when the order moved too far.
    bool Rearranged() {
        const std::size_t n = m_Entries.size();
        std::size_t budget = 4 * n + 64;
        for (std::size_t i = 1; i < n; ++i) {
            if (!LeftOf(m_Entries[i], m_Entries[i - 1])) continue;
            const Entry e = m_Entries[i];
            std::size_t j = i;
            for (; j > 0 && LeftOf(e, m_Entries[j - 1]); --j) m_Entries[j] = m_Entries[j - 1];
            m_Entries[j] = e;
            const std::size_t moved = i - j;
            if (moved > budget) {
                std::sort(m_Entries.begin(), m_Entries.end(), LeftOf);
                return true;
            }
            budget -= moved;
        }
        return true;
    }

    struct Order {
        const GroupList* group;
        int kind;
        std::vector<int> indices;  // by left edge
        std::vector<int> places;   // by list index: the place in indices, or -1
    };
    static constexpr std::size_t kOrdersKept = 8;

    std::vector<Entry> m_Entries;  // by left edge
    std::vector<double> m_Lefts;   // their left edges, ascending, then kWindowStep of +inf
    double m_dBounds[4] = {};      // the rectangle round all their areas
    static constexpr std::size_t kWindowStep = 16;
    std::vector<double> m_Tops, m_Rights, m_Bottoms;  // their other edges
    std::vector<cHitRef> m_Refs;   // their characters
    std::vector<Entry> m_Fresh;    // in list order
    // A force's list walked under an epoch of the scene's lists: its places
    // and characters by list index.
    struct Walked {
        const GroupList* group = nullptr;
        std::uint64_t epoch = 0;
        std::vector<GroupList::iterator> pos;
        std::vector<const cCharaBase*> charas;
    };
    std::vector<Walked> m_Walks;
    // What the last build was made of, for patches: its walk and order, its
    // force and epoch, the changes it stands for (PassChanges up to here),
    // how many characters of the walk are in the list, the last of them.
    Walked* m_pWalked = nullptr;
    Order* m_pOrder = nullptr;
    const GroupList* m_pGroup = nullptr;
    std::uint64_t m_nEpoch = 0;
    std::size_t m_nChangesSeen = 0;
    std::size_t m_nAlive = 0;
    GroupList::iterator m_Tail;
    bool m_bTail = false, m_bTailGone = false;
    bool m_bIndexed = false;
    std::vector<std::pair<const cObject*, int>> m_IndexSlots;
    std::size_t m_nIndexUsed = 0;
    std::vector<int> m_Refresh;
    // The walk of the last build.
    const std::vector<GroupList::iterator>* m_pPos = nullptr;
    const std::vector<const cCharaBase*>* m_pCharas = nullptr;
    std::vector<int> m_Found;
    std::vector<Order> m_Orders;
    std::vector<HitMemos> m_Memos;
    double m_dMaxWidth = 0.0;
    // The search's buckets: by bucket the first place of a left edge in it
    // or a later one; none for small or unbounded snapshots.
    static constexpr std::size_t kBucketsFrom = 32;
    // How far past the window entries are shown to `Next`.
    static constexpr std::size_t kNearAfter = 8;
    std::vector<std::uint32_t> m_BucketStart;
    double m_dBucketOrigin = 0.0;
    double m_dBucketScale = 0.0;
};

// The snapshot of the force as it stands: built the first time, patched
// for the changes since after that (built again when it cannot be); under
// the check, each patched one compared with a build.
// True when it was patched.
template <class Takes, class Area>
bool Bring(ForceSnapshot& snapshot, bool& built, GroupList& group, std::uint64_t epoch, int kind, Takes takes,
           Area area) {
    if (built && snapshot.Patch(group, epoch, takes, area)) {
        if (SnapshotCheck) {
            const AttackSnapshotCounts counts = SnapshotCounts;
            const bool same = snapshot.SameAsBuilt(group, epoch, kind, takes, area);
            SnapshotCounts = counts;
            ++SnapshotCounts.checks;
            if (!same) ++SnapshotCounts.checkFailures;
        }
        return true;
    }
    snapshot.Build(group, epoch, kind, takes, area);
    built = true;
    return false;
}

// Whether a character touching a shot passes, asked of the shot's hit list
// alone: one it has hit, or an invincible one under a shot with an effect.
struct HitsOnly {
    const cHitList& hits;
    bool effect;
    template <class Entry>
    bool Next(const Entry&) const {
        return false;
    }
    template <class Entry>
    bool operator()(const Entry& e) const {
        return (effect && e.invincible) || hits.Has(e.chara, e.key);
    }
};

// Holds the attack-pass flag (and the world's side of it, under which the
// commands only mark the shots they remove) for the length of the pass,
// whichever way it ends, and the notes of the changes its attack code makes.
class AttackPass {
public:
    explicit AttackPass(cStageScene& scene) : m_Scene(scene), m_pOuter(ObjectChanges) {
        m_Scene.m_bAttackPass = m_Scene.m_bEnding = 1;
        PassChanges.clear();
        ObjectChanges = &PassChanges;
    }
    ~AttackPass() {
        m_Scene.m_bAttackPass = m_Scene.m_bEnding = 0;
        ObjectChanges = m_pOuter;
    }
    AttackPass(const AttackPass&) = delete;
    AttackPass& operator=(const AttackPass&) = delete;

private:
    cStageScene& m_Scene;
    std::vector<cObjectChange>* m_pOuter;
};

bool ShotHasEffect(const cShot& k) {
    return k.m_Shot.m_nPower != 0 || k.m_Shot.m_cImpact != 0 || k.m_Shot.m_cItemPalette != 0;
}

// Takes part in the on-screen phases: with the off-screen setting only what
// is on the screen.
bool InPlay(const cObject& o, bool onScreenOnly) { return !onScreenOnly || o.m_bOnScreen; }

bool ShotTestRuns(const cStageScene& scene) {
    if (CurrentStage.m_nShotPrecision == 0) return true;
    const int index = scene.m_nSubStep - 1;
    if (index < 0 || index >= static_cast<int>(scene.m_vSubStepFlags.size())) return false;
    return scene.m_vSubStepFlags[static_cast<std::size_t>(index)] != 0;
}

// The item a shot carries, given to the player; its result.
int GiveShotItem(cStageScene& scene, const cShot& k) {
    const cEdItem* entry = GetPaletteItem(k.m_Shot.m_cItemPalette, k.m_Shot.m_nItem);
    cPlayer* player = scene.PlayerObj();
    if (!entry || !player) return 0;
    cItem item;
    item.m_Entry = *entry;
    item.m_bActive = 1;
    return scene.ApplyItem(item, *player);
}

// What the attack of a shot on one character came to.
enum class ShotHit {
    kPassed,  // no contact, or nothing happened: no code ran
    kRan,     // flows were triggered and the character was attacked
    kEnds,    // as kRan, and the shot ends on it
};

bool TakesShots(const cCharaBase& l, bool onScreenOnly) {
    return InPlay(l, onScreenOnly) && l.m_bActive && !l.m_bDying && l.m_cInvincibleAttr != 2;
}

// The shot against one character of the other force; a non-zero result ends
// the pass (*result). `touches`: the character is known to take shots and to
// touch the shot as it stands (found by a fresh snapshot).
ShotHit ShotAgainst(cStageScene& scene, cShot& shotRef, cCharaBase& l, const double shotRect[4], bool onScreenOnly,
                    int* result, bool touches = false) {
    cShot* shot = &shotRef;
    if (!touches) {
        if (!TakesShots(l, onScreenOnly)) return ShotHit::kPassed;
        double rect[4];
        AreaRect(l.m_HitArea2, rect);
        if (!RectsTouch(rect, shotRect)) return ShotHit::kPassed;
    }
    if (shot->HasHit(l)) return ShotHit::kPassed;
    const bool effect = ShotHasEffect(*shot);
    bool hit = true;
    if (effect) {
        if (l.IsInvincible()) return ShotHit::kPassed;
    } else {
        hit = !SystemData.m_bCompat759b;
    }
    scene.m_bShotsMayBeMarked = true;
    l.TriggerFlows(kTrigHitByShot, shot->m_pShooter, 0);
    if (shot->m_pShooter && shot->m_bAttack) shot->m_pShooter->TriggerFlows(kTrigAttackHit, &l, shot->m_cValidFlowId);
    if (!hit) return ShotHit::kRan;
    int damage = 0;
    int impact = 0;
    if (l.TakeShotAttack(*shot, &damage, &impact)) {
        l.FireShotAttackTriggers(*shot, damage, impact);
        if (!IsPlayer(l)) PlaySe(kSeEnemyDeath);
        const int r = scene.KillCharacter(l);
        if (r == 1 || r == 2) {
            *result = r;
            return ShotHit::kRan;
        }
    } else {
        l.FireShotAttackTriggers(*shot, damage, impact);
        PlaySe(kSeDamage);
        if (effect) l.StartInvincibility();
    }
    const bool pierces = !shot->m_bShot ||
                         (l.m_Chara.m_cBlock ? shot->m_Shot.m_cPassBlockChara != 0 : shot->m_Shot.m_cPassChara != 0);
    ShotHit outcome = ShotHit::kRan;
    if (pierces) shot->AddHit(l);
    else outcome = ShotHit::kEnds;
    if (shot->m_Shot.m_cItemPalette != 0) *result = GiveShotItem(scene, *shot);
    return outcome;
}

// Phase 1: shots and swords of force i against the characters of force j,
// each shot against the characters in the force's order. The snapshot finds
// the characters a shot touches; once attack code has run, the rest of the
// force is walked whole and the snapshot is built again for the next shot.
int ShotsAgainstCharacters(cStageScene& scene, int i, int j, bool onScreenOnly) {
    std::vector<cShot*>& shots = scene.m_Shots.m_aForce[i];
    GroupList& group = scene.m_vGroupIndex[static_cast<std::size_t>(j)];
    if (shots.empty() || group.empty()) return 0;
    Lease<ForceSnapshot> snapshot;
    std::vector<const GroupList::iterator*>& touching = snapshot->touching;
    // The memos are handed on however the pass ends.
    struct MemoPass {
        HitMemos& memos;
        explicit MemoPass(HitMemos& m) : memos(m) { memos.Begin(); }
        ~MemoPass() { memos.End(); }
    } pass(snapshot->MemosOf(&shots, group));
    HitMemos& memos = pass.memos;
    bool stale = true, built = false;
    const auto takes = [onScreenOnly](const cCharaBase& c) { return TakesShots(c, onScreenOnly); };
    const auto area = [](const cCharaBase& c) -> const cHitArea& { return c.m_HitArea2; };
    for (std::size_t k = 0; k < shots.size();) {
        cShot* shot = shots[k];
        if (shot->m_bRemoved || !InPlay(*shot, onScreenOnly)) {
            ++k;
            continue;
        }
        double shotRect[4];
        ShotRect(*shot, shotRect);
        if (stale) {
            Bring(*snapshot, built, group, scene.GroupEpoch(), kSnapshotShots, takes, area);
            stale = false;
        }
        bool ends = false;
        // A character the shot has hit, or an invincible one under a shot
        // with an effect, passes with no code run: only the others are
        // visited in the force's order.
        // A shot away from the whole force touches none: no memo is kept.
        if (!snapshot->MayTouch(shotRect)) {
            ++k;
            continue;
        }
        const cHitList& hits = shot->m_lHitObjects;
        const std::uint64_t generation = hits.Generation();
        const auto memo = memos.Find(shot, generation);
        std::size_t kept = 0;
        if (snapshot->AllInMemo(shotRect, memos.At(memo.first), memos.At(memo.second), &kept)) {
            // The common case: every character touching the shot is one it
            // has hit, met in the memo's order; the memo, or its start,
            // stands.
            if (kept) memos.Keep(shot, generation, memo.first, memo.first + kept);
            touching.clear();
        } else {
            // The filter writes the new memo as it reads the old one.
            memos.Reserve(snapshot->MostPassing() + 1);
            std::vector<cHitRef>& out = memos.Out();
            const std::size_t first = out.size();
            HitFilter filter(hits, memos.At(memo.first), memos.At(memo.second), ShotHasEffect(*shot), out);
            snapshot->TouchingExcept(shotRect, filter, touching);
            // A memo of none is not kept: the next pass finds none either.
            if (out.size() != first) memos.Add(shot, generation, first);
        }
        int result = 0;
        // The characters met in list order. Once attack code has run, the
        // snapshot is patched for what it changed and the characters after
        // the one it ran for are looked for again as they stand; when it
        // had to be built again, they are walked, each as it stands.
        for (std::size_t t = 0; t < touching.size(); ++t) {
            const std::size_t index = snapshot->IndexOf(touching[t]);
            const GroupList::iterator pos = *touching[t];
            const ShotHit outcome = ShotAgainst(scene, *shot, **pos, shotRect, onScreenOnly, &result, true);
            if (result) return result;
            if (outcome == ShotHit::kPassed) continue;
            ends = ends || outcome == ShotHit::kEnds;
            // From here on the shots are read as they stand.
            if (Bring(*snapshot, built, group, scene.GroupEpoch(), kSnapshotShots, takes, area)) {
                snapshot->TouchingExcept(shotRect, HitsOnly{shot->m_lHitObjects, ShotHasEffect(*shot)}, touching,
                                         index + 1);
                t = static_cast<std::size_t>(-1);
                continue;
            }
            stale = true;
            for (auto it = std::next(pos); it != group.end(); ++it) {
                const ShotHit next = ShotAgainst(scene, *shot, **it, shotRect, onScreenOnly, &result);
                if (result) return result;
                ends = ends || next == ShotHit::kEnds;
            }
            break;
        }
        if (ends && !shot->m_bRemoved) {
            RemoveShot(scene.m_Shots, shot);
            // The shot at k is the next one now, unless the list was changed
            // in another way by the flows.
            if (k < shots.size() && shots[k] == shot) ++k;
        } else {
            ++k;
        }
    }
    return 0;
}

// Whether a shot of the list may be marked removed: one of the force lists
// is, or they do not hold as many shots as the list (each shot of the list
// is in its force's list). The force lists are read in a row, where the
// list would be walked node by node.
bool AnyShotMayBeMarked(const cShotList& list) {
    std::size_t listed = 0;
    int marked = 0;
    for (const std::vector<cShot*>& force : list.m_aForce) {
        const std::size_t n = force.size();
        listed += n;
        for (std::size_t k = 0; k < n; ++k) {
            marked |= force[k]->m_bRemoved;
        }
    }
    return marked != 0 || listed != list.m_lShots.size();
}

// Phase 3: the bodies of characters P of force i and R of force j.
int BodiesTouching(cStageScene& scene, cCharaBase& p, cCharaBase& r) {
    scene.m_bShotsMayBeMarked = true;
    const bool pImmune = p.IsImmuneTo(r.m_nKey) != 0;
    const bool rImmune = r.IsImmuneTo(p.m_nKey) != 0;
    const auto touch = [](cCharaBase& victim, cCharaBase& attacker) {
        cCharaBase* owner = attacker.m_bAttackToParent ? attacker.Parent() : nullptr;
        if (owner) {
            victim.TriggerFlows(kTrigTouchChara, owner, 0);
            owner->TriggerFlows(kTrigAttackHit, &victim, attacker.m_cParentFlowId);
        } else {
            victim.TriggerFlows(kTrigTouchChara, &attacker, 0);
        }
    };
    if (!pImmune) touch(p, r);
    if (!rImmune) touch(r, p);

    const bool oldOrder = SystemData.m_bCompat759a != 0;
    const auto attacks = [](const cCharaBase& c) { return c.m_Chara.m_nBodyPower != 0 || c.m_Chara.m_cBodyImpact != 0; };
    bool pDamaged = false, rDamaged = false;
    int pDied = 0, rDied = 0;
    int pDamage = 0, pImpact = 0, rDamage = 0, rImpact = 0;
    if (!pImmune && attacks(r)) {
        pDamaged = true;
        pDied = p.TakeBodyAttack(r, &pDamage, &pImpact);
        if (oldOrder) p.FireBodyAttackTriggers(r, pDamage, pImpact);
    }
    if (!rImmune && attacks(p)) {
        rDamaged = true;
        rDied = r.TakeBodyAttack(p, &rDamage, &rImpact);
        if (oldOrder) r.FireBodyAttackTriggers(p, rDamage, rImpact);
    }
    if (!oldOrder) {
        if (pDamaged) p.FireBodyAttackTriggers(r, pDamage, pImpact);
        if (rDamaged) r.FireBodyAttackTriggers(p, rDamage, rImpact);
    }
    if (pDamaged || rDamaged) PlaySe(kSeDamage);
    const auto settle = [&](cCharaBase& victim, cCharaBase& attacker, bool damaged, int died) {
        if (!damaged) return 0;
        if (!died) {
            victim.AddImmunityTo(attacker.m_nKey);
            return 0;
        }
        if (!IsPlayer(victim)) PlaySe(kSeEnemyDeath);
        const int result = scene.KillCharacter(victim);
        return result == 1 || result == 2 ? result : 0;
    };
    if (const int result = settle(p, r, pDamaged, pDied)) return result;
    return settle(r, p, rDamaged, rDied);
}

bool TakesBodyPart(const cCharaBase& c, bool onScreenOnly) {
    return InPlay(c, onScreenOnly) && !c.m_Chara.m_cBlock && c.m_bActive && !c.m_bDying;
}

// The bodies of p against the characters of the force from `from` on, each
// checked as it stands.
int BodiesFrom(cStageScene& scene, cCharaBase& p, GroupList& group, GroupList::iterator from, bool onScreenOnly) {
    for (auto it = from; it != group.end(); ++it) {
        cCharaBase& r = **it;
        // The areas first: they are nearest at hand (the tests have no
        // effects, so their order is free).
        double a[4], b[4];
        AreaRect(p.m_HitArea1, a);
        AreaRect(r.m_HitArea1, b);
        if (!RectsTouch(a, b)) continue;
        if (!TakesBodyPart(p, onScreenOnly) || !TakesBodyPart(r, onScreenOnly)) continue;
        if (const int result = BodiesTouching(scene, p, r)) return result;
    }
    return 0;
}

// Every character of force i against every one of force j, in the forces'
// orders; the snapshot finds the bodies each one touches until attack code
// has run, then the rest of force j is walked whole.
int BodiesOfForces(cStageScene& scene, int i, int j, bool onScreenOnly) {
    GroupList& first = scene.m_vGroupIndex[static_cast<std::size_t>(i)];
    GroupList& second = scene.m_vGroupIndex[static_cast<std::size_t>(j)];
    if (first.empty() || second.empty()) return 0;
    // A character or two against the force: each walks it whole, which
    // comes to the same and costs less than building the snapshot.
    if (first.size() <= 2) {
        for (auto it = first.begin(); it != first.end(); ++it)
            if (const int result = BodiesFrom(scene, **it, second, second.begin(), onScreenOnly)) return result;
        return 0;
    }
    Lease<ForceSnapshot> snapshot;
    std::vector<const GroupList::iterator*>& touching = snapshot->touching;
    bool stale = true, built = false;
    for (cCharaBase* p : first) {
        // A character out of the part stays out until attack code runs for it.
        if (!TakesBodyPart(*p, onScreenOnly)) continue;
        if (stale) {
            const auto takes = [onScreenOnly](const cCharaBase& c) { return TakesBodyPart(c, onScreenOnly); };
            const auto area = [](const cCharaBase& c) -> const cHitArea& { return c.m_HitArea1; };
            Bring(*snapshot, built, second, scene.GroupEpoch(), kSnapshotBodies, takes, area);
            stale = false;
        }
        double a[4];
        AreaRect(p->m_HitArea1, a);
        snapshot->Touching(a, touching);
        if (touching.empty()) continue;
        stale = true;
        if (const int result = BodiesFrom(scene, *p, second, *touching.front(), onScreenOnly)) return result;
    }
    return 0;
}

int Bodies(cStageScene& scene, bool onScreenOnly) {
    for (int i = 0; i < cStageScene::kForces; ++i)
        for (int j = i + 1; j < cStageScene::kForces; ++j)
            if (const int result = BodiesOfForces(scene, i, j, onScreenOnly)) return result;
    return 0;
}

// Phase 4: shots of force i against shots of force j.
void ShotsAgainstShots(cShotList& list, int i, int j) {
    std::vector<cShot*>& fs = list.m_aForce[i];
    std::vector<cShot*>& gs = list.m_aForce[j];
    // Without shots on both sides there is nothing to meet: the shots of the
    // other side are not read at all.
    if (fs.empty() || gs.empty()) return;
    for (std::size_t f = 0; f < fs.size();) {
        cShot* first = fs[f];
        bool doomed = false;
        const bool fv = first->m_Shot.m_cVanishOnShot != 0;
        // The area is read when a pair may vanish.
        double a[4];
        bool placed = false;
        for (std::size_t g = 0; g < gs.size();) {
            cShot* second = gs[g];
            const bool gv = second->m_Shot.m_cVanishOnShot != 0;
            if (!(fv || gv)) {
                ++g;
                continue;
            }
            if (!placed) {
                BlockRect(*first, a);
                placed = true;
            }
            double b[4];
            BlockRect(*second, b);
            if (!RectsTouch(a, b)) {
                ++g;
                continue;
            }
            bool removeSecond = false;
            if (fv && gv) {
                const int fValue = first->m_Shot.m_cVanishValue;
                const int gValue = second->m_Shot.m_cVanishValue;
                if (gValue >= fValue) doomed = true;
                if (gValue <= fValue) removeSecond = true;
            } else if (fv) {
                doomed = true;
            } else {
                removeSecond = true;
            }
            if (removeSecond) RemoveShot(list, second);
            else ++g;
        }
        if (doomed) RemoveShot(list, first);
        else ++f;
    }
}

}  // namespace

AttackSnapshotCounts& AttackSnapshotCount() { return SnapshotCounts; }

void SetAttackSnapshotCheck(bool on) { SnapshotCheck = on; }

cCharaWalk::cCharaWalk(CharaListType& list) : m_List(list), m_Pos(list.begin()), m_pOuter(ActiveWalk) {
    ActiveWalk = this;
}

cCharaWalk::~cCharaWalk() { ActiveWalk = m_pOuter; }

void cCharaWalk::RemoveCurrent() {
    if (!Done() && !m_bRemoved) RemoveChara(m_List, m_Pos);
}

void cCharaWalk::Advance() {
    if (m_bRemoved) m_bRemoved = false;
    else if (!Done()) ++m_Pos;
}

CharaListType::iterator RemoveChara(CharaListType& list, CharaListType::iterator pos) {
    // Walks standing on the character move on to the one after it.
    std::vector<cCharaWalk*> moved;
    for (cCharaWalk* w = ActiveWalk; w; w = w->m_pOuter)
        if (&w->m_List == &list && w->m_Pos == pos) moved.push_back(w);
    const CharaListType::iterator next = EraseChara(list, pos);
    for (cCharaWalk* w : moved) {
        w->m_Pos = next;
        w->m_bRemoved = true;
    }
    return next;
}

void RemoveShot(cShotList& shots, const cShot* shot) {
    for (auto it = shots.m_lShots.begin(); it != shots.m_lShots.end(); ++it) {
        if (&*it == shot) {
            EraseShot(shots, it);
            return;
        }
    }
}

int cStageScene::KillCharacter(cCharaBase& chara) {
    if (IsPlayer(chara)) return 2;
    if (!chara.m_bDying) return chara.Die();
    return 0;
}

int cStageScene::KillAndSettle(cCharaBase& chara) {
    const int r = KillCharacter(chara);
    if (r == 1) {
        OnStageClear();
        m_nState = kStateClear;
    } else if (r == 2) {
        PlaySe(kSePlayerDeath);
        if (chara.Die() == 1) {
            OnStageClear();
            m_nState = kStateClear;
        }
    }
    return r;
}

int cStageScene::ResolveAttacks() {
    AttackPass pass(*this);
    const bool onScreenOnly = CurrentStage.m_bNoDamageOffScreen != 0;

    if (ShotTestRuns(*this)) {
        for (int i = 0; i < kForces; ++i)
            for (int j = 0; j < kForces; ++j) {
                if (i == j) continue;
                if (const int r = ShotsAgainstCharacters(*this, i, j, onScreenOnly)) return r;
            }
    }

    // Shots are only marked while a pass runs attack code.
    if (m_bShotsMayBeMarked) {
        m_bShotsMayBeMarked = false;
        if (AnyShotMayBeMarked(m_Shots)) {
            for (auto it = m_Shots.m_lShots.begin(); it != m_Shots.m_lShots.end();) {
                if (it->m_bRemoved) it = EraseShot(m_Shots, it);
                else ++it;
            }
        }
    }

    if (const int r = Bodies(*this, onScreenOnly)) return r;

    for (int i = 0; i < kForces; ++i)
        for (int j = i + 1; j < kForces; ++j) ShotsAgainstShots(m_Shots, i, j);
    return 0;
}

int cStageScene::SettleCommandDeaths() {
    // The flags are answered here; a new command sets them again.
    m_bPendingDeath = 0;
    m_bOtherVanished = 0;
    cPlayer* player = PlayerObj();
    if (player && player->m_nHp <= 0) {
        PlaySe(kSePlayerDeath);
        if (player->Die() == 1) {
            OnStageClear();
            m_nState = kStateClear;
        }
        return 1;
    }
    const bool deathEffect = SystemData.m_bDeathEffectByCommand != 0;
    for (auto it = m_lCharas.begin(); it != m_lCharas.end();) {
        cChara& chara = *it;
        if (chara.m_bRemove) {
            it = RemoveChara(m_lCharas, it);
            continue;
        }
        // A character already dying was settled before.
        if (chara.m_nHp > 0 || chara.m_bDying) {
            ++it;
            continue;
        }
        const int r = KillAndSettle(chara);
        if (deathEffect && r != 1) {
            PlaySe(kSeEnemyDeath);
            ++it;
        } else {
            it = RemoveChara(m_lCharas, it);
        }
        if (r != 0) return 1;
    }
    return 0;
}
