/*
 * Reads and writes the list of common variable names as a count followed by that many records.
 * Loading goes into a copy, so a failed read leaves the caller's list unchanged.
 * LoadCommonVarNames also fixes the loaded list at kCommonVarNames entries.
 */
#include "editor/model/common_var_names.h"

#include "editor/model/load_report.h"
#include "engine/core/data_file.h"
#include "game/records/record_lists.h"

bool LoadGValInfo(std::vector<cEdValInfo>& list, const char* path) {
    DataFile* file = OpenDataFile(path);
    if (!file) return false;
    std::vector<cEdValInfo> read = list;
    const std::int32_t n = file->ReadInt32();
    // A count whose smallest possible records could not fit in the remaining bytes marks the file
    // damaged before any resize.
    if (n > 0 && static_cast<std::uint64_t>(n) * kMinRecordBytes > file->Remaining()) file->MarkDamaged();
    if (n > 0 && !file->Damaged()) {
        read.resize(static_cast<std::size_t>(n));
        for (auto& entry : read) {
            entry.Read(file);
            if (file->Damaged()) break;
        }
    }
    const bool damaged = file->Damaged();
    CloseDataFile(file);
    if (damaged) return false;
    list = std::move(read);
    return true;
}

bool SaveGValInfo(std::vector<cEdValInfo>& list, const char* path) {
    DataFile* file = CreateDataFile(path);
    if (!file) return false;
    file->WriteInt32(static_cast<std::int32_t>(list.size()));
    for (auto& entry : list) entry.Write(file);
    return CloseDataFile(file);
}

bool LoadCommonVarNames(std::vector<cEdValInfo>& list, const char* path) {
    if (!LoadGValInfo(list, path)) {
        ReportEditorLoadFailure(path);
        return false;
    }
    // Pads the list with default names or drops the extras.
    list.resize(kCommonVarNames);
    return true;
}
