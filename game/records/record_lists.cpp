/*
 * Out-of-line helpers for reading records: the scratch field for dropped data, the report for a
 * file past its memory limit, and the per-thread stack of lists being read. MakeRecordShape turns
 * a record type's field registrations into byte runs, which ReadShapedRecord copies straight from
 * the file. Also reads and writes number and flag lists, and reports failed loads.
 */
#include "game/records/record_lists.h"

#include <cstring>

#include "engine/core/log.h"
#include "platform/sys/text.h"

// One buffer for the whole process, not one per thread: every dropped field of every record is
// written here and never read back.
void* ScratchField() {
    alignas(8) static std::uint8_t scratch[kScratchFieldBytes];
    return scratch;
}

// The slow path of CountBuilt. It marks the file damaged, so the next CountBuilt returns false at
// its first check.
bool CountBuiltPastLimit(DataFile* file) {
    Report("damaged data file %s: its records take more than %zu bytes of memory per byte of the file",
           platform::Cp932ToUtf8(file->Path()).c_str(), kBuiltPerFileByte);
    file->MarkDamaged();
    return false;
}

// One stack per thread, so list reads on different threads never see each other's entries.
std::vector<ListInRead>& ListsInRead() {
    thread_local std::vector<ListInRead> lists;
    return lists;
}

// Searches from the innermost list outward, so the most recent registration of an address wins;
// null when the list is not being read.
const ListInRead* FindListInRead(const void* list) {
    const std::vector<ListInRead>& lists = ListsInRead();
    for (auto it = lists.rbegin(); it != lists.rend(); ++it)
        if (it->list == list) return &*it;
    return nullptr;
}

void MakeRecordShape(cSaveRecord& record, RecordShape& shape) {
    shape = RecordShape{};
    shape.type = &typeid(record);
    shape.version = FileVersion;
    // The type and version are already set, so ReadRecordFields does not remake the shape for each
    // record of a type without a fixed layout.
    if (!record.FixedLayout()) return;
    record.RegisterFields(FileVersion);
    const auto base = reinterpret_cast<std::uintptr_t>(&record);
    // Offsets past this are no member of the record.
    constexpr std::uintptr_t kRecordBytes = 1u << 16;
    bool usable = record.Strings().size() <= RecordShape::kMaxStrings;
    for (const FieldEntry& e : record.Fields()) {
        // An address below the record wraps around to a huge number, which fails the kRecordBytes
        // check.
        const auto at = reinterpret_cast<std::uintptr_t>(e.address) - base;
        const auto bytes = static_cast<std::uint32_t>(e.count) * static_cast<std::uint32_t>(e.size);
        if (at >= kRecordBytes || e.count < 0 || e.size < 0) usable = false;
        // Zero-byte fields are counted too, because this count is compared with the field count
        // stored in the file.
        ++shape.fields;
        if (!usable || bytes == 0) continue;
        shape.bytes += bytes;
        RecordShape::Run* last = shape.runCount ? &shape.runs[shape.runCount - 1] : nullptr;
        // Adjacent fields merge into one run: a run {0,8} followed by a 4-byte field at offset 8
        // becomes {0,12}. A fifth separate run makes the shape unusable.
        if (last && last->offset + last->bytes == at)
            last->bytes += bytes;
        else if (shape.runCount < RecordShape::kMaxRuns)
            shape.runs[shape.runCount++] = {static_cast<std::uint32_t>(at), bytes};
        else
            usable = false;
    }
    if (usable) {
        // The check against kMaxStrings at the top keeps stringOffsets within its four entries.
        for (const StringEntry& e : record.Strings()) {
            const auto at = reinterpret_cast<std::uintptr_t>(e.address) - base;
            if (at >= kRecordBytes) usable = false;
            shape.stringOffsets[shape.strings++] = static_cast<std::uint32_t>(at);
        }
    }
    shape.usable = usable;
    record.ReleaseFields();
}

void ReadNumberList(std::vector<std::int32_t>& list, DataFile* file) {
    std::int32_t n = file->ReadInt32();
    if (n <= 0) return;
    // The product is 64-bit, so it cannot overflow: a count of 1000 needs 4000 bytes, and fewer
    // than that remaining marks the file damaged.
    if (static_cast<std::uint64_t>(n) * 4 > file->Remaining()) {
        file->MarkDamaged();
        return;
    }
    if (!CountBuilt(file, static_cast<std::size_t>(n) * sizeof(std::int32_t))) return;
    list.assign(static_cast<std::size_t>(n), 0);
    for (auto& v : list) v = file->ReadInt32();
}

void WriteNumberList(const std::vector<std::int32_t>& list, DataFile* file) {
    file->WriteInt32(static_cast<std::int32_t>(list.size()));
    for (std::int32_t v : list) file->WriteInt32(v);
}

void ReadFlagList(std::vector<std::uint8_t>& list, DataFile* file) {
    std::int32_t n = file->ReadInt32();
    if (n <= 0) return;
    if (static_cast<std::uint64_t>(n) > file->Remaining()) {
        file->MarkDamaged();
        return;
    }
    if (!CountBuilt(file, static_cast<std::size_t>(n))) return;
    const std::uint8_t* at = file->PositionPointer();
    // A list that already has the stored length is overwritten in place and keeps its storage.
    if (list.size() == static_cast<std::size_t>(n))
        std::memcpy(list.data(), at, list.size());
    else
        list.assign(at, at + n);
    // memcpy and assign do not move the file's position, so the bytes are skipped here.
    file->Skip(static_cast<std::size_t>(n));
}

void WriteFlagList(const std::vector<std::uint8_t>& list, DataFile* file) {
    file->WriteInt32(static_cast<std::int32_t>(list.size()));
    if (!list.empty()) file->WriteBytes(list.data(), list.size());
}

void FillFlags(std::vector<std::uint8_t>& flags, std::uint8_t value) {
    for (std::size_t i = 0; i < flags.size(); ++i) VectorAt(flags, static_cast<long long>(i)) = value;
}

void ReportLoadFailure(const char* path) {
    // A null path is shown as an empty name; FileTooNew chooses the message with the line about
    // newer versions.
    std::string shown = platform::Cp932ToUtf8(path ? path : "");
    if (FileTooNew)
        ReportBox("%s の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。", shown.c_str());
    else
        ReportBox("%s の読み込みに失敗しました！", shown.c_str());
}
