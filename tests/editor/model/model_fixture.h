// Shared set-up of the editor model tests: the current data version, no stop
// request, and database and palette sizes that a test chooses.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "game/records/command_refs.h"

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        GamePlayerFlag = 0;
        SetDataVersion(kCurrentDataVersion, 1);
    }
    void TearDown() override {
        SetCommandRefSource({});
        GamePlayerFlag = 0;
        EXPECT_EQ(StopFlag.load(), 0) << "a bad index was reported";
        StopFlag = 0;
    }

    // Database tables and palettes of the given sizes (others empty); sword
    // type i has the positions' times swords[i].
    static void UseRefs(std::map<DbTable, int> tables, std::map<PaletteList, int> common = {},
                        std::map<PaletteList, int> stage = {}, std::vector<std::vector<std::int32_t>> swords = {}) {
        CommandRefSource src;
        src.tableSize = [tables](DbTable t) {
            auto it = tables.find(t);
            return it == tables.end() ? 0 : it->second;
        };
        src.paletteSize = [common, stage](int pal, PaletteList l) {
            const auto& m = pal == kCommonPalette ? common : stage;
            auto it = m.find(l);
            return it == m.end() ? 0 : it->second;
        };
        src.swordTimes = [swords](int i) { return swords.at(static_cast<std::size_t>(i)); };
        SetCommandRefSource(src);
    }
};
