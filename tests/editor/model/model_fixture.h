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
#include "support/ref_source.h"

using testing_support::UseRefs;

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

};
