// A stage of 20 by 15 blocks (stage_fixture.h's MakeStage) set up for play
// in story mode with 3 lives, a bare main window for the requests to the
// window thread, and every global it touches put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/records/palette_data.h"
#include "platform/win/window_core.h"
#include "stage_fixture.h"

namespace stage_test {

class SmallStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = platform::CreateBareWindow(&DefWindowProcA);
        MainWindow = window;
        SceneManager.gameMode = 2;
        SaveData.m_nLives = 3;
        MakeStage(CurrentStage, 20, 15);
        LoadedStage = CurrentStage;
        scene = std::make_unique<cStageScene>();
        scene->SetupStage(1, 1);
        ASSERT_EQ(StopFlag.load(), 0);
    }
    void TearDown() override {
        scene.reset();
        CommonPalette = palette;
        MainWindow = nullptr;
        DestroyWindow(window);
    }
    cPlayer& Player() { return *scene->PlayerObj(); }
    // Grid cell (column, row) of the block grid (stage cells plus the margin).
    cEdBlock& GridCell(int column, int row) {
        return scene->m_vBlocks[static_cast<std::size_t>((row << scene->m_ScrollX.m_nRowShift) + column)];
    }

    SavedGlobals saved;
    cPaletteData palette = CommonPalette;
    std::unique_ptr<cStageScene> scene;
    HWND window = nullptr;
};

}  // namespace stage_test
