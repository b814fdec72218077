// Set-up of the tests on palettes and stages: a fresh folder, an empty common
// palette, a cleared open stage, the factory project options and database.
#pragma once

#include "editor/model/prj_option.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"
#include "model_fixture.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"

class StageModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        platform::ClearShownMessageBoxes();
        CommonPalette = cPaletteData();
        CurrentStage.Clear();
        Database.SetDefaults();
        PrjOption.SetDefaults();
    }
    void TearDown() override {
        CommonPalette = cPaletteData();
        CurrentStage.Clear();
        PrjOption.SetDefaults();
        platform::ClearShownMessageBoxes();
        ModelTest::TearDown();
    }

    testing_support::TempDir dir;
};
