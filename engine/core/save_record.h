// The serialisable record base. A record registers its members in file order
// for a data version; the base reads, writes, clears and copies it through
// those registrations.
//
// File layout of a record: int32 field count N, the N fields' raw bytes in
// registration order, int32 string count M, then M strings, each an int32
// length L (bytes + 1) followed, when L is not 1, by the bytes and a NUL.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/data_file.h"

class cSaveRecord;

// Marks the constructor of a record about to be read: the lists its Read
// replaces whatever they hold start empty, everything else as constructed.
struct ReadTarget {
    explicit ReadTarget() = default;
};

struct FieldEntry {
    cSaveRecord* owner = nullptr;
    void* address = nullptr;
    std::int32_t count = 0;
    std::int8_t size = 0;
};

struct StringEntry {
    cSaveRecord* owner = nullptr;
    std::string* address = nullptr;
};

class cSaveRecord {
public:
    cSaveRecord() = default;
    // The registration lists describe the record's own members, so a copy
    // starts without them; they are rebuilt by every operation that uses them.
    cSaveRecord(const cSaveRecord&) {}
    cSaveRecord(cSaveRecord&&) noexcept {}
    cSaveRecord& operator=(const cSaveRecord& other) {
        if (this != &other) other.RegisterFieldsConst(DataVersion);
        return *this;
    }
    // The lists keep pointing at this record's own members.
    cSaveRecord& operator=(cSaveRecord&&) noexcept { return *this; }
    virtual ~cSaveRecord() {
        if (regs_) KeepLists();
    }

    virtual void RegisterFieldsConst(std::uint32_t) const {}
    // True for a type whose registrations depend on the version alone and
    // name only the record's own members: such records are read through a
    // table of member offsets made once per type and version.
    virtual bool FixedLayout() const { return false; }
    virtual void RegisterFields(std::uint32_t version) { (void)version; }
    virtual void Read(DataFile* file);
    virtual void Write(DataFile* file);

    void ReadStrings(DataFile* file);
    void WriteStrings(DataFile* file);
    // Zeroes every registered field and empties every registered string.
    void Reset();
    // Copies the registered fields and strings of a record of the same type.
    void CopyFrom(cSaveRecord& other);
    void StripCR();
    int Load(const char* path);
    int Save(const char* path);

    // Frees the registration lists; every operation that needs them builds
    // them again. Records held by the hundred thousand (stage layers) call it
    // after reading and writing.
    void ReleaseFields() {
        if (regs_) KeepLists();
    }

    const std::vector<FieldEntry>& Fields() const { return regs_ ? regs_->fields : NoFields(); }
    const std::vector<StringEntry>& Strings() const { return regs_ ? regs_->strings : NoStrings(); }

    // Member offsets of one record type at one version (the reader's own).
    struct Layout;

    // cSaveRecord::Read for one of a run of records of one type: the type's
    // offsets table, once found, is kept in layout for the records after it.
    void ReadInRun(DataFile* file, const Layout*& layout);

    // Where a record of a layout keeps what it stores when that is its fields
    // alone, next to each other in the record, and no strings: the bytes
    // after the field count go there in one copy. fields is the field count
    // stored before them; -1 for any other layout.
    struct PlainBytes {
        std::uint32_t offset = 0;
        std::uint32_t bytes = 0;
        std::int32_t fields = -1;
    };
    static PlainBytes PlainBytesOf(const Layout& layout);
    // True while the record holds registration lists (it then reads through
    // them, not through its type's offsets).
    bool Registered() const { return regs_ != nullptr; }

protected:
    void ClearFields() {
        if (regs_) {
            regs_->fields.clear();
            regs_->strings.clear();
        }
    }
    template <class T>
    void AddInt(T* member, std::int32_t count = 1) {
        static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
        AddRaw(member, count, 4);
    }
    template <class T>
    void AddShort(T* member, std::int32_t count = 1) {
        static_assert(sizeof(T) == 2 && std::is_trivially_copyable_v<T>);
        AddRaw(member, count, 2);
    }
    template <class T>
    void AddChar(T* member, std::int32_t count = 1) {
        static_assert(sizeof(T) == 1 && std::is_trivially_copyable_v<T>);
        AddRaw(member, count, 1);
    }
    void AddDouble(double* member, std::int32_t count = 1) { AddRaw(member, count, 8); }
    void AddString(std::string* member) {
        if (!regs_) TakeLists();
        regs_->strings.push_back({this, member});
    }
    // For a field registered at a location outside the record (the scratch
    // field of obsolete members).
    void AddRaw(void* address, std::int32_t count, std::int8_t size) {
        // A fresh copy has no lists yet: spare ones or one allocation, not
        // one per doubling.
        if (!regs_) TakeLists();
        regs_->fields.push_back({this, address, count, size});
    }

private:
    // The offsets table of this record's type at a version, made on first use
    // from this record's registrations.
    const Layout* LayoutFor(std::uint32_t version);
    void ReadByLayout(DataFile* file, const Layout& layout);

    // The registration lists, held apart so that a record without them (list
    // elements, copies) carries one pointer. Lists of records that went are
    // kept per thread for the records that register next (records are made
    // and dropped by the thousand while files are read). Keep leaves this
    // record without lists.
    struct Registrations {
        std::vector<FieldEntry> fields;
        std::vector<StringEntry> strings;
    };
    struct SpareLists;
    static SpareLists* Spares();
    void TakeLists();
    void KeepLists();
    static const std::vector<FieldEntry>& NoFields();
    static const std::vector<StringEntry>& NoStrings();

    Registrations* regs_ = nullptr;
};
