// Shared set-up of the definition and stage tests: a fresh folder, the
// current data version, an empty common palette and a cleared current stage,
// and records written as any data version.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

class DefinitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetDataVersion(921, 1);
        platform::ClearShownMessageBoxes();
        CommonPalette = cPaletteData();
        CurrentStage.Clear();
        Database.SetDefaults();
    }
    void TearDown() override {
        SetDataVersion(921, 1);
        CommonPalette = cPaletteData();
        CurrentStage.Clear();
    }

    // The bytes of a data file holding the record as the given version writes it.
    template <class T>
    std::vector<std::uint8_t> WriteAs(T& record, std::uint32_t version) {
        std::uint32_t old = DataVersion;
        DataVersion = version;
        DataFile* file = CreateDataFile("record.dat");
        EXPECT_NE(file, nullptr);
        record.Write(file);
        std::vector<std::uint8_t> bytes = file->Bytes();
        CloseDataFile(file);
        DataVersion = old;
        return bytes;
    }

    // Reads a record from the bytes of a data file; false when the file was
    // refused or found damaged.
    template <class T>
    bool ReadFrom(T& record, const std::vector<std::uint8_t>& bytes) {
        DataFile* file = OpenDataFileFromMemory(bytes, "record.dat");
        if (!file) return false;
        record.Read(file);
        bool ok = !file->Damaged();
        CloseDataFile(file);
        return ok;
    }

    template <class T>
    T RoundTrip(T& record, std::uint32_t version) {
        T result;
        EXPECT_TRUE(ReadFrom(result, WriteAs(record, version)));
        return result;
    }

    testing_support::TempDir dir;
};
