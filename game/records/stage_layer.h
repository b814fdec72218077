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
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/checked_access.h"
#include "engine/core/data_file.h"
#include "game/records/record_lists.h"
#include "platform/sys/file_buffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stage_layer_detail {

// Records in blocks of a fixed count that never move: a reference to one
// stays valid while others are added.
template <class T>
class RecordBlocks {
public:
    static constexpr std::size_t kShift = 6;
    static constexpr std::size_t kPerBlock = std::size_t{1} << kShift;

    RecordBlocks() = default;
    RecordBlocks(const RecordBlocks& other) {
        for (std::size_t i = 0; i < other.size_; ++i) push_back(other[i]);
    }
    RecordBlocks(RecordBlocks&& other) noexcept : blocks_(std::move(other.blocks_)), size_(other.size_) {
        other.blocks_.clear();
        other.size_ = 0;
    }
    RecordBlocks& operator=(const RecordBlocks& other) {
        if (this != &other) {
            RecordBlocks copy(other);
            swap(copy);
        }
        return *this;
    }
    RecordBlocks& operator=(RecordBlocks&& other) noexcept {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }
    ~RecordBlocks() { clear(); }

    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return blocks_[i >> kShift][i & (kPerBlock - 1)]; }
    const T& operator[](std::size_t i) const { return blocks_[i >> kShift][i & (kPerBlock - 1)]; }
    T& back() { return (*this)[size_ - 1]; }

    template <class U>
    void push_back(U&& record) {
        T* at = Slot(size_);
        ::new (static_cast<void*>(at)) T(std::forward<U>(record));
        ++size_;
    }
    // Ends the records at n; the blocks stay for the records added next.
    void TruncateTo(std::size_t n) {
        while (size_ > n) {
            --size_;
            (*this)[size_].~T();
        }
    }
    void clear() {
        TruncateTo(0);
        std::allocator<T> alloc;
        for (T* block : blocks_) alloc.deallocate(block, kPerBlock);
        blocks_.clear();
    }
    void swap(RecordBlocks& other) noexcept {
        blocks_.swap(other.blocks_);
        std::swap(size_, other.size_);
    }

private:
    T* Slot(std::size_t i) {
        if ((i >> kShift) == blocks_.size()) {
            blocks_.push_back(nullptr);
            try {
                blocks_.back() = std::allocator<T>().allocate(kPerBlock);
            } catch (...) {
                blocks_.pop_back();
                throw;
            }
        }
        return &blocks_[i >> kShift][i & (kPerBlock - 1)];
    }

    std::vector<T*> blocks_;
    std::size_t size_ = 0;
};

}  // namespace stage_layer_detail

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
        stage_layer_detail::RecordBlocks<T> defs;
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
    // cell. A layer read only in part is emptied. finish(record) is called
    // on each record read (not on those shared), while it is in the cache.
    template <class F>
    void Read(std::size_t cells, DataFile* file, const std::atomic<bool>& cancel, const std::atomic<void (*)()>& pause,
              F finish);
    void Read(std::size_t cells, DataFile* file, const std::atomic<bool>& cancel, const std::atomic<void (*)()>& pause) {
        Read(cells, file, cancel, pause, [](T&) {});
    }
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
    stage_layer_detail::RecordBlocks<T> defs_;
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
// Cells past the next one whose table slots are fetched ahead while a
// layer of records of one length is read.
constexpr std::size_t kHashAhead = 4;

// Whether n bytes at a and b are the same. The first 16 are compared apart
// (a neighbour of another kind differs there already), then 64 at a time,
// the last ones in 16-byte steps that end at n.
[[gnu::always_inline]] inline bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
#if defined(__SSE2__)
    if (n >= 16) {
        auto equal16 = [&](std::size_t at) {
            return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)));
        };
        if (_mm_movemask_epi8(equal16(0)) != 0xFFFF) return false;
        std::size_t i = 16;
        for (; i + 64 <= n; i += 64) {
            const __m128i all = _mm_and_si128(_mm_and_si128(equal16(i), equal16(i + 16)),
                                              _mm_and_si128(equal16(i + 32), equal16(i + 48)));
            if (_mm_movemask_epi8(all) != 0xFFFF) return false;
        }
        __m128i all = _mm_set1_epi8(-1);
        for (; i + 16 <= n; i += 16) all = _mm_and_si128(all, equal16(i));
        if (i < n) all = _mm_and_si128(all, equal16(n - 16));
        return _mm_movemask_epi8(all) == 0xFFFF;
    }
#endif
    return std::memcmp(a, b, n) == 0;
}

inline std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// A hash of n bytes: four independent lanes of eight bytes each, so that the
// multiplications of one round overlap; the last words (read overlapping
// where fewer than 32 bytes are left; n is in the hash) one a lane as well.
inline std::uint64_t PrefixHash(const std::uint8_t* p, std::size_t n) {
    constexpr std::uint64_t kA = 0xFF51AFD7ED558CCDull, kB = 0xC4CEB9FE1A85EC53ull;
    std::uint64_t h0 = 0x9E3779B97F4A7C15ull ^ n, h1 = kA, h2 = kB, h3 = 0xD6E8FEB86659FD93ull;
    auto round = [&](const std::uint64_t (&w)[4]) {
        h0 = (h0 ^ w[0]) * kA;
        h1 = (h1 ^ w[1]) * kB;
        h2 = (h2 ^ w[2]) * kA;
        h3 = (h3 ^ w[3]) * kB;
        h0 ^= h0 >> 29;
        h1 ^= h1 >> 31;
        h2 ^= h2 >> 29;
        h3 ^= h3 >> 31;
    };
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, p + i, 32);
        round(w);
    }
    const std::size_t left = n - i;
    if (left > 0) {
        std::uint64_t w[4] = {0, 0, 0, 0};
        const std::uint8_t* q = p + i;
        if (left >= 16) {
            std::memcpy(&w[0], q, 8);
            std::memcpy(&w[1], q + 8, 8);
            std::memcpy(&w[2], p + n - 16, 8);
            std::memcpy(&w[3], p + n - 8, 8);
        } else if (left >= 8) {
            std::memcpy(&w[0], q, 8);
            std::memcpy(&w[1], p + n - 8, 8);
        } else if (left >= 4) {
            std::uint32_t a, b;
            std::memcpy(&a, q, 4);
            std::memcpy(&b, p + n - 4, 4);
            w[0] = a | std::uint64_t{b} << 32;
        } else {
            w[0] = q[0] | std::uint64_t{q[left / 2]} << 8 | std::uint64_t{q[left - 1]} << 16;
        }
        round(w);
    }
    return Mix(h0 ^ std::rotl(h1, 17) ^ std::rotl(h2, 31) ^ std::rotl(h3, 47));
}

// The distinct records read so far by the hash of their first bytes: an
// open-addressed table (linear probing) of four-byte slots, each the
// record's index plus one in the low bits and a tag of the hash above them;
// the home slot is chosen by other bits of the hash. 0 marks a free slot.
//
// A layer of n cells adds at most n records, so the slots in use are sized
// for n at the start (at most half full: the table never grows while a
// layer is read). The memory is kept between layers: only the slots the
// layer before used are cleared, one by one when they were few.
class PrefixTable {
public:
    // Empties the table for the records of a layer of `cells` cells.
    void Reset(std::size_t cells) {
        defBits_ = static_cast<unsigned>(std::bit_width(cells));
        const std::size_t want = std::max<std::size_t>(64, std::bit_ceil(2 * cells + 2));
        if (want * sizeof(std::uint32_t) > memory_.Size()) {
            // Fresh memory reads as zero: all free.
            platform::LargeMemory grown;
            if (!grown.Allocate(want * sizeof(std::uint32_t))) throw std::bad_alloc();
            memory_.Swap(grown);
            slots_ = static_cast<std::uint32_t*>(memory_.Data());
            count_ = 0;
        } else {
            Clear();
        }
        size_ = want;
        mask_ = want - 1;
        shift_ = 32 - static_cast<unsigned>(std::countr_zero(want));
    }
    // Calls try_(def) on the records whose tag is that of hash h, at most
    // kMaxCandidates of them, until it returns true; that record, or
    // UINT32_MAX.
    template <class F>
    std::uint32_t Find(std::uint64_t h, F try_) const {
        if (count_ == 0) return UINT32_MAX;
        const std::uint32_t tag = Tag(h);
        const std::uint32_t defMask = (std::uint32_t{1} << defBits_) - 1;
        int tried = 0;
        for (std::size_t at = Home(h); slots_[at] != 0; at = (at + 1) & mask_) {
            if ((slots_[at] & ~defMask) != tag) continue;
            const std::uint32_t def = (slots_[at] & defMask) - 1;
            if (try_(def)) return def;
            if (++tried == kMaxCandidates) break;
        }
        return UINT32_MAX;
    }
    // Asks for the first slot of hash h to be brought into the cache.
    void Prefetch(std::uint64_t h) const {
        if (slots_) __builtin_prefetch(&slots_[Home(h)]);
    }
    // Adds record def, an index below the layer's cell count. Past the
    // records a layer can have (never, when called as documented) a record
    // is not added: it is then only not found.
    void Add(std::uint64_t h, std::uint32_t def) {
        if ((count_ + 1) * 2 > size_) return;
        std::size_t at = Home(h);
        while (slots_[at] != 0) at = (at + 1) & mask_;
        slots_[at] = Tag(h) | (def + 1);
        if (count_ < kFewSlots) placed_[count_] = static_cast<std::uint32_t>(at);
        ++count_;
    }
    // The slots in use (for tests).
    std::size_t SlotCount() const { return size_; }

private:
    static constexpr std::size_t kFewSlots = 64;

    std::uint32_t Tag(std::uint64_t h) const {
        return defBits_ >= 32 ? 0 : static_cast<std::uint32_t>(h) << defBits_;
    }
    std::size_t Home(std::uint64_t h) const { return static_cast<std::uint32_t>(h >> 32) >> shift_; }
    // Frees the slots the records added since the last clearing took.
    void Clear() {
        if (count_ <= kFewSlots) {
            for (std::size_t k = 0; k < count_; ++k) slots_[placed_[k]] = 0;
        } else {
            std::memset(slots_, 0, size_ * sizeof(std::uint32_t));
        }
        count_ = 0;
    }

    // Random probes into a table of a few MiB: huge pages spare a TLB miss
    // on nearly every probe.
    platform::LargeMemory memory_;
    std::uint32_t* slots_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 32;
    unsigned defBits_ = 0;
    std::size_t count_ = 0;
    // Where the first kFewSlots records went.
    std::uint32_t placed_[kFewSlots] = {};
};

// What reading a layer needs beside the layer: where each distinct record
// lies in the file, the record that last followed each one, and the table.
// Kept between reads (one at a time takes it), so that a stage read again
// finds the room made the time before.
struct ReadScratch {
    struct Span {
        std::size_t pos;
        std::size_t len;
        // The hash of the first bytes, for records of the prefix length or
        // longer.
        std::uint64_t hash;
    };
    std::vector<Span> spans;
    std::vector<std::uint32_t> next;
    PrefixTable byPrefix;
    std::vector<std::uint32_t> shortRecords;
};

inline std::mutex& SpareScratchLock() {
    static std::mutex lock;
    return lock;
}
inline std::unique_ptr<ReadScratch>& SpareScratch() {
    static std::unique_ptr<ReadScratch> spare;
    return spare;
}
inline std::unique_ptr<ReadScratch> TakeScratch() {
    {
        std::lock_guard<std::mutex> hold(SpareScratchLock());
        if (SpareScratch()) return std::move(SpareScratch());
    }
    return std::make_unique<ReadScratch>();
}
inline void GiveScratch(std::unique_ptr<ReadScratch> scratch) {
    std::lock_guard<std::mutex> hold(SpareScratchLock());
    if (!SpareScratch()) SpareScratch() = std::move(scratch);
}

}  // namespace stage_layer_detail

template <class T>
template <class F>
void StageLayer<T>::Read(std::size_t cells, DataFile* file, const std::atomic<bool>& cancel,
                         const std::atomic<void (*)()>& pause, F finish) {
    using namespace stage_layer_detail;
    std::int32_t n = file->ReadCount(4 + kMinRecordBytes);
    // Every cell of the grid is stored, or the stage is damaged.
    if (!file->Damaged() && static_cast<std::size_t>(n) != cells) file->MarkDamaged();
    // The records held before are read over (their lists and strings keep
    // their room); those left over go at the end.
    revision_ = 0;
    cells_.clear();
    uses_.clear();
    if (file->Damaged() || n == 0) {
        clear();
        return;
    }
    T def = MakeDefaultRecord<T>();
    // Records held without registration lists take no room for them.
    def.ReleaseFields();
    if (!CountBuilt(file, cells * sizeof(std::uint32_t))) {
        clear();
        return;
    }
    // Every cell is set as it is read (a layer read only in part is emptied).
    cells_.resize(cells);

    // Where each distinct record lies in the file. A record reads the same
    // from the same bytes, so a cell whose bytes equal a known record's is
    // not read again: it shares that record. The cell before and the record
    // that followed it last time are tried first (runs and repeated
    // patterns), then records with the same first bytes.
    std::unique_ptr<ReadScratch> scratch = TakeScratch();
    std::vector<ReadScratch::Span>& spans = scratch->spans;
    std::vector<std::uint32_t>& next = scratch->next;
    PrefixTable& byPrefix = scratch->byPrefix;
    std::vector<std::uint32_t>& shortRecords = scratch->shortRecords;
    spans.clear();
    next.clear();
    shortRecords.clear();
    byPrefix.Reset(cells);
    const std::uint8_t* base = file->PositionPointer() - file->Position();
    auto same = [&](std::uint32_t d, const std::uint8_t* at, std::size_t left) {
        const ReadScratch::Span& s = spans[d];
        return s.len <= left && SameBytes(at, base + s.pos, s.len);
    };
    std::size_t prefix = 0;
    const std::uint8_t* guessAt = nullptr;
    std::uint64_t guessHash = 0;
    // Not the record d, by the hashes (for a cell whose hash was taken
    // ahead).
    auto differs = [&](std::uint32_t d, std::size_t left) {
        const ReadScratch::Span& s = spans[d];
        return s.len >= prefix && left >= prefix && s.hash != guessHash;
    };
    std::size_t made = 0;
    // The hashes taken ahead for the cells after the next one, by where
    // they would start.
    const std::uint8_t* aheadAt[kHashAhead] = {};
    std::uint64_t aheadHash[kHashAhead] = {};
    std::size_t aheadNext = 0;
    std::uint32_t last = UINT32_MAX;
    for (std::size_t i = 0; i < cells; ++i) {
        // Cells that hold the record of the cell before, or the record that
        // followed that one last time, are taken here while their bytes are
        // in memory: the same tests in the same order as below, without the
        // file's checks for each cell. Anything else (a pause, a cancel,
        // bytes not in memory, hashes taken ahead, another record) is left
        // to the general reading of the cell.
        const std::uint8_t* const start = file->PositionPointer();
        const std::uint8_t* const end = start + file->Remaining();
        if (last != UINT32_MAX && !(end - start >= 4 && start + 4 == guessAt)) {
            const std::uint8_t* p = start;
            while (i < cells && end - p >= 4) {
                if (pause.load(std::memory_order_relaxed) || cancel.load(std::memory_order_relaxed)) break;
                const std::uint8_t* const at = p + 4;
                if (at == guessAt) break;
                const auto room = static_cast<std::size_t>(end - at);
                std::uint32_t hit;
                if (spans[last].len <= room && SameBytes(at, base + spans[last].pos, spans[last].len)) {
                    hit = last;
                } else {
                    hit = next[last];
                    if (hit == UINT32_MAX || spans[hit].len > room || !SameBytes(at, base + spans[hit].pos, spans[hit].len))
                        break;
                }
                ++uses_[hit];
                cells_[i] = hit;
                last = hit;
                p = at + spans[hit].len;
                ++i;
            }
            if (p != start) file->Skip(static_cast<std::size_t>(p - start));
            if (i == cells) break;
        }
        if (auto wait = pause.load(std::memory_order_relaxed)) wait();
        if (cancel.load(std::memory_order_relaxed)) file->MarkDamaged();
        file->ReadInt32();
        if (file->Damaged()) break;
        const std::uint8_t* at = file->PositionPointer();
        std::size_t left = file->Remaining();
        std::uint32_t found = UINT32_MAX;
        std::uint64_t hash = 0;
        const bool guessed = at == guessAt;
        if (last != UINT32_MAX && !(guessed && differs(last, left)) && same(last, at, left)) {
            found = last;
        } else if (last != UINT32_MAX && next[last] != UINT32_MAX && !(guessed && differs(next[last], left)) &&
                   same(next[last], at, left)) {
            found = next[last];
        } else {
            if (prefix > 0 && left >= prefix) {
                hash = at == guessAt ? guessHash : PrefixHash(at, prefix);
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
            // Records of a layer are often of one length: the next cell's
            // record likely starts where this one would end at the length of
            // the last one read. Its slot in the table, and those of the
            // kHashAhead cells after it, are fetched while records are read
            // (a slot of a large table is mostly out of the cache).
            if (prefix > 0 && !spans.empty()) {
                const std::size_t ahead = spans.back().len + 4;
                if (left >= ahead + prefix) {
                    guessAt = at + ahead;
                    std::size_t k = 0;
                    while (k < kHashAhead && aheadAt[k] != guessAt) ++k;
                    if (k < kHashAhead) {
                        guessHash = aheadHash[k];
                    } else {
                        guessHash = PrefixHash(guessAt, prefix);
                        byPrefix.Prefetch(guessHash);
                    }
                }
                if (left >= (kHashAhead + 1) * ahead + prefix) {
                    const std::size_t k = aheadNext;
                    aheadNext = aheadNext + 1 == kHashAhead ? 0 : aheadNext + 1;
                    aheadAt[k] = at + (kHashAhead + 1) * ahead;
                    aheadHash[k] = PrefixHash(aheadAt[k], prefix);
                    byPrefix.Prefetch(aheadHash[k]);
                }
            }
            // Read in place into the default record: over a record held
            // before, or a new copy.
            T* record;
            if (made < defs_.size()) {
                record = &defs_[made];
                *record = def;
                record->ReleaseFields();
            } else {
                defs_.push_back(def);
                record = &defs_.back();
            }
            ++made;
            record->Read(file);
            record->ReleaseFields();
            uses_.push_back(1);
            if (file->Damaged()) break;
            finish(*record);
            found = static_cast<std::uint32_t>(made - 1);
            std::size_t len = file->Position() - pos;
            if (prefix == 0) {
                prefix = std::min(len, kMaxPrefix);
                hash = PrefixHash(at, prefix);
            }
            spans.push_back({pos, len, hash});
            next.push_back(UINT32_MAX);
            if (len >= prefix)
                byPrefix.Add(hash, found);
            else if (shortRecords.size() < kShortRecords)
                shortRecords.push_back(found);
        }
        cells_[i] = found;
        if (last != UINT32_MAX && found != last) next[last] = found;
        last = found;
    }
    GiveScratch(std::move(scratch));
    // A layer read only in part is not kept.
    if (file->Damaged()) {
        clear();
        return;
    }
    defs_.TruncateTo(made);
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
