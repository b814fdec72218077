#include "engine/core/save_record.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/stored_text.h"
#include "platform/sys/text.h"

namespace {

// A record stores more fields or strings than its type knows: the file is
// marked damaged (once damaged, it gives nothing more) and a line is logged.
void ReportDamagedCount(DataFile* file, const char* what, std::int32_t stored, std::size_t known) {
    if (!file->Damaged())
        Report("damaged data file %s: a record stores %d %s, %zu known", platform::Cp932ToUtf8(file->Path()).c_str(), stored, what, known);
    file->MarkDamaged();
}

}  // namespace

// Registrations as offsets from the record, for every record of one type.
struct cSaveRecord::Layout {
    struct Field {
        std::uint32_t offset;
        std::uint32_t bytes;
        std::int32_t count;
        std::int8_t size;
    };
    // Fields next to each other both in the file and in the record, copied
    // with one move when every field is stored.
    struct Run {
        std::uint32_t offset;
        std::uint32_t bytes;
    };
    const std::type_info* type = nullptr;
    std::uint32_t version = 0;
    std::vector<Field> fields;
    std::vector<Run> runs;
    std::vector<std::uint32_t> stringOffsets;
    std::size_t totalBytes = 0;
};

namespace {

// The tables made on this thread, found by type and version in an
// open-addressed index that holds its keys (plain thread data: no guard on
// each use); past its load the list is searched.
struct LayoutSlot {
    const std::type_info* type;
    std::uint32_t version;
    const cSaveRecord::Layout* layout;
};
constexpr std::size_t kLayoutSlots = 128;
static_assert(kLayoutSlots == std::size_t{1} << (64 - 57), "the hash takes the top seven bits");
constexpr std::size_t kLayoutsIndexed = 96;
thread_local LayoutSlot LayoutIndex[kLayoutSlots];
thread_local std::size_t LayoutsIndexed = 0;
// The entry of the index found last: records of one type are read in runs.
thread_local LayoutSlot LastFound{};
// Owns the tables; when the thread ends the index is emptied with them.
struct LayoutList : std::vector<std::unique_ptr<cSaveRecord::Layout>> {
    ~LayoutList() {
        for (LayoutSlot& slot : LayoutIndex) slot = {};
        LastFound = {};
        LayoutsIndexed = 0;
    }
};
thread_local LayoutList AllLayouts;

std::size_t LayoutHash(const std::type_info* type, std::uint32_t version) {
    // Fibonacci hashing: the top bits of the product spread near addresses.
    const std::uint64_t key = reinterpret_cast<std::uintptr_t>(type) ^ (std::uint64_t{version} << 40);
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 57);
}

// The indexed table of a type at a version, or null. The index always has
// empty slots, which end a search.
inline const cSaveRecord::Layout* IndexedLayout(const std::type_info* type, std::uint32_t version) {
    if (LastFound.type == type && LastFound.version == version) return LastFound.layout;
    for (std::size_t slot = LayoutHash(type, version);; slot = (slot + 1) & (kLayoutSlots - 1)) {
        const LayoutSlot& at = LayoutIndex[slot];
        if (!at.type) return nullptr;
        if (at.type == type && at.version == version) {
            LastFound = at;
            return at.layout;
        }
    }
}

// Copies the n bytes of one run with moves of fixed sizes where it can (two
// overlapping ones for the sizes between).
inline void CopyRun(char* to, const std::uint8_t* from, std::size_t n) {
    switch (n) {
        case 1: *to = static_cast<char>(*from); return;
        case 2: std::memcpy(to, from, 2); return;
        case 3:
            std::memcpy(to, from, 2);
            to[2] = static_cast<char>(from[2]);
            return;
        case 4: std::memcpy(to, from, 4); return;
        case 5:
        case 6:
        case 7:
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
            return;
        case 8: std::memcpy(to, from, 8); return;
        default: break;
    }
    if (n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n <= 64) {
        std::memcpy(to, from, 32);
        std::memcpy(to + n - 32, from + n - 32, 32);
    } else {
        std::memcpy(to, from, n);
    }
}

}  // namespace

const cSaveRecord::Layout* cSaveRecord::LayoutFor(std::uint32_t version) {
    const std::type_info* type = &typeid(*this);
    if (const Layout* indexed = IndexedLayout(type, version)) return indexed;
    for (const auto& l : AllLayouts)
        if (l->type == type && l->version == version) return l.get();
    // Made from this record's registrations, which are then let go.
    auto layout = std::make_unique<Layout>();
    layout->type = type;
    layout->version = version;
    RegisterFields(version);
    const char* base = reinterpret_cast<const char*>(this);
    layout->fields.reserve(Fields().size());
    for (const FieldEntry& e : Fields()) {
        const char* at = static_cast<const char*>(e.address);
        const std::size_t bytes = static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size);
        const auto offset = static_cast<std::uint32_t>(at - base);
        layout->fields.push_back({offset, static_cast<std::uint32_t>(bytes), e.count, e.size});
        layout->totalBytes += bytes;
        if (bytes == 0) continue;
        if (!layout->runs.empty() && layout->runs.back().offset + layout->runs.back().bytes == offset)
            layout->runs.back().bytes += static_cast<std::uint32_t>(bytes);
        else
            layout->runs.push_back({offset, static_cast<std::uint32_t>(bytes)});
    }
    for (const StringEntry& e : Strings()) {
        const char* at = reinterpret_cast<const char*>(e.address);
        layout->stringOffsets.push_back(static_cast<std::uint32_t>(at - base));
    }
    ReleaseFields();
    const Layout* made = layout.get();
    AllLayouts.push_back(std::move(layout));
    if (LayoutsIndexed < kLayoutsIndexed) {
        std::size_t free = LayoutHash(type, version);
        while (LayoutIndex[free].type) free = (free + 1) & (kLayoutSlots - 1);
        LayoutIndex[free] = {type, version, made};
        ++LayoutsIndexed;
    }
    return made;
}

namespace {

// Set once this thread's spare lists went (records that go while the thread
// ends free their lists themselves).
thread_local bool SparesGone = false;

}  // namespace

// Spare registration lists of this thread.
struct cSaveRecord::SpareLists {
    static constexpr std::size_t kMax = 256;
    std::vector<Registrations*> lists;
    SpareLists() { lists.reserve(kMax); }
    ~SpareLists() {
        for (Registrations* l : lists) delete l;
        SparesGone = true;
    }
};

cSaveRecord::SpareLists* cSaveRecord::Spares() {
    if (SparesGone) return nullptr;
    thread_local SpareLists spares;
    return &spares;
}

const std::vector<FieldEntry>& cSaveRecord::NoFields() {
    static const std::vector<FieldEntry> none;
    return none;
}

const std::vector<StringEntry>& cSaveRecord::NoStrings() {
    static const std::vector<StringEntry> none;
    return none;
}

void cSaveRecord::TakeLists() {
    SpareLists* spares = Spares();
    if (spares && !spares->lists.empty()) {
        regs_ = spares->lists.back();
        spares->lists.pop_back();
        return;
    }
    regs_ = new Registrations;
    // Room for most records at once, not one allocation per doubling.
    regs_->fields.reserve(8);
    regs_->strings.reserve(4);
}

void cSaveRecord::KeepLists() {
    Registrations* regs = regs_;
    regs_ = nullptr;
    SpareLists* spares = Spares();
    if (spares && spares->lists.size() < SpareLists::kMax && regs->fields.capacity() <= 64 &&
        regs->strings.capacity() <= 64) {
        regs->fields.clear();
        regs->strings.clear();
        spares->lists.push_back(regs);
        return;
    }
    delete regs;
}

namespace {

// The reading of a record through its registrations. Out of line, so that
// the usual reading (cSaveRecord::Read) stays small.
[[gnu::noinline]] void ReadRegistered(cSaveRecord& record, DataFile* file) {
    // Records that keep registrations (older files, copies that registered)
    // keep them after reading as before; others register for the read only.
    const bool lend = DataVersion == FileVersion && !record.Registered();
    record.RegisterFields(FileVersion);
    const std::vector<FieldEntry>& fields = record.Fields();
    std::int32_t n = file->ReadInt32();
    if (n > static_cast<std::int32_t>(fields.size())) {
        // More fields than this version has: the file is damaged and is
        // refused by its reader; the program goes on.
        ReportDamagedCount(file, "fields", n, fields.size());
        n = 0;
    }
    // The bytes of all n fields are checked once, then copied field by field.
    std::size_t total = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const FieldEntry& e = fields[static_cast<std::size_t>(i)];
        total += static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size);
    }
    if (total > file->Remaining()) {
        // Short file: the fields that fit are read, the rest zeroed, and the
        // file is marked damaged.
        for (std::int32_t i = 0; i < n; ++i) {
            const FieldEntry& e = fields[static_cast<std::size_t>(i)];
            file->ReadBytes(e.address, static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size));
        }
    } else {
        const std::uint8_t* at = file->PositionPointer();
        for (std::int32_t i = 0; i < n; ++i) {
            const FieldEntry& e = fields[static_cast<std::size_t>(i)];
            const std::size_t bytes = static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size);
            switch (bytes) {
                case 1: std::memcpy(e.address, at, 1); break;
                case 2: std::memcpy(e.address, at, 2); break;
                case 4: std::memcpy(e.address, at, 4); break;
                case 8: std::memcpy(e.address, at, 8); break;
                default: std::memcpy(e.address, at, bytes); break;
            }
            if constexpr (std::endian::native == std::endian::big)
                DataFile::SwapElements(e.address, static_cast<std::size_t>(e.count), static_cast<std::size_t>(e.size));
            at += bytes;
        }
        file->Skip(total);
    }
    record.ReadStrings(file);
    if (DataVersion != FileVersion) record.RegisterFields(DataVersion);
    if (lend) record.ReleaseFields();
}

}  // namespace

namespace {

using stored_text::AssignText;
using stored_text::StripCRFrom;

// Reads strings i to m - 1 of a record (the count m already read and not
// above `known`), each an int32 length and its bytes, into string k at
// address(k); a bad length marks the file damaged and ends the strings. With
// strip, every known string from i on ends without CRs, read or not.
template <class Address>
void ReadStringsFrom(DataFile* file, std::int32_t i, std::int32_t m, std::size_t known, Address address,
                     bool strip) {
    for (; i < m; ++i) {
        std::string& s = *address(static_cast<std::size_t>(i));
        std::int32_t len = file->ReadInt32();
        if (len == 1) {
            s.clear();
            continue;
        }
        if (len < 1 || static_cast<std::size_t>(len) > file->Remaining()) {
            file->MarkDamaged();
            break;
        }
        AssignText(s, reinterpret_cast<const char*>(file->PositionPointer()), static_cast<std::size_t>(len),
                   file->Remaining(), strip);
        file->Skip(static_cast<std::size_t>(len));
    }
    if (strip)
        for (std::size_t k = static_cast<std::size_t>(std::max(i, 0)); k < known; ++k) StripCRFrom(*address(k));
}

// Reads a record's string count and strings into the known strings; a count
// above the known number marks the file damaged.
template <class Address>
void ReadStringList(DataFile* file, std::size_t known, Address address, bool strip) {
    std::int32_t m = file->ReadInt32();
    if (m > static_cast<std::int32_t>(known)) {
        ReportDamagedCount(file, "strings", m, known);
        m = 0;
    }
    ReadStringsFrom(file, 0, m, known, address, strip);
}

}  // namespace

void cSaveRecord::ReadStrings(DataFile* file) {
    const std::vector<StringEntry>& strings = Strings();
    ReadStringList(file, strings.size(), [&](std::size_t i) { return strings[i].address; }, StripCROnRead != 0);
}

void cSaveRecord::ReadInRun(DataFile* file, const Layout*& layout) {
    if (!regs_ && !layout && FixedLayout()) layout = LayoutFor(FileVersion);
    if (regs_ || !layout) {
        cSaveRecord::Read(file);
        return;
    }
    ReadByLayout(file, *layout);
}

cSaveRecord::PlainBytes cSaveRecord::PlainBytesOf(const Layout& layout) {
    PlainBytes plain;
    if (layout.runs.size() == 1 && layout.stringOffsets.empty()) {
        plain.offset = layout.runs[0].offset;
        plain.bytes = layout.runs[0].bytes;
        plain.fields = static_cast<std::int32_t>(layout.fields.size());
    }
    return plain;
}

namespace {

// Reads strings i to m - 1 of a record by its offsets (and with strip
// empties the rest of CRs): what the one cursor leaves.
[[gnu::noinline]] void ReadStringsLeft(char* base, DataFile* file, const cSaveRecord::Layout& layout, std::int32_t i,
                                       std::int32_t m) {
    const std::uint32_t* const offsets = layout.stringOffsets.data();
    ReadStringsFrom(
        file, i, m, layout.stringOffsets.size(),
        [base, offsets](std::size_t k) { return reinterpret_cast<std::string*>(base + offsets[k]); },
        StripCROnRead != 0);
}

// Reads a record by its offsets field by field: fewer fields stored than
// known, a short or damaged file, a big-endian host.
[[gnu::noinline]] void ReadFieldByField(char* base, DataFile* file, const cSaveRecord::Layout& layout) {
    const std::uint32_t* const offsets = layout.stringOffsets.data();
    auto stringAt = [base, offsets](std::size_t i) { return reinterpret_cast<std::string*>(base + offsets[i]); };
    const std::size_t known = layout.fields.size();
    std::int32_t n = file->ReadInt32();
    if (n > static_cast<std::int32_t>(known)) {
        ReportDamagedCount(file, "fields", n, known);
        n = 0;
    }
    std::size_t total = 0;
    for (std::int32_t i = 0; i < n; ++i) total += layout.fields[static_cast<std::size_t>(i)].bytes;
    if (total > file->Remaining()) {
        // Short file: the fields that fit are read, the rest zeroed.
        for (std::int32_t i = 0; i < n; ++i) {
            const cSaveRecord::Layout::Field& f = layout.fields[static_cast<std::size_t>(i)];
            file->ReadBytes(base + f.offset, f.bytes);
        }
    } else {
        const std::uint8_t* at = file->PositionPointer();
        for (std::int32_t i = 0; i < n; ++i) {
            const cSaveRecord::Layout::Field& f = layout.fields[static_cast<std::size_t>(i)];
            void* to = base + f.offset;
            std::memcpy(to, at, f.bytes);
            if constexpr (std::endian::native == std::endian::big)
                DataFile::SwapElements(to, static_cast<std::size_t>(f.count), static_cast<std::size_t>(f.size));
            at += f.bytes;
        }
        file->Skip(total);
    }
    ReadStringList(file, layout.stringOffsets.size(), stringAt, StripCROnRead != 0);
}

}  // namespace

namespace {

// The reading of a record by its type's offsets, inline in cSaveRecord::Read,
// the usual way in.
[[gnu::always_inline]] inline void ReadLaidOut(char* const base, DataFile* file, const cSaveRecord::Layout& layout) {
    using Layout = cSaveRecord::Layout;
    const std::uint8_t* const start = file->PositionPointer();
    const std::size_t avail = file->Remaining();
    if (std::endian::native == std::endian::little && avail >= layout.totalBytes + 8) {
        // The usual record: every field stored, the field bytes and the
        // string count in the file. Read through one cursor; where a string
        // does not fit, the general reading takes over from it.
        const std::size_t knownStrings = layout.stringOffsets.size();
        std::int32_t n;
        std::memcpy(&n, start, 4);
        std::int32_t m;
        std::memcpy(&m, start + 4 + layout.totalBytes, 4);
        if (n == static_cast<std::int32_t>(layout.fields.size()) && m <= static_cast<std::int32_t>(knownStrings)) {
            const std::uint8_t* p = start + 4;
            for (const Layout::Run& run : layout.runs) {
                CopyRun(base + run.offset, p, run.bytes);
                p += run.bytes;
            }
            p += 4;
            const std::uint8_t* const end = start + avail;
            const std::uint32_t* const offsets = layout.stringOffsets.data();
            const bool strip = StripCROnRead != 0;
            std::int32_t i = 0;
            for (; i < m; ++i) {
                if (end - p < 4) break;
                std::int32_t len;
                std::memcpy(&len, p, 4);
                std::string& s = *reinterpret_cast<std::string*>(base + offsets[i]);
                if (len == 1) {
                    s.clear();
                    p += 4;
                    continue;
                }
                const std::size_t room = static_cast<std::size_t>(end - p - 4);
                if (len < 1 || static_cast<std::size_t>(len) > room) break;
                AssignText(s, reinterpret_cast<const char*>(p + 4), static_cast<std::size_t>(len), room, strip);
                p += 4 + len;
            }
            file->Skip(static_cast<std::size_t>(p - start));
            // The rest of the strings: those that did not fit, and with strip
            // the ones not stored.
            if (i < m || (strip && static_cast<std::size_t>(std::max(m, 0)) < knownStrings))
                ReadStringsLeft(base, file, layout, i, m);
            return;
        }
    }
    ReadFieldByField(base, file, layout);
}

}  // namespace

void cSaveRecord::ReadByLayout(DataFile* file, const Layout& layout) {
    ReadLaidOut(reinterpret_cast<char*>(this), file, layout);
}

void cSaveRecord::Read(DataFile* file) {
    // A record without registrations of a fixed layout reads through the
    // offsets of its type and stays without registrations.
    if (!regs_) {
        // Only types of a fixed layout have tables: one found is one of them.
        if (const Layout* layout = IndexedLayout(&typeid(*this), FileVersion)) {
            ReadLaidOut(reinterpret_cast<char*>(this), file, *layout);
            return;
        }
        if (FixedLayout()) {
            ReadByLayout(file, *LayoutFor(FileVersion));
            return;
        }
    }
    ReadRegistered(*this, file);
}

void cSaveRecord::Write(DataFile* file) {
    RegisterFields(DataVersion);
    file->WriteInt32(static_cast<std::int32_t>(Fields().size()));
    for (const FieldEntry& e : Fields()) {
        std::size_t bytes = static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size);
        if constexpr (std::endian::native == std::endian::big) {
            std::vector<std::uint8_t> tmp(static_cast<const std::uint8_t*>(e.address),
                                          static_cast<const std::uint8_t*>(e.address) + bytes);
            DataFile::SwapElements(tmp.data(), static_cast<std::size_t>(e.count), static_cast<std::size_t>(e.size));
            file->WriteBytes(tmp.data(), bytes);
        } else {
            file->WriteBytes(e.address, bytes);
        }
    }
    WriteStrings(file);
}

void cSaveRecord::WriteStrings(DataFile* file) {
    file->WriteInt32(static_cast<std::int32_t>(Strings().size()));
    for (const StringEntry& e : Strings()) {
        std::string& s = *e.address;
        std::size_t nul = s.find('\0');
        if (nul != std::string::npos) s.resize(nul);
        std::int32_t len = static_cast<std::int32_t>(s.size()) + 1;
        file->WriteInt32(len);
        if (len != 1) file->WriteBytes(s.c_str(), s.size() + 1);
    }
}

void cSaveRecord::Reset() {
    RegisterFields(DataVersion);
    for (const FieldEntry& e : Fields())
        std::memset(e.address, 0, static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size));
    for (const StringEntry& e : Strings()) e.address->clear();
}

void cSaveRecord::CopyFrom(cSaveRecord& other) {
    if (&other == this) return;
    RegisterFields(DataVersion);
    other.RegisterFields(DataVersion);
    const std::vector<FieldEntry>& fields = Fields();
    const std::vector<StringEntry>& strings = Strings();
    const std::vector<FieldEntry>& otherFields = other.Fields();
    const std::vector<StringEntry>& otherStrings = other.Strings();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldEntry& src = VectorAt(otherFields, static_cast<long long>(i));
        const FieldEntry& dst = fields[i];
        std::size_t bytes = static_cast<std::size_t>(dst.count) * static_cast<std::size_t>(dst.size);
        std::size_t srcBytes = static_cast<std::size_t>(src.count) * static_cast<std::size_t>(src.size);
        if (src.address && srcBytes >= bytes) std::memmove(dst.address, src.address, bytes);
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const StringEntry& src = VectorAt(otherStrings, static_cast<long long>(i));
        if (src.address) *strings[i].address = *src.address;
    }
}

void cSaveRecord::StripCR() {
    for (const StringEntry& e : Strings()) StripCRFrom(*e.address);
}

int cSaveRecord::Load(const char* path) {
    DataFile* file = OpenDataFile(path);
    if (!file) return 0;
    Read(file);
    bool damaged = file->Damaged();
    CloseDataFile(file);
    return damaged ? 0 : 1;
}

int cSaveRecord::Save(const char* path) {
    if (StopFlag.load()) return 0;
    DataFile* file = CreateDataFile(path);
    if (!file) return 0;
    Write(file);
    return CloseDataFile(file) ? 1 : 0;
}
