// Reading and writing single records through in-memory data files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/save_record.h"
#include "game/records/command_refs.h"
#include "support/temp_dir.h"

namespace records_test {

using Blob = std::vector<std::uint8_t>;

// The bytes a record writes, without the file's version.
template <class T>
Blob WriteRecordBytes(T& record) {
    testing_support::TempDir dir;
    DataFile* file = CreateDataFile("record.dat");
    EXPECT_NE(file, nullptr);
    if (!file) return {};
    record.Write(file);
    Blob bytes(file->Bytes().begin() + 4, file->Bytes().end());
    CloseDataFile(file);
    return bytes;
}

// Reads a record from bytes stored by a file of the given version; false
// when the file turned out damaged. Every byte must be consumed.
template <class T>
bool ReadRecordBytes(T& record, std::uint32_t version, const std::vector<unsigned char>& bytes) {
    Blob data;
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(version >> (8 * i)));
    data.insert(data.end(), bytes.begin(), bytes.end());
    DataFile* file = OpenDataFileFromMemory(std::move(data), "mem.dat");
    EXPECT_NE(file, nullptr);
    if (!file) return false;
    record.Read(file);
    bool ok = !file->Damaged();
    if (ok) {
        EXPECT_TRUE(file->AtEnd()) << "bytes left: " << file->Remaining();
    }
    CloseDataFile(file);
    return ok;
}

// A record's registered fields and strings as a file of the given version
// stores them (for records without class data, or as the start of one).
inline testing_support::Bytes StoredAs(cSaveRecord& record, std::uint32_t version) {
    record.RegisterFields(version);
    testing_support::Bytes b;
    b.I32(static_cast<std::int32_t>(record.Fields().size()));
    for (const FieldEntry& f : record.Fields()) {
        const auto* p = static_cast<const unsigned char*>(f.address);
        b.data.insert(b.data.end(), p, p + f.count * f.size);
    }
    b.I32(static_cast<std::int32_t>(record.Strings().size()));
    for (const StringEntry& s : record.Strings()) b.Str(*s.address);
    record.RegisterFields(DataVersion);
    return b;
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRefs_ = GetCommandRefSource();
        StopFlag = 0;
        SetDataVersion(kCurrentDataVersion, 1);
    }
    void TearDown() override {
        GamePlayerFlag = 0;
        TestPlayFlag = 0;
        // Back to the look-ups the program installed at start-up.
        SetCommandRefSource(savedRefs_);
        EXPECT_EQ(StopFlag.load(), 0) << "a bad index was reported";
    }
    // Database tables of the given sizes (others empty).
    static void UseTables(std::function<int(DbTable)> sizes) {
        CommandRefSource src = GetCommandRefSource();
        src.tableSize = std::move(sizes);
        SetCommandRefSource(src);
    }

private:
    CommandRefSource savedRefs_;
};

}  // namespace records_test
