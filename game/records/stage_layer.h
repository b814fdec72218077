// One placed layer of a stage: a record for every cell of the grid, held
// compactly. Each cell is a 32-bit index into the layer's table of distinct
// records; cells that hold the same record share one entry. Reading shares
// cells whose stored bytes are the same; changing a cell through Edit gives it
// an entry of its own first (copy on write), so no other cell changes.
//
// In a file: an int32 count, then per cell an int32 0 and the record.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/checked_access.h"
#include "engine/core/data_file.h"
#include "game/records/record_lists.h"

template <class T>
class StageLayer {
public:
    std::size_t size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }
    void clear() {
        revision_ = 0;
        cells_.clear();
        defs_.clear();
        uses_.clear();
    }

    // The record of a cell, for reading (unchecked, as a vector's).
    const T& operator[](std::size_t i) const { return defs_[cells_[i]]; }
    // The same through the checked access of the programs.
    const T& At(long long i) const {
        std::uint32_t d = VectorAt(cells_, i);
        return d < defs_.size() ? defs_[d] : engine::FallbackElement<T>();
    }
    // The record of a cell, to change it: shared records are copied first.
    // The reference stays valid while the layer is not cleared.
    T& Edit(std::size_t i) {
        revision_ = 0;
        std::uint32_t& d = VectorAt(cells_, static_cast<long long>(i));
        if (d >= defs_.size()) return engine::FallbackElement<T>();
        if (uses_[d] > 1) {
            --uses_[d];
            defs_.push_back(defs_[d]);
            uses_.push_back(1);
            d = static_cast<std::uint32_t>(defs_.size() - 1);
        }
        return defs_[d];
    }
    void Set(std::size_t i, const T& record) { Edit(i) = record; }
    // n cells holding the same record.
    void assign(std::size_t n, const T& record) {
        clear();
        if (n == 0) return;
        defs_.push_back(record);
        uses_.push_back(static_cast<std::uint32_t>(n));
        cells_.assign(n, 0);
    }
    // Makes this a layer of n cells: cell i takes the record that cell
    // from(i) held, or `blank` where from(i) is negative. Records stay shared.
    template <class F>
    void Remap(std::size_t n, const T& blank, F from) {
        revision_ = 0;
        std::vector<std::uint32_t> cells(n);
        std::deque<T> defs;
        std::vector<std::uint32_t> uses;
        std::vector<std::uint32_t> moved(defs_.size(), UINT32_MAX);
        std::uint32_t blankDef = UINT32_MAX;
        for (std::size_t i = 0; i < n; ++i) {
            const long long src = from(i);
            std::uint32_t* slot = &blankDef;
            if (src >= 0 && static_cast<std::size_t>(src) < cells_.size()) slot = &moved[cells_[static_cast<std::size_t>(src)]];
            if (*slot == UINT32_MAX) {
                *slot = static_cast<std::uint32_t>(defs.size());
                if (slot == &blankDef)
                    defs.push_back(blank);
                else
                    defs.push_back(std::move(defs_[cells_[static_cast<std::size_t>(src)]]));
                uses.push_back(0);
            }
            cells[i] = *slot;
            ++uses[*slot];
        }
        cells_.swap(cells);
        defs_.swap(defs);
        uses_.swap(uses);
    }
    // A record that no cell holds yet; cells take it with Share.
    std::uint32_t AddRecord(const T& record) {
        defs_.push_back(record);
        uses_.push_back(0);
        return static_cast<std::uint32_t>(defs_.size() - 1);
    }
    // Makes a cell hold the record at index def (from AddRecord or
    // RecordIndex) without copying it.
    void Share(std::size_t i, std::uint32_t def) {
        std::uint32_t& d = VectorAt(cells_, static_cast<long long>(i));
        if (def >= defs_.size() || d >= defs_.size() || d == def) return;
        revision_ = 0;
        --uses_[d];
        ++uses_[def];
        d = def;
    }
    // Drops the records no cell holds any longer (indices of the others
    // may change).
    void Compact() {
        if (std::find(uses_.begin(), uses_.end(), 0u) == uses_.end()) return;
        Remap(cells_.size(), T{}, [](std::size_t i) { return static_cast<long long>(i); });
    }
    void pop_back() {
        if (cells_.empty()) return;
        revision_ = 0;
        --uses_[cells_.back()];
        cells_.pop_back();
    }

    // The distinct records held (each shared by one cell or more), and the
    // index of a cell's record among them.
    std::size_t DistinctRecords() const { return defs_.size(); }
    std::uint32_t RecordIndex(std::size_t i) const { return VectorAt(cells_, static_cast<long long>(i)); }
    // Calls f on every record that a cell holds; a change made there is seen
    // by every cell that shares the record.
    template <class F>
    void ForEachRecord(F f) {
        revision_ = 0;
        for (std::size_t d = 0; d < defs_.size(); ++d)
            if (uses_[d] > 0) f(defs_[d]);
    }
    template <class F>
    void ForEachRecord(F f) const {
        for (std::size_t d = 0; d < defs_.size(); ++d)
            if (uses_[d] > 0) f(static_cast<const T&>(defs_[d]));
    }
    // The first cell whose record satisfies pred, or -1.
    template <class P>
    long long FindFirst(P pred) const {
        std::vector<char> match(defs_.size(), 0);
        bool any = false;
        for (std::size_t d = 0; d < defs_.size(); ++d)
            if (uses_[d] > 0 && pred(defs_[d])) {
                match[d] = 1;
                any = true;
            }
        if (!any) return -1;
        for (std::size_t i = 0; i < cells_.size(); ++i)
            if (match[cells_[i]]) return static_cast<long long>(i);
        return -1;
    }

    // Reads a layer of `cells` cells: a stored count that is not `cells`
    // marks the file damaged. A set cancel flag stops the read at the next
    // cell and marks the file damaged; a set pause is called before each
    // cell. A layer read only in part is emptied.
    void Read(std::size_t cells, DataFile* file, const std::atomic<bool>& cancel, const std::atomic<void (*)()>& pause);
    void Write(DataFile* file);

    // A number for the layer's present cells and records: every change made
    // through the layer gives it a new one when it is next asked for, and a
    // copy keeps its source's, so two equal numbers mean the same content
    // (changes made later through a reference that Edit returned excepted).
    std::uint64_t Revision() const {
        static std::atomic<std::uint64_t> counter{0};
        if (revision_ == 0) revision_ = ++counter;
        return revision_;
    }

private:
    mutable std::uint64_t revision_ = 0;
    std::vector<std::uint32_t> cells_;
    std::deque<T> defs_;
    std::vector<std::uint32_t> uses_;
};

namespace stage_layer_detail {

// Records are looked up by a hash of their first bytes: as many as the first
// record read has (at most kMaxPrefix), since the records of a layer mostly
// differ late, in their class data. Shorter records are compared one by one.
constexpr std::size_t kMaxPrefix = 256;
constexpr std::size_t kShortRecords = 16;
// Candidates compared for one cell; past them the cell is read.
constexpr int kMaxCandidates = 8;

inline std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// A hash of n bytes: four independent lanes of eight bytes each, so that the
// multiplications of one round overlap, then the tail.
inline std::uint64_t PrefixHash(const std::uint8_t* p, std::size_t n) {
    constexpr std::uint64_t kA = 0xFF51AFD7ED558CCDull, kB = 0xC4CEB9FE1A85EC53ull;
    std::uint64_t h0 = 0x9E3779B97F4A7C15ull ^ n, h1 = kA, h2 = kB, h3 = 0xD6E8FEB86659FD93ull;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, p + i, 32);
        h0 = (h0 ^ w[0]) * kA;
        h1 = (h1 ^ w[1]) * kB;
        h2 = (h2 ^ w[2]) * kA;
        h3 = (h3 ^ w[3]) * kB;
        h0 ^= h0 >> 29;
        h1 ^= h1 >> 31;
        h2 ^= h2 >> 29;
        h3 ^= h3 >> 31;
    }
    std::uint64_t h = h0 ^ std::rotl(h1, 17) ^ std::rotl(h2, 31) ^ std::rotl(h3, 47);
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * kA;
        h ^= h >> 29;
    }
    if (i < n) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, n - i);
        h = (h ^ w) * kB;
    }
    return Mix(h);
}

// The distinct records read so far by the hash of their first bytes: an
// open-addressed table (linear probing) of eight-byte slots, each a 32-bit
// tag of the hash, which also chooses the home slot, and the record. A tag
// may be held more than once.
class PrefixTable {
public:
    static std::uint32_t Tag(std::uint64_t h) { return static_cast<std::uint32_t>(h ^ (h >> 32)); }

    // Calls try_(def) on the records of the same tag as hash h, at most
    // kMaxCandidates of them, until it returns true; that record, or
    // UINT32_MAX.
    template <class F>
    std::uint32_t Find(std::uint64_t h, F try_) const {
        if (slots_.empty()) return UINT32_MAX;
        const std::uint32_t tag = Tag(h);
        int tried = 0;
        for (std::size_t at = tag & mask_; slots_[at].def != UINT32_MAX; at = (at + 1) & mask_) {
            if (slots_[at].tag != tag) continue;
            if (try_(slots_[at].def)) return slots_[at].def;
            if (++tried == kMaxCandidates) break;
        }
        return UINT32_MAX;
    }
    void Add(std::uint64_t h, std::uint32_t def) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place(Tag(h), def);
        ++count_;
    }

private:
    struct Slot {
        std::uint32_t tag;
        std::uint32_t def;
    };
    void Place(std::uint32_t tag, std::uint32_t def) {
        std::size_t at = tag & mask_;
        while (slots_[at].def != UINT32_MAX) at = (at + 1) & mask_;
        slots_[at] = {tag, def};
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, UINT32_MAX});
        mask_ = slots_.size() - 1;
        for (const Slot& s : old)
            if (s.def != UINT32_MAX) Place(s.tag, s.def);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace stage_layer_detail

template <class T>
void StageLayer<T>::Read(std::size_t cells, DataFile* file, const std::atomic<bool>& cancel,
                         const std::atomic<void (*)()>& pause) {
    using namespace stage_layer_detail;
    std::int32_t n = file->ReadCount(4 + kMinRecordBytes);
    // Every cell of the grid is stored, or the stage is damaged.
    if (!file->Damaged() && static_cast<std::size_t>(n) != cells) file->MarkDamaged();
    clear();
    if (file->Damaged() || n == 0) return;
    T def = MakeDefaultRecord<T>();
    // Records held without registration lists take no room for them.
    def.ReleaseFields();
    if (!CountBuilt(file, cells * sizeof(std::uint32_t))) return;
    cells_.resize(cells);

    // Where each distinct record lies in the file. A record reads the same
    // from the same bytes, so a cell whose bytes equal a known record's is
    // not read again: it shares that record.
    struct Span {
        std::size_t pos;
        std::size_t len;
    };
    std::vector<Span> spans;
    PrefixTable byPrefix;
    std::vector<std::uint32_t> shortRecords;
    const std::uint8_t* base = file->PositionPointer() - file->Position();
    auto same = [&](std::uint32_t d, const std::uint8_t* at, std::size_t left) {
        const Span& s = spans[d];
        return s.len <= left && std::memcmp(at, base + s.pos, s.len) == 0;
    };
    std::uint32_t last = 0;
    std::size_t prefix = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        if (auto wait = pause.load(std::memory_order_relaxed)) wait();
        if (cancel.load(std::memory_order_relaxed)) file->MarkDamaged();
        file->ReadInt32();
        if (file->Damaged()) break;
        const std::uint8_t* at = file->PositionPointer();
        std::size_t left = file->Remaining();
        std::uint32_t found = UINT32_MAX;
        std::uint64_t hash = 0;
        if (!spans.empty() && same(last, at, left)) {
            found = last;
        } else {
            if (prefix > 0 && left >= prefix) {
                hash = PrefixHash(at, prefix);
                found = byPrefix.Find(hash, [&](std::uint32_t d) { return same(d, at, left); });
            }
            for (std::size_t k = 0; k < shortRecords.size() && found == UINT32_MAX; ++k)
                if (same(shortRecords[k], at, left)) found = shortRecords[k];
        }
        if (found != UINT32_MAX) {
            file->Skip(spans[found].len);
            ++uses_[found];
        } else {
            if (!CountBuilt(file, sizeof(T))) break;
            std::size_t pos = file->Position();
            // Read in place into a copy of the default record.
            defs_.push_back(def);
            T& record = defs_.back();
            record.Read(file);
            record.ReleaseFields();
            uses_.push_back(1);
            if (file->Damaged()) break;
            found = static_cast<std::uint32_t>(defs_.size() - 1);
            std::size_t len = file->Position() - pos;
            spans.push_back({pos, len});
            if (prefix == 0) {
                prefix = std::min(len, kMaxPrefix);
                hash = PrefixHash(at, prefix);
            }
            if (len >= prefix)
                byPrefix.Add(hash, found);
            else if (shortRecords.size() < kShortRecords)
                shortRecords.push_back(found);
        }
        cells_[i] = found;
        last = found;
    }
    // A layer read only in part is not kept.
    if (file->Damaged()) clear();
}

template <class T>
void StageLayer<T>::Write(DataFile* file) {
    file->WriteInt32(static_cast<std::int32_t>(cells_.size()));
    // Each distinct record is written once; its bytes are repeated for the
    // other cells that hold it.
    struct Span {
        std::size_t pos = 0;
        std::size_t len = 0;
        bool written = false;
    };
    std::vector<Span> spans(defs_.size());
    for (std::uint32_t d : cells_) {
        file->WriteInt32(0);
        Span& s = spans[d];
        if (s.written) {
            file->RepeatBytes(s.pos, s.len);
            continue;
        }
        s.pos = file->Bytes().size();
        defs_[d].Write(file);
        defs_[d].ReleaseFields();
        s.len = file->Bytes().size() - s.pos;
        s.written = true;
    }
}

// Checked access to a cell's record, as for the programs' vectors.
template <class T>
const T& VectorAt(const StageLayer<T>& layer, long long index) {
    return layer.At(index);
}
