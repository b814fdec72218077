// The bytes a record writes to a data file, for comparing a record before
// and after an edit byte for byte.
#pragma once

#include <vector>

#include "engine/core/data_file.h"
#include "support/temp_dir.h"

namespace testing_support {

template <class R>
std::vector<unsigned char> RecordBytes(R& record) {
    TempDir dir;
    DataFile* file = CreateDataFile("record.dat");
    if (!file) return {};
    record.Write(file);
    CloseDataFile(file);
    return ReadBytes("record.dat");
}

}  // namespace testing_support
