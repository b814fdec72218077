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
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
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

inline std::size_t PrefixHash(const std::uint8_t* p, std::size_t n) {
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(p), n));
}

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
    T reader = def;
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
    std::unordered_multimap<std::size_t, std::uint32_t> byPrefix;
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
        if (!spans.empty() && same(last, at, left)) {
            found = last;
        } else {
            if (prefix > 0 && left >= prefix) {
                auto range = byPrefix.equal_range(PrefixHash(at, prefix));
                int tried = 0;
                for (auto it = range.first; it != range.second && found == UINT32_MAX && tried < kMaxCandidates; ++it, ++tried)
                    if (same(it->second, at, left)) found = it->second;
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
            reader = def;
            reader.Read(file);
            if (file->Damaged()) break;
            defs_.push_back(reader);
            defs_.back().ReleaseFields();
            uses_.push_back(1);
            found = static_cast<std::uint32_t>(defs_.size() - 1);
            std::size_t len = file->Position() - pos;
            spans.push_back({pos, len});
            if (prefix == 0) prefix = std::min(len, kMaxPrefix);
            if (len >= prefix)
                byPrefix.emplace(PrefixHash(at, prefix), found);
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
