#include "engine/core/save_record.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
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
// open-addressed index; past its load the list is searched.
struct LayoutCache {
    static constexpr std::size_t kSlots = 128;
    static constexpr std::size_t kIndexed = 96;
    const cSaveRecord::Layout* slots[kSlots] = {};
    std::size_t indexed = 0;
    std::vector<std::unique_ptr<cSaveRecord::Layout>> all;
};
thread_local LayoutCache Layouts;

std::size_t LayoutSlot(const std::type_info* type, std::uint32_t version) {
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    return ((bits >> 4) ^ (bits >> 11) ^ (version * 0x9E37u)) & (LayoutCache::kSlots - 1);
}

// Copies n bytes, n at most the size of one run, with moves of fixed sizes.
inline void CopyRun(char* to, const std::uint8_t* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        std::memcpy(to, from, n);
    }
}

}  // namespace

const cSaveRecord::Layout* cSaveRecord::LayoutFor(std::uint32_t version) {
    LayoutCache& cache = Layouts;
    const std::type_info* type = &typeid(*this);
    std::size_t slot = LayoutSlot(type, version);
    for (std::size_t probe = 0; probe < LayoutCache::kSlots; ++probe) {
        const Layout* at = cache.slots[slot];
        if (!at) break;
        if (at->type == type && at->version == version) return at;
        slot = (slot + 1) & (LayoutCache::kSlots - 1);
    }
    for (const auto& l : cache.all)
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
    cache.all.push_back(std::move(layout));
    if (cache.indexed < LayoutCache::kIndexed) {
        std::size_t free = LayoutSlot(type, version);
        while (cache.slots[free]) free = (free + 1) & (LayoutCache::kSlots - 1);
        cache.slots[free] = made;
        ++cache.indexed;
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

void cSaveRecord::Read(DataFile* file) {
    // A record without registrations of a fixed layout reads through the
    // offsets of its type and stays without registrations.
    if (!regs_ && FixedLayout()) {
        ReadByLayout(file, *LayoutFor(FileVersion));
        return;
    }
    // Records that keep registrations (older files, copies that registered)
    // keep them after reading as before; others register for the read only.
    const bool lend = DataVersion == FileVersion && !regs_;
    RegisterFields(FileVersion);
    const std::vector<FieldEntry>& fields = Fields();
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
    ReadStrings(file);
    if (DataVersion != FileVersion) RegisterFields(DataVersion);
    if (lend) ReleaseFields();
}

namespace {

// Reads a record's string count and strings into the known strings, string
// i at address(i); a count above the known number marks the file damaged.
template <class Address>
void ReadStringList(DataFile* file, std::size_t known, Address address) {
    std::int32_t m = file->ReadInt32();
    if (m > static_cast<std::int32_t>(known)) {
        ReportDamagedCount(file, "strings", m, known);
        m = 0;
    }
    for (std::int32_t i = 0; i < m; ++i) {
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
        // Taken in place from the file's bytes, up to the first NUL.
        const char* at = reinterpret_cast<const char*>(file->PositionPointer());
        const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(len));
        s.assign(at, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - at) : static_cast<std::size_t>(len));
        file->Skip(static_cast<std::size_t>(len));
    }
}

void StripCRFrom(std::string& s) {
    if (s.find('\r') != std::string::npos) s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
}

}  // namespace

void cSaveRecord::ReadStrings(DataFile* file) {
    const std::vector<StringEntry>& strings = Strings();
    ReadStringList(file, strings.size(), [&](std::size_t i) { return strings[i].address; });
    if (StripCROnRead) StripCR();
}

void cSaveRecord::ReadByLayout(DataFile* file, const Layout& layout) {
    char* base = reinterpret_cast<char*>(this);
    const std::size_t known = layout.fields.size();
    std::int32_t n = file->ReadInt32();
    if (std::endian::native == std::endian::little && n == static_cast<std::int32_t>(known) &&
        layout.totalBytes <= file->Remaining()) {
        // Every field stored and in the file: whole runs at once.
        const std::uint8_t* at = file->PositionPointer();
        for (const Layout::Run& run : layout.runs) {
            CopyRun(base + run.offset, at, run.bytes);
            at += run.bytes;
        }
        file->Skip(layout.totalBytes);
    } else {
        if (n > static_cast<std::int32_t>(known)) {
            ReportDamagedCount(file, "fields", n, known);
            n = 0;
        }
        std::size_t total = 0;
        for (std::int32_t i = 0; i < n; ++i) total += layout.fields[static_cast<std::size_t>(i)].bytes;
        if (total > file->Remaining()) {
            // Short file: the fields that fit are read, the rest zeroed.
            for (std::int32_t i = 0; i < n; ++i) {
                const Layout::Field& f = layout.fields[static_cast<std::size_t>(i)];
                file->ReadBytes(base + f.offset, f.bytes);
            }
        } else {
            const std::uint8_t* at = file->PositionPointer();
            for (std::int32_t i = 0; i < n; ++i) {
                const Layout::Field& f = layout.fields[static_cast<std::size_t>(i)];
                void* to = base + f.offset;
                std::memcpy(to, at, f.bytes);
                if constexpr (std::endian::native == std::endian::big)
                    DataFile::SwapElements(to, static_cast<std::size_t>(f.count), static_cast<std::size_t>(f.size));
                at += f.bytes;
            }
            file->Skip(total);
        }
    }
    ReadStringList(file, layout.stringOffsets.size(),
                   [&](std::size_t i) { return reinterpret_cast<std::string*>(base + layout.stringOffsets[i]); });
    if (StripCROnRead)
        for (std::uint32_t offset : layout.stringOffsets) StripCRFrom(*reinterpret_cast<std::string*>(base + offset));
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
