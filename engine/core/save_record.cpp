#include "engine/core/save_record.h"

#include <algorithm>
#include <cstring>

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

// Lists lent to records while they read, one pair per nesting level.
struct RegistrationPool {
    static constexpr int kLevels = 32;
    std::vector<FieldEntry> fields[kLevels];
    std::vector<StringEntry> strings[kLevels];
    int depth = 0;
};
thread_local RegistrationPool Pool;

}  // namespace

bool cSaveRecord::BorrowRegistrations() {
    RegistrationPool& pool = Pool;
    if (pool.depth >= RegistrationPool::kLevels) return false;
    fields_.swap(pool.fields[pool.depth]);
    strings_.swap(pool.strings[pool.depth]);
    ++pool.depth;
    return true;
}

void cSaveRecord::ReturnRegistrations() {
    RegistrationPool& pool = Pool;
    --pool.depth;
    fields_.clear();
    strings_.clear();
    fields_.swap(pool.fields[pool.depth]);
    strings_.swap(pool.strings[pool.depth]);
}

void cSaveRecord::Read(DataFile* file) {
    // Records that keep registrations (older files, copies that registered)
    // keep them after reading as before.
    const bool lend = DataVersion == FileVersion && fields_.capacity() == 0 && strings_.capacity() == 0 &&
                      BorrowRegistrations();
    RegisterFields(FileVersion);
    std::int32_t n = file->ReadInt32();
    if (n > static_cast<std::int32_t>(fields_.size())) {
        // More fields than this version has: the file is damaged and is
        // refused by its reader; the program goes on.
        ReportDamagedCount(file, "fields", n, fields_.size());
        n = 0;
    }
    // The bytes of all n fields are checked once, then copied field by field.
    std::size_t total = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const FieldEntry& e = fields_[static_cast<std::size_t>(i)];
        total += static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size);
    }
    if (total > file->Remaining()) {
        // Short file: the fields that fit are read, the rest zeroed, and the
        // file is marked damaged.
        for (std::int32_t i = 0; i < n; ++i) {
            const FieldEntry& e = fields_[static_cast<std::size_t>(i)];
            file->ReadBytes(e.address, static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size));
        }
    } else {
        const std::uint8_t* at = file->PositionPointer();
        for (std::int32_t i = 0; i < n; ++i) {
            const FieldEntry& e = fields_[static_cast<std::size_t>(i)];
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
    if (lend) ReturnRegistrations();
}

void cSaveRecord::ReadStrings(DataFile* file) {
    std::int32_t m = file->ReadInt32();
    if (m > static_cast<std::int32_t>(strings_.size())) {
        ReportDamagedCount(file, "strings", m, strings_.size());
        m = 0;
    }
    for (std::int32_t i = 0; i < m; ++i) {
        std::string& s = *strings_[static_cast<std::size_t>(i)].address;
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
    if (StripCROnRead) StripCR();
}

void cSaveRecord::Write(DataFile* file) {
    RegisterFields(DataVersion);
    file->WriteInt32(static_cast<std::int32_t>(fields_.size()));
    for (const FieldEntry& e : fields_) {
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
    file->WriteInt32(static_cast<std::int32_t>(strings_.size()));
    for (const StringEntry& e : strings_) {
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
    for (const FieldEntry& e : fields_)
        std::memset(e.address, 0, static_cast<std::size_t>(e.count) * static_cast<std::size_t>(e.size));
    for (const StringEntry& e : strings_) e.address->clear();
}

void cSaveRecord::CopyFrom(cSaveRecord& other) {
    if (&other == this) return;
    RegisterFields(DataVersion);
    other.RegisterFields(DataVersion);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldEntry& src = VectorAt(other.fields_, static_cast<long long>(i));
        const FieldEntry& dst = fields_[i];
        std::size_t bytes = static_cast<std::size_t>(dst.count) * static_cast<std::size_t>(dst.size);
        std::size_t srcBytes = static_cast<std::size_t>(src.count) * static_cast<std::size_t>(src.size);
        if (src.address && srcBytes >= bytes) std::memmove(dst.address, src.address, bytes);
    }
    for (std::size_t i = 0; i < strings_.size(); ++i) {
        const StringEntry& src = VectorAt(other.strings_, static_cast<long long>(i));
        if (src.address) *strings_[i].address = *src.address;
    }
}

void cSaveRecord::StripCR() {
    for (const StringEntry& e : strings_) {
        std::string& s = *e.address;
        s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    }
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
