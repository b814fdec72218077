// Reading and writing single records and table files in tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/data_file.h"
#include "game/records/record_lists.h"
#include "support/temp_dir.h"

namespace database_test {

using testing_support::Bytes;

// The bytes a record writes, without the file's version.
template <class T>
std::vector<unsigned char> RecordBytes(T& record) {
    DataFile* file = CreateDataFile("record.tmp");
    EXPECT_NE(file, nullptr);
    if (!file) return {};
    record.Write(file);
    std::vector<unsigned char> out(file->Bytes().begin() + 4, file->Bytes().end());
    CloseDataFile(file);
    return out;
}

// A default record read from a file of the given version holding `body`; the
// whole body must be consumed.
template <class T>
T ReadRecord(std::uint32_t version, const Bytes& body) {
    Bytes file;
    file.I32(static_cast<std::int32_t>(version)).Raw(body.data);
    T record = MakeDefaultRecord<T>();
    DataFile* f = OpenDataFileFromMemory(std::vector<std::uint8_t>(file.data.begin(), file.data.end()), "mem");
    EXPECT_NE(f, nullptr);
    if (!f) return record;
    record.Read(f);
    EXPECT_FALSE(f->Damaged());
    EXPECT_TRUE(f->AtEnd()) << f->Remaining() << " bytes left";
    CloseDataFile(f);
    return record;
}

// Writes, reads back and writes again: the two writes must be equal.
template <class T>
void ExpectRoundTrip(T& record) {
    std::vector<unsigned char> first = RecordBytes(record);
    Bytes body;
    body.Raw(first);
    T back = ReadRecord<T>(DataVersion, body);
    EXPECT_EQ(RecordBytes(back), first);
}

// A table file: version, count, then the records' bytes.
inline Bytes TableFile(std::int32_t version, std::int32_t count, const Bytes& records) {
    Bytes b;
    b.I32(version).I32(count).Raw(records.data);
    return b;
}

}  // namespace database_test
