// Lists, optional parts and flag lists inside records, and the copying and
// resetting of record lists.
//
// In a file: a record list is an int32 count and the records; a number list
// an int32 count and, when positive, that many int32; a flag list an int32
// count and, when positive, that many bytes; an optional part an int32
// presence flag and, when 1, the part.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/checked_access.h"
#include "engine/core/data_file.h"
#include "engine/core/save_record.h"
#include "engine/core/stored_text.h"

// The smallest a stored record can be: its field count and string count.
constexpr std::size_t kMinRecordBytes = 8;

// The memory reading may build from a file, per byte of the file: the room
// of record lists and optional parts, the records of stage layers, number and
// flag lists. Real records take at most about 5 bytes of memory per stored
// byte (flows of old files: 136 for 28 stored; stage variable names: 48 for
// 12). Records stored empty take 6 to 8 (a character: 224 for 28), up to
// twice that in the room of a list that doubles as it grows, and nested in
// each other they made a reader hold 20 to 50 times the file. A file past
// this multiple is damaged.
constexpr std::size_t kBuiltPerFileByte = 8;

// Adds bytes to what reading the file has built; past kBuiltPerFileByte
// times its length the file is marked damaged, with one report line. False
// once the file is damaged.
bool CountBuiltPastLimit(DataFile* file);
inline bool CountBuilt(DataFile* file, std::size_t bytes) {
    if (file->Damaged()) return false;
    if (file->AddBuilt(bytes) / kBuiltPerFileByte < file->Size()) return true;
    return CountBuiltPastLimit(file);
}

// Where fields that a record no longer keeps are read to and dropped.
// Registered with cSaveRecord's raw registration at ScratchField().
void* ScratchField();
constexpr std::size_t kScratchFieldBytes = 4096;

// A default record of a type: as constructed. A type with other defaults for
// lists overloads MakeDefaultRecord. Copies never take registrations, so the
// default builds none.
template <class T>
T MakeDefaultRecord() {
    return T{};
}

// The record each element of a list is read into: the default record, or
// for a type with a ReadTarget constructor, one made without the lists that
// reading replaces, so they are not copied only to be dropped.
template <class T>
T MakeReadTarget() {
    if constexpr (std::is_constructible_v<T, ReadTarget>)
        return T(ReadTarget{});
    else
        return MakeDefaultRecord<T>();
}

// Appends the record the next element is read into: made in place, or a
// copy of def (MakeReadTarget's) for a type without a ReadTarget constructor.
template <class T>
T& AppendReadTarget(std::vector<T>& list, const T& def) {
    if constexpr (std::is_constructible_v<T, ReadTarget>)
        return list.emplace_back(ReadTarget{});
    else
        return list.emplace_back(def);
}

// How one element of a list is copied; overloaded for types that copy only
// their registered data.
template <class T>
void CopyRecordElement(T& target, const T& source) {
    target = source;
}

// Room reserved for a list of n stored records: no more than an eighth of the
// rest of the file in bytes, so a damaged count cannot ask for more memory
// than the file is long, even in lists nested in the elements of lists.
template <class T>
std::size_t BoundedReserve(std::size_t n, const DataFile* file) {
    return std::min(n, file->Remaining() / (8 * sizeof(T)) + 1);
}

// Types whose copy assignment is the member-wise one: a list of them being
// read sets the elements it has to the default record and reads over them, so
// the room of their lists and strings serves again.
template <class T>
inline constexpr bool kReadOverListElements = false;

// Types whose lists are never looked up through ListEntry or ListLength
// while they are read: reading them registers no ListReadScope.
template <class T>
inline constexpr bool kListUnseenWhileRead = false;

// A record list being read on this thread: the length it will have, the
// elements begun so far and the default record that stands for the others.
struct ListInRead {
    const void* list;
    const void* def;
    std::size_t count;
    std::size_t begun;
};

// The lists being read on this thread, innermost last.
std::vector<ListInRead>& ListsInRead();
const ListInRead* FindListInRead(const void* list);

// Registers a list for the time of its reading.
class ListReadScope {
public:
    ListReadScope(const void* list, const void* def, std::size_t count) : m_lists(&ListsInRead()) {
        m_index = m_lists->size();
        m_lists->push_back({list, def, count, 0});
    }
    ~ListReadScope() { m_lists->resize(m_index); }
    ListReadScope(const ListReadScope&) = delete;
    ListReadScope& operator=(const ListReadScope&) = delete;
    // Element i is about to be read.
    void Begin(std::size_t i) { (*m_lists)[m_index].begun = i + 1; }

private:
    std::vector<ListInRead>* m_lists;
    std::size_t m_index;
};

// The scope of a list whose type may be looked up while it is read; nothing
// for the others.
template <class T, bool = kListUnseenWhileRead<T>>
struct ListReadScopeFor : ListReadScope {
    using ListReadScope::ListReadScope;
};
template <class T>
struct ListReadScopeFor<T, true> {
    ListReadScopeFor(const void*, const void*, std::size_t) {}
    void Begin(std::size_t) {}
};

// The length of a list; while it is read, the length it will have.
template <class T>
std::size_t ListLength(const std::vector<T>& list) {
    static_assert(!kListUnseenWhileRead<T>);
    const ListInRead* r = FindListInRead(&list);
    return r ? r->count : list.size();
}

// Entry i of a list, or null beyond its length. While the list is read, the
// entries not yet begun are its default record, as though every entry had
// been a default record before the first was read (null for types read
// through a read target, which have none at hand).
template <class T>
const T* ListEntry(const std::vector<T>& list, std::size_t i) {
    static_assert(!kListUnseenWhileRead<T>);
    if (const ListInRead* r = FindListInRead(&list)) {
        if (i >= r->count) return nullptr;
        if (i >= r->begun) return static_cast<const T*>(r->def);
    } else if (i >= list.size()) {
        return nullptr;
    }
    return &VectorAt(list, static_cast<long long>(i));
}

// The offsets table of T last used by a list read on this thread, the data
// version it is for (tables live as long as the thread) and its plain bytes.
template <class T>
struct LastLayoutOf {
    const cSaveRecord::Layout* layout = nullptr;
    std::uint32_t version = 0;
    cSaveRecord::PlainBytes plain;
    static inline thread_local LastLayoutOf<T> last;
};

// Copies the n bytes of a plain record: from 8 to 64 bytes with two
// overlapping moves of a fixed size, not a call.
inline void CopyPlainBytes(char* to, const std::uint8_t* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n > 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n > 32 && n <= 64) {
        std::memcpy(to, from, 32);
        std::memcpy(to + n - 32, from + n - 32, 32);
    } else {
        std::memcpy(to, from, n);
    }
}

// Where a record type keeps what it stores at one data version, made from its
// registrations: the fields as runs of bytes next to each other in the
// record (in file order) and the strings' offsets. Unusable for a type with
// more runs or strings than it holds, or a field outside the record.
struct RecordShape {
    static constexpr std::size_t kMaxRuns = 4;
    static constexpr std::size_t kMaxStrings = 4;
    struct Run {
        std::uint32_t offset;
        std::uint32_t bytes;
    };
    const std::type_info* type = nullptr;
    std::uint32_t version = 0;
    bool usable = false;
    std::int32_t fields = 0;
    std::int32_t strings = 0;
    std::uint32_t bytes = 0;
    std::uint32_t runCount = 0;
    Run runs[kMaxRuns] = {};
    std::uint32_t stringOffsets[kMaxStrings] = {};
};

// Makes the shape of record's type at FileVersion from its registrations,
// which it then lets go (the record must hold none).
void MakeRecordShape(cSaveRecord& record, RecordShape& shape);

// Copies n bytes with moves of fixed sizes (two overlapping ones between).
inline void CopyFieldBytes(char* to, const std::uint8_t* from, std::size_t n) {
    if (n >= 8) {
        CopyPlainBytes(to, from, n);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        *to = static_cast<char>(*from);
    }
}

// Reads a record whose every field and string is stored by its shape: what
// cSaveRecord::Read does for it. False for anything else, with the file where
// it was; what was read of the record then is read again alike by
// cSaveRecord::Read.
inline bool ReadShapedRecord(cSaveRecord& record, const RecordShape& shape, DataFile* file) {
    if constexpr (std::endian::native != std::endian::little) return false;
    const std::uint8_t* const start = file->PositionPointer();
    const std::size_t avail = file->Remaining();
    if (avail < std::size_t{shape.bytes} + 8) return false;
    std::int32_t n;
    std::int32_t m;
    std::memcpy(&n, start, 4);
    std::memcpy(&m, start + 4 + shape.bytes, 4);
    if (n != shape.fields || m != shape.strings) return false;
    char* const base = reinterpret_cast<char*>(&record);
    const std::uint8_t* p = start + 4;
    for (std::uint32_t r = 0; r < shape.runCount; ++r) {
        CopyFieldBytes(base + shape.runs[r].offset, p, shape.runs[r].bytes);
        p += shape.runs[r].bytes;
    }
    p += 4;
    const std::uint8_t* const end = start + avail;
    const bool strip = StripCROnRead != 0;
    for (std::int32_t i = 0; i < m; ++i) {
        if (end - p < 4) return false;
        std::int32_t len;
        std::memcpy(&len, p, 4);
        p += 4;
        std::string& s = *reinterpret_cast<std::string*>(base + shape.stringOffsets[i]);
        if (len == 1) {
            s.clear();
            continue;
        }
        const auto room = static_cast<std::size_t>(end - p);
        if (len < 1 || static_cast<std::size_t>(len) > room) return false;
        stored_text::AssignText(s, reinterpret_cast<const char*>(p), static_cast<std::size_t>(len), room, strip);
        p += len;
    }
    file->Skip(static_cast<std::size_t>(p - start));
    return true;
}

// cSaveRecord::Read for a record of a fixed layout, by the shape of its type
// kept from the record of it read before on this thread.
template <class T>
void ReadRecordFields(T& record, DataFile* file) {
    static_assert(std::is_base_of_v<cSaveRecord, T>);
    static thread_local RecordShape shape;
    cSaveRecord& base = record;
    if (!base.Registered()) {
        if (shape.type != &typeid(record) || shape.version != FileVersion) MakeRecordShape(base, shape);
        if (shape.usable && ReadShapedRecord(base, shape, file)) return;
    }
    base.cSaveRecord::Read(file);
}

// Reads a record stored as its plain bytes alone, a field count of all its
// fields, the fields and no strings, in place: what reading it by its
// offsets does for such a record. False, with nothing read, for anything
// else, which the record's own reading then takes.
inline bool ReadPlainRecord(cSaveRecord& record, const cSaveRecord::PlainBytes& plain, DataFile* file) {
    if constexpr (std::endian::native != std::endian::little) return false;
    const std::size_t bytes = plain.bytes;
    if (plain.fields < 0 || file->Remaining() < bytes + 8) return false;
    const std::uint8_t* at = file->PositionPointer();
    std::int32_t fields;
    std::int32_t strings;
    std::memcpy(&fields, at, 4);
    std::memcpy(&strings, at + 4 + bytes, 4);
    // A count of no strings below 0 reads as 0, as the record's reading has it.
    if (fields != plain.fields || strings > 0) return false;
    CopyPlainBytes(reinterpret_cast<char*>(&record) + plain.offset, at + 4, bytes);
    file->Skip(bytes + 8);
    return true;
}

// Reads a list stored as records of plain bytes alone (ReadPlainRecord's)
// into list, empty, in one go: its count, room for all of them taken whole,
// and their copies. False, with nothing read, for a list stored any other way
// or one whose room the rest of the file does not allow whole, which the
// list's own reading then takes.
template <class T>
[[gnu::always_inline]] inline bool ReadNewPlainList(std::vector<T>& list, const cSaveRecord::PlainBytes& plain,
                                                    DataFile* file) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (plain.fields < 0) return false;
    const std::size_t avail = file->Remaining();
    if (avail < 4) return false;
    const std::uint8_t* const start = file->PositionPointer();
    std::int32_t n;
    std::memcpy(&n, start, 4);
    const std::size_t rest = avail - 4;
    const std::size_t stride = std::size_t{plain.bytes} + 8;
    // A count ReadListCount takes, of records that all fit, and the whole
    // room BoundedReserve gives.
    if (n <= 0 || static_cast<std::uint64_t>(n) * kMinRecordBytes > rest) return false;
    const auto count = static_cast<std::size_t>(n);
    // count * stride > rest is count > rest / stride without a division (count
    // is below 2^31 and stride below 2^33: no overflow).
    if (count * stride > rest || count > rest / (8 * sizeof(T)) + 1) return false;
    const std::uint8_t* at = start + 4;
    for (std::size_t i = 0; i < count; ++i, at += stride) {
        std::int32_t fields;
        std::int32_t strings;
        std::memcpy(&fields, at, 4);
        std::memcpy(&strings, at + stride - 4, 4);
        // A count of no strings below 0 reads as 0, as the record's reading has it.
        if (fields != plain.fields || strings > 0) return false;
    }
    file->Skip(4);
    const std::size_t room = list.capacity();
    list.reserve(count);
    // Past the memory a file may build: damaged, nothing read.
    if (list.capacity() > room && !CountBuilt(file, (list.capacity() - room) * sizeof(T))) return true;
    at = start + 4;
    for (std::size_t i = 0; i < count; ++i, at += stride) {
        // The offsets count from the record's cSaveRecord part, where the
        // record starts.
        T& element = list.emplace_back(ReadTarget{});
        CopyPlainBytes(reinterpret_cast<char*>(&element) + plain.offset, at + 4, plain.bytes);
    }
    file->Skip(count * stride);
    return true;
}

// DataFile::ReadCount(kMinRecordBytes) with its common case inline: the
// count of a list, 0 (the file marked damaged) for one the rest of the file
// cannot hold.
inline std::int32_t ReadListCount(DataFile* file) {
    const std::size_t avail = file->Remaining();
    if (avail >= 4) {
        std::int32_t n;
        std::memcpy(&n, file->PositionPointer(), 4);
        n = DataFile::FromLittle(n);
        if (n >= 0 && static_cast<std::uint64_t>(n) * kMinRecordBytes <= avail - 4) {
            file->Skip(4);
            return n;
        }
    }
    return file->ReadCount(kMinRecordBytes);
}

// Types whose elements read as cSaveRecord does.
template <class T>
inline constexpr bool kReadsAsBase = std::is_same_v<decltype(&T::Read), void (cSaveRecord::*)(DataFile*)>;

template <class T>
[[gnu::noinline]] void ReadRecordVectorElements(std::vector<T>& list, DataFile* file);

// The list grows as its records are read: memory follows the bytes read, not
// the stored count. It ends with the records read, the last one where the
// file turned out damaged. Records refer to later entries of the list as to
// default records.
template <class T>
inline void ReadRecordVector(std::vector<T>& list, DataFile* file) {
    if constexpr (kReadsAsBase<T> && kListUnseenWhileRead<T> && std::is_constructible_v<T, ReadTarget>) {
        // A new list of plain records, its offsets known from the list before:
        // read in place, without the frame of the reading of any list.
        if (list.empty()) {
            const LastLayoutOf<T>& known = LastLayoutOf<T>::last;
            if (known.layout && known.version == FileVersion && ReadNewPlainList(list, known.plain, file)) return;
        }
    }
    ReadRecordVectorElements(list, file);
}

// ReadRecordVector for any list: its count, then element by element.
template <class T>
void ReadRecordVectorElements(std::vector<T>& list, DataFile* file) {
    // Elements that read as cSaveRecord does find their type's offsets once,
    // and those stored as plain bytes are copied in place.
    constexpr bool kBaseRead = kReadsAsBase<T>;
    std::int32_t n = ReadListCount(file);
    if (!kReadOverListElements<T> || n <= 0) list.clear();
    if (n <= 0) return;
    const std::size_t count = static_cast<std::size_t>(n);
    if (list.size() > count) list.erase(list.begin() + static_cast<std::ptrdiff_t>(count), list.end());
    // The room the list takes is counted each time it grows.
    std::size_t room = list.capacity();
    auto countGrowth = [&] {
        if (list.capacity() <= room) return;
        CountBuilt(file, (list.capacity() - room) * sizeof(T));
        room = list.capacity();
    };
    list.reserve(BoundedReserve<T>(count, file));
    countGrowth();
    [[maybe_unused]] const cSaveRecord::Layout* layout = nullptr;
    [[maybe_unused]] cSaveRecord::PlainBytes plain;
    [[maybe_unused]] LastLayoutOf<T>* last = nullptr;
    if constexpr (kBaseRead) {
        last = &LastLayoutOf<T>::last;
        if (last->version == FileVersion && last->layout) {
            layout = last->layout;
            plain = last->plain;
        }
    }
    [[maybe_unused]] const cSaveRecord::Layout* const layoutBefore = layout;
    const T def = MakeReadTarget<T>();
    // A read target without its lists is no default record to refer to.
    ListReadScopeFor<T> scope(&list, std::is_constructible_v<T, ReadTarget> ? nullptr : &def, count);
    std::size_t i = 0;
    for (; i < count && !file->Damaged(); ++i) {
        scope.Begin(i);
        T* element;
        if (i < list.size()) {
            element = &list[i];
            *element = def;
        } else {
            element = &AppendReadTarget(list, def);
        }
        if constexpr (kBaseRead) {
            cSaveRecord& base = *element;
            if (base.Registered() || !ReadPlainRecord(base, plain, file)) {
                const bool found = layout != nullptr;
                element->ReadInRun(file, layout);
                if (!found && layout) plain = cSaveRecord::PlainBytesOf(*layout);
            }
        } else {
            element->Read(file);
        }
        countGrowth();
    }
    if constexpr (kBaseRead) {
        if (layout != layoutBefore) {
            last->layout = layout;
            last->version = FileVersion;
            last->plain = plain;
        }
    }
    if (list.size() > i) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i), list.end());
}

template <class T>
void WriteRecordVector(std::vector<T>& list, DataFile* file) {
    file->WriteInt32(static_cast<std::int32_t>(list.size()));
    for (auto& element : list) element.Write(file);
}

template <class T>
void ResizeRecordVector(std::vector<T>& list, std::size_t n) {
    list.clear();
    T def = MakeDefaultRecord<T>();
    list.assign(n, def);
}

template <class T>
void CopyRecordVector(std::vector<T>& target, const std::vector<T>& source) {
    if (&target == &source) return;
    if (target.size() < source.size()) {
        T def = MakeDefaultRecord<T>();
        target.resize(source.size(), def);
    } else {
        target.resize(source.size());
    }
    for (std::size_t i = 0; i < source.size(); ++i) CopyRecordElement(target[i], source[i]);
}

// Number list: a count of 0 or less keeps what the list held.
void ReadNumberList(std::vector<std::int32_t>& list, DataFile* file);
void WriteNumberList(const std::vector<std::int32_t>& list, DataFile* file);
// Flag list: a count of 0 or less keeps what the list held.
void ReadFlagList(std::vector<std::uint8_t>& list, DataFile* file);
void WriteFlagList(const std::vector<std::uint8_t>& list, DataFile* file);
void FillFlags(std::vector<std::uint8_t>& flags, std::uint8_t value);

// Optional part: present parts are read into a new part with its defaults.
template <class T>
void ReadOptionalPart(std::shared_ptr<T>& part, DataFile* file) {
    std::int32_t present = file->ReadInt32();
    part.reset();
    if (present != 0 && !file->Damaged()) {
        part = std::make_shared<T>();
        part->Read(file);
        CountBuilt(file, sizeof(T));
    }
}

template <class T>
void WriteOptionalPart(const std::shared_ptr<T>& part, DataFile* file) {
    file->WriteInt32(part ? 1 : 0);
    if (part) part->Write(file);
}

// Reports a project file that failed to load (with a second line when it was
// refused for a newer data version).
void ReportLoadFailure(const char* path);
