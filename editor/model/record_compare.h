// Field-by-field comparison of two records of one class, and loading a record
// from the newest file of a family of version-suffixed files.
#pragma once

#include <string>

#include "engine/core/paths.h"
#include "engine/core/save_record.h"

// 1 when every registered number (each element of an array) and every
// registered string of a equals the one of b, else 0. Numbers of 1, 2 and 4
// bytes compare as integers, 8-byte numbers as doubles (equal when neither
// is less than the other); strings compare byte by byte up to their end.
// Records whose registrations do not match entry for entry are unequal.
// The registrations of both records are built for the comparison (and
// released again where the record had none), so neither may be an object
// defined const.
int CompareRecords(const cSaveRecord& a, const cSaveRecord& b);

// The newest file of the family of path with its extension replaced by
// extension ("<base>.<extension>_NNN", NNN from 999 down to 000); false when
// there is none.
bool FindNewestVersion(std::string& found, const char* path, const char* extension);

// Loads the record from the newest file of the family; 1 when one was found
// and loaded. When none exists, or the file is refused or damaged, the result
// is 0 and the record keeps what it held.
template <class T>
int LoadNewestVersion(T& record, const char* path, const char* extension) {
    std::string found;
    if (!FindNewestVersion(found, path, extension)) return 0;
    T loaded(record);
    if (!loaded.Load(found.c_str())) return 0;
    record = loaded;
    return 1;
}
